#pragma once
// crv::CursorTextureDX9: the Direct3D 9 cursor image, cut into equally sized frames, one device
// texture each, handed one at a time to the device as the hardware cursor. The image file is read
// through the engine's file access; with a frame count of 0 or 1 the whole image is the one frame,
// otherwise frames are cut left to right, row by row. A frame size of 0 or less with several
// frames, or an image too small for the count, fails the load.
// Rules: main thread only, the thread that owns the device.
#include <memory>
#include <vector>

#include "engine/Renderer/CursorTexture.h"
#include "engine/dx9/CursorFrames.h"

namespace platform::d3d9 {
class Texture;
}  // namespace platform::d3d9

namespace crv {

class CursorTextureDX9 : public CursorTexture {
 public:
  static constexpr const char* kTypeName = "class crv::CursorTextureDX9";
  // Frames one cursor may have: a larger count fails the load (each frame is a texture of its own).
  static constexpr int32_t kMaxFrames = kMaxCursorFrames;

  CursorTextureDX9(const char16_t* fileName, int32_t frameWidth, int32_t frameHeight, int32_t frameCount,
                   int32_t hotSpotX, int32_t hotSpotY);
  ~CursorTextureDX9() override;

  // (Re)builds every frame; false ("can't load/create cursor %s" in the error log) when the file
  // cannot be read, decoded or cut. Frames cut before a failure stay.
  bool Load() override;
  // Makes the frame the device's cursor image; a frame outside the list is reported, nothing else.
  void ApplyFrame(int32_t frame, int32_t hotSpotX, int32_t hotSpotY) override;
  // Drops every frame's device texture (device loss, destruction).
  void releaseFrames();
  size_t frameTextureCount() const { return m_vSprites.size(); }
  // Frame `frame`'s texture (borrowed); null outside the list.
  const platform::d3d9::Texture* frameTexture(size_t frame) const {
    return frame < m_vSprites.size() ? m_vSprites[frame].get() : nullptr;
  }

 private:
  bool cutFrames();

  std::vector<std::shared_ptr<platform::d3d9::Texture>> m_vSprites;
};

}  // namespace crv
