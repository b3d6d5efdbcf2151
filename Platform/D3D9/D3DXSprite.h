#pragma once
// The D3DX sprite object as the particle system uses it: it brackets the drawing of screen-facing
// quads with Begin and End under a world-view transform, and follows the device through loss.
// Begin saves nothing and draws nothing on the headless device; the pairing is checked.
// Rules: the device's thread.
#include <cstdint>
#include <memory>

#include "platform/D3D9/D3D9Types.h"
#include "platform/D3D9/D3DXMathRecords.h"

namespace platform::d3d9 {

class Device;
class Texture;

namespace SpriteFlags {
constexpr uint32_t DontSaveState = 0x1;
constexpr uint32_t DontModifyRenderState = 0x2;
constexpr uint32_t ObjectSpace = 0x8;
constexpr uint32_t Billboard = 0x10;
constexpr uint32_t AlphaBlend = 0x40;
}  // namespace SpriteFlags

class Sprite {
 public:
  explicit Sprite(Device& device) : m_device(device) {}

  // Refused (InvalidCall) while begun or lost.
  Result Begin(uint32_t flags);
  // Refused when not begun.
  Result End();
  Result SetWorldViewLH(const D3DXMATRIX* world, const D3DXMATRIX* view);
  // The transform of the next draws.
  Result SetTransform(const D3DXMATRIX& transform);
  // One textured quad: the texture's centre point (two floats, null for its corner), a position
  // (three floats, null for the origin) and a colour. Refused (InvalidCall) when not begun; the
  // headless device only counts it.
  Result Draw(const Texture* texture, const float* centre, const float* position, uint32_t colour);
  uint32_t DrawCount() const { return m_draws; }
  const D3DXMATRIX& Transform() const { return m_transform; }
  // Loss ends a begun sprite; reset makes it usable again.
  Result OnLostDevice();
  Result OnResetDevice();

  bool IsBegun() const { return m_begun; }
  uint32_t BeginFlags() const { return m_flags; }
  uint32_t BeginCount() const { return m_begins; }
  const D3DXMATRIX& WorldView() const { return m_worldView; }
  Device& GetDevice() const { return m_device; }

 private:
  Device& m_device;
  bool m_begun = false;
  bool m_lost = false;
  uint32_t m_flags = 0;
  uint32_t m_begins = 0;
  D3DXMATRIX m_worldView{};
  D3DXMATRIX m_transform{};
  uint32_t m_draws = 0;
};

Result CreateSprite(Device& device, std::shared_ptr<Sprite>& sprite);

}  // namespace platform::d3d9
