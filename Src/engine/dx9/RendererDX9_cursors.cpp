// The Direct3D 9 renderer's hardware cursor: cursor images as cursor textures cut into frames,
// the current image's frame on the device, and showing and hiding it with the system cursor.
#include "engine/Renderer/CursorTexture.h"
#include "engine/dx9/CursorTextureDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/SampleFramework.h"

namespace crv {

CursorTexture* RendererDX9::createCursorTexture(const char16_t* image, int32_t frames, int32_t frameWidth,
                                                int32_t frameHeight, int32_t hotSpotX, int32_t hotSpotY) {
  return LoadedCursorTexture<CursorTextureDX9>(image, frames, frameWidth, frameHeight, hotSpotX, hotSpotY);
}

void RendererDX9::applyCursorFrame(const CursorEntry& entry, int32_t frame) {
  if (entry.texture) entry.texture->ApplyFrame(frame, entry.hotSpotX, entry.hotSpotY);
}

int32_t RendererDX9::showCursor() {
  if (cursorVisible()) return 0;
  setCursorVisible(true);
  m_framework->SetSystemCursorShown(true);
  if (m_device != nullptr) m_device->ShowCursor(true);
  return 1;
}

int32_t RendererDX9::hideCursor() {
  if (!cursorVisible()) return 0;
  setCursorVisible(false);
  m_framework->SetSystemCursorShown(false);
  if (m_device != nullptr) m_device->ShowCursor(false);
  return 1;
}

}  // namespace crv
