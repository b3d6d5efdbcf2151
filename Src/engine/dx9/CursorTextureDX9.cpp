#include "engine/dx9/CursorTextureDX9.h"

#include "platform/D3D9/D3D9Resources.h"

namespace crv {

CursorTextureDX9::CursorTextureDX9(const char16_t* fileName, int32_t frameWidth, int32_t frameHeight,
                                   int32_t frameCount, int32_t hotSpotX, int32_t hotSpotY)
    : CursorTexture(fileName, frameWidth, frameHeight, frameCount, hotSpotX, hotSpotY) {}

CursorTextureDX9::~CursorTextureDX9() { releaseFrames(); }

bool CursorTextureDX9::Load() { return false; }

void CursorTextureDX9::ApplyFrame(int32_t /*frame*/, int32_t /*hotSpotX*/, int32_t /*hotSpotY*/) {}

void CursorTextureDX9::releaseFrames() { m_vSprites.clear(); }

}  // namespace crv
