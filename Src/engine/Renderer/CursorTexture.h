#pragma once
// crv::CursorTexture: the graphics-independent base of an animated cursor image: a file cut into
// frames of one size. The back end loads the frames and shows one; the hot spot stays with the
// renderer's cursor table, not here.
// Rules: main thread; reference counted; an engine object, not a pooled resource.
#include <cstdint>
#include <string>

#include "engine/Core/Object.h"

namespace crv {

class CursorTexture : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::CursorTexture";

  CursorTexture(const char16_t* fileName, int32_t frameWidth, int32_t frameHeight, int32_t frameCount,
                int32_t /*hotSpotX*/, int32_t /*hotSpotY*/)
      : m_fileName(fileName != nullptr ? fileName : u""),
        m_frameWidth(frameWidth),
        m_frameHeight(frameHeight),
        m_frameCount(frameCount) {}

  // Loads the frames from the file; false when they cannot be loaded.
  virtual bool Load() = 0;
  // Shows one frame with its hot spot.
  virtual void ApplyFrame(int32_t frame, int32_t hotSpotX, int32_t hotSpotY) = 0;

  const std::u16string& fileName() const { return m_fileName; }
  int32_t frameWidth() const { return m_frameWidth; }
  int32_t frameHeight() const { return m_frameHeight; }
  int32_t frameCount() const { return m_frameCount; }

 private:
  std::u16string m_fileName;
  int32_t m_frameWidth;
  int32_t m_frameHeight;
  int32_t m_frameCount;
};

// A back end's cursor texture `T` of the image, loaded; null (the texture gone at once, since
// nothing holds it yet) when its frames cannot be loaded.
template <class T>
CursorTexture* LoadedCursorTexture(const char16_t* image, int32_t frames, int32_t frameWidth, int32_t frameHeight,
                                   int32_t hotSpotX, int32_t hotSpotY) {
  auto* texture = new T(image, frameWidth, frameHeight, frames, hotSpotX, hotSpotY);
  if (texture->Load()) return texture;
  delete texture;
  return nullptr;
}

}  // namespace crv
