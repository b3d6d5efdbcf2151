/*
 * Tracks a sprite bracket without drawing: Begin opens it, Draw counts quads inside it, End closes
 * it, and a call out of order is logged and answered with InvalidCall. Losing the device blocks
 * Begin until OnResetDevice.
 */
#include "platform/D3D9/D3DXSprite.h"

#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3DXMath.h"

namespace platform::d3d9 {

Result Sprite::Begin(uint32_t flags) {
  if (m_begun || m_lost) {
    LogError("ID3DXSprite::Begin", m_begun ? "already begun" : "the device is lost");
    return Result::InvalidCall;
  }
  m_begun = true;
  m_flags = flags;
  ++m_begins;
  return Result::Ok;
}

Result Sprite::SetTransform(const D3DXMATRIX& transform) {
  m_transform = transform;
  return Result::Ok;
}

Result Sprite::Draw(const Texture* /*texture*/, const float* /*centre*/, const float* /*position*/,
                    uint32_t /*colour*/) {
  if (!m_begun) {
    LogError("ID3DXSprite::Draw", "not begun");
    return Result::InvalidCall;
  }
  ++m_draws;
  return Result::Ok;
}

Result Sprite::End() {
  if (!m_begun) {
    LogError("ID3DXSprite::End", "not begun");
    return Result::InvalidCall;
  }
  m_begun = false;
  return Result::Ok;
}

Result Sprite::SetWorldViewLH(const D3DXMATRIX* world, const D3DXMATRIX* view) {
  const Matrix identity = MatrixIdentity();
  // Row vectors pass through world first, then view, so world is the left operand; a null matrix
  // counts as identity.
  m_worldView = MatrixMultiply(world != nullptr ? *world : identity, view != nullptr ? *view : identity);
  return Result::Ok;
}

Result Sprite::OnLostDevice() {
  // Loss closes the bracket, so a following End is refused and drawing needs a fresh Begin after
  // the reset.
  m_begun = false;
  m_lost = true;
  return Result::Ok;
}

Result Sprite::OnResetDevice() {
  m_lost = false;
  return Result::Ok;
}

Result CreateSprite(Device& device, std::shared_ptr<Sprite>& sprite) {
  sprite = std::make_shared<Sprite>(device);
  return Result::Ok;
}

}  // namespace platform::d3d9
