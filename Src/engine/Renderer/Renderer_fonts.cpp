// The renderer's font table: fonts by id, made and dropped with the device, measuring texts.
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"

namespace crv {

// The id handed back is the font's index in m_fonts, so with three fonts held the next gets 3;
// erasing or reordering entries would break ids already given out.
int32_t Renderer::addRenderFont(std::unique_ptr<renderFont> font) {
  // Refusing null here lets the other methods dereference entries unchecked.
  if (!font) return -1;
  m_fonts.push_back(std::move(font));
  return static_cast<int32_t>(m_fonts.size() - 1);
}

renderFont* Renderer::fontAt(int32_t id) const {
  return id >= 0 && static_cast<size_t>(id) < m_fonts.size() ? m_fonts[static_cast<size_t>(id)].get() : nullptr;
}

// The match is exact, case included, and the lowest id wins among equal names.
int32_t Renderer::findRenderFont(std::u16string_view key) const {
  for (size_t id = 0; id < m_fonts.size(); ++id) {
    if (m_fonts[id]->name() == key) return static_cast<int32_t>(id);
  }
  return -1;
}

void Renderer::recreateFonts() {
  for (const auto& font : m_fonts) font->create(*this);
}

// The fonts stay in the table, so their ids survive until recreateFonts creates them again.
void Renderer::releaseFontsAndQueue() {
  for (const auto& font : m_fonts) font->release(*this);
  discardDrawQueue();
}

void Renderer::drawTextRecord(const textOutputData& text) {
  if (text.fontId >= 0 && static_cast<size_t>(text.fontId) < m_fonts.size()) {
    m_fonts[static_cast<size_t>(text.fontId)]->draw(*this, text);
  }
}

void Renderer::getRenderFontTextRect(crvRect* inOut, int32_t fontId, const char16_t* text) {
  // Font 0 is the engine's own debugging font: it is never measured.
  if (fontId <= 0 || static_cast<size_t>(fontId) >= m_fonts.size() || text == nullptr) return;
  if (text[0] != 0) {
    if (inOut != nullptr) m_fonts[static_cast<size_t>(fontId)]->measure(*inOut, fontId, text);
    return;
  }
  if (inOut == nullptr) {
    crvLogOutput(u"false && \"string to measure RECT is 0-length\"");
    return;
  }
  // Empty text collapses the rectangle onto its left top corner: left 10, right 50 becomes right
  // 10.
  inOut->right = inOut->left;
  inOut->bottom = inOut->top;
}

}  // namespace crv
