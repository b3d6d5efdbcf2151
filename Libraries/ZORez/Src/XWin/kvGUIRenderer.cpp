#include "zorez/XWin/kvGUIRenderer.h"

namespace kv {

int32_t kvGUIRenderer::AddFont(std::unique_ptr<kvFont> font) {
  if (!font) return -1;
  const int32_t id = m_nextFontId++;
  m_fonts.emplace(id, std::move(font));
  return id;
}

kvFont* kvGUIRenderer::FindFont(int32_t fontId) const {
  auto it = m_fonts.find(fontId);
  return it == m_fonts.end() ? nullptr : it->second.get();
}

int32_t kvGUIRenderer::AddTexture(const kvTextureCreator& creator) {
  std::unique_ptr<kvTexture> texture(CreateTexture(creator, nullptr));
  if (!texture) return -1;
  const int32_t id = m_nextTextureId++;
  m_textures.emplace(id, TextureEntry{std::move(texture), creator});
  return id;
}

kvTexture* kvGUIRenderer::FindTexture(int32_t textureId) const {
  auto it = m_textures.find(textureId);
  return it == m_textures.end() ? nullptr : it->second.texture.get();
}

void kvGUIRenderer::RebuildTextures() {
  for (auto& [id, entry] : m_textures) CreateTexture(entry.creator, entry.texture.get());
}

}  // namespace kv
