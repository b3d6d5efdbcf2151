#include "zorez/XWin/kvGUIRenderer.h"

namespace kv {
namespace {

struct ScaleStack {
  float entries[kvGUIRenderer::kScaleDepth] = {-1.0f};
  int top = 0;
};

ScaleStack& Scales() {
  static ScaleStack stack;
  return stack;
}

}  // namespace

void kvGUIRenderer::PushScale(float scale) {
  ScaleStack& stack = Scales();
  if (stack.top + 1 >= kScaleDepth) return;
  stack.entries[++stack.top] = scale;
}

float kvGUIRenderer::PopScale() {
  ScaleStack& stack = Scales();
  const float top = stack.entries[stack.top];
  if (stack.top > 0) --stack.top;
  return top;
}

float kvGUIRenderer::GetScale() { return Scales().entries[Scales().top]; }

int32_t kvGUIRenderer::UnscaleValue(int32_t value) {
  const float scale = GetScale();
  // Dividing by the bottom's -1 would mirror every point: until the application sets a scale,
  // GUI coordinates are screen pixels.
  if (!(scale > 0.0f)) return value;
  return static_cast<int32_t>(static_cast<float>(value) / scale + 0.5f);
}

void kvGUIRenderer::ResetScale() { Scales().top = 0; }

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
