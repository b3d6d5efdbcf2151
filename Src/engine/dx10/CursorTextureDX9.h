#pragma once
// crv::CursorTextureDX9 of `fieldrun_DX10`: a cursor image as window-system cursors, one per
// frame (platform/Window/Cursors.h), instead of device cursor images. The file is an
// uncompressed 32-bit DDS image (B, G, R, A bytes, rows top first) read through the engine's file
// access and cut into frames as the Direct3D 9 cursor is (engine/dx9/CursorFrames.h); each frame's
// cursor carries the hot spot. Showing a frame makes its cursor current and the window class's.
// Failures go to the error log with the file's name: another pixel format or a file shorter than
// its pixels ("unapropriate format"), a frame grid that does not hold the count ("bad number of
// frames"), then "can't load/create cursor %s".
// Rules: main thread (the window's).
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Renderer/CursorTexture.h"
#include "platform/Window/Cursors.h"

namespace crv {

class CursorTextureDX9 : public CursorTexture {
 public:
  static constexpr const char* kTypeName = "class crv::CursorTextureDX9";
  // The header of a DDS file: a 4-byte magic and 124 bytes, pixels from byte 128.
  static constexpr size_t kDdsHeaderBytes = 128;

  CursorTextureDX9(const char16_t* fileName, int32_t frameWidth, int32_t frameHeight, int32_t frameCount,
                   int32_t hotSpotX, int32_t hotSpotY);
  ~CursorTextureDX9() override;

  // (Re)builds one cursor per frame from the file; false when the file is missing or refused.
  bool Load() override;
  // Shows the frame's cursor (the hot spot is the cursor's own, the arguments are not used); a
  // frame outside the list shows none and is reported.
  void ApplyFrame(int32_t frame, int32_t hotSpotX, int32_t hotSpotY) override;
  // Destroys every frame's cursor.
  void releaseCursors();
  // Builds the cursors from a DDS file's bytes (Load's work once the file is read).
  bool loadFromDds(std::span<const uint8_t> file);

  const std::vector<platform::CursorHandle>& cursors() const { return m_vCursors; }
  int32_t hotSpotX() const { return m_hotSpotX; }
  int32_t hotSpotY() const { return m_hotSpotY; }

 private:
  // A cursor of the rectangle of `texels` (rows of `imageWidth` words); 0 when none can be made.
  platform::CursorHandle createCursorFromPixels(const uint32_t* texels, int32_t x, int32_t y, int32_t width,
                                                int32_t height, int32_t imageWidth) const;

  std::vector<platform::CursorHandle> m_vCursors;
  int32_t m_hotSpotX = 0;
  int32_t m_hotSpotY = 0;
};

}  // namespace crv
