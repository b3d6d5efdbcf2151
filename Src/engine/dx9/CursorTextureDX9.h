#pragma once
// crv::CursorTextureDX9: the Direct3D 9 cursor image, cut into equally sized frames, one device
// texture each, handed one at a time to the device as the hardware cursor. (The cutting arrives
// with the texture classes of this back end; until then it has no frames.)
// Rules: main thread only, the thread that owns the device.
#include <memory>
#include <vector>

#include "engine/Renderer/CursorTexture.h"

namespace platform::d3d9 {
class Texture;
}  // namespace platform::d3d9

namespace crv {

class CursorTextureDX9 : public CursorTexture {
 public:
  static constexpr const char* kTypeName = "class crv::CursorTextureDX9";

  CursorTextureDX9(const char16_t* fileName, int32_t frameWidth, int32_t frameHeight, int32_t frameCount,
                   int32_t hotSpotX, int32_t hotSpotY);
  ~CursorTextureDX9() override;

  bool Load() override;
  void ApplyFrame(int32_t frame, int32_t hotSpotX, int32_t hotSpotY) override;
  // Drops every frame's device texture (device loss, destruction).
  void releaseFrames();
  size_t frameTextureCount() const { return m_vSprites.size(); }

 private:
  std::vector<std::shared_ptr<platform::d3d9::Texture>> m_vSprites;
};

}  // namespace crv
