#include "engine/dx9/TextureDX9.h"

#include "platform/D3D9/D3D9Resources.h"

namespace crv {

TextureDX9::TextureDX9() { setType(CRV_TEXTUREDX9); }

TextureDX9::~TextureDX9() { unload(); }

void TextureDX9::load() {}

void TextureDX9::unload() {
  m_d3dTexture.reset();
  m_loaded = false;
}

std::shared_ptr<platform::d3d9::BaseTexture> TextureDX9::getD3DTexture() {
  if (!m_loaded) load();
  return m_loaded ? m_d3dTexture : nullptr;
}

}  // namespace crv
