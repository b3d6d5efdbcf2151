/*
 * Stores draw calls in order so that they can be replayed later, copied between lists or cut back
 * to an earlier length. The Add methods pack their arguments into one common record and pass it to
 * Note, which appends it. Texts are copied into one shared buffer and referred to by offset, so
 * records stay valid when that buffer grows. A list that answers for the unit scale also keeps a
 * running count, which lets KeepsUnderUnitScale judge any range without walking it.
 */
#include "zorez/XWin/kvGUIDrawList.h"

#include <algorithm>

namespace kv {

void kvGUIDrawList::Clear() {
  m_draws.clear();
  m_changing.clear();
  m_texts.clear();
}

void kvGUIDrawList::Truncate(size_t size) {
  if (size >= m_draws.size()) return;
  // The texts are kept in draw order: the first dropped draw with a text marks where theirs begin.
  for (size_t i = size; i < m_draws.size(); ++i) {
    const Draw& d = m_draws[i];
    if ((d.kind == Kind::Text || d.kind == Kind::TextAt) && d.text != kNoText) {
      // Cuts at that offset. With "ab" at 0 (three units with its terminator) and a second text at
      // 3, dropping the second draw shrinks the buffer to 3 and leaves "ab" whole.
      m_texts.resize(d.text);
      break;
    }
  }
  m_draws.resize(size);
  if (m_answersUnitScale) m_changing.resize(size);
}

void kvGUIDrawList::Append(const kvGUIDrawList& other, size_t begin, size_t end) {
  end = std::min(end, other.m_draws.size());
  for (size_t i = begin; i < end; ++i) {
    Draw draw = other.m_draws[i];
    if ((draw.kind == Kind::Text || draw.kind == Kind::TextAt) && draw.text != kNoText) {
      // An offset is only meaningful in the list that made it, so the text is copied here and the
      // record gets the new offset.
      draw.text = KeepText(other.TextOf(draw.text));
    }
    Note(draw);
  }
}

// A null text gets kNoText, which keeps it distinct from an empty one; that still takes a
// terminator and a real offset.
uint32_t kvGUIDrawList::KeepText(const char16_t* text) {
  if (text == nullptr) return kNoText;
  const auto offset = static_cast<uint32_t>(m_texts.size());
  m_texts.append(text);
  m_texts.push_back(u'\0');
  return offset;
}

void kvGUIDrawList::Note(const Draw& draw) {
  if (!m_answersUnitScale) {
    m_draws.push_back(draw);
    return;
  }
  bool keeps = false;
  switch (draw.kind) {
    case Kind::Texture:
    case Kind::Text: keeps = kvGUIRenderer::ScaleKeepsAtUnit(draw.rect); break;
    case Kind::TextAt: keeps = kvGUIRenderer::ScaleKeepsAtUnit(draw.rect.left, draw.rect.top); break;
    default: break;
  }
  // Each entry counts the changing draws up to and including its own. Draws that keep, change,
  // keep give 0, 1, 1. Kinds not tested above count as changing.
  const uint32_t before = m_changing.empty() ? 0 : m_changing.back();
  m_draws.push_back(draw);
  m_changing.push_back(before + (keeps ? 0 : 1));
}

void kvGUIDrawList::AddText(int32_t fontId, const char16_t* text, const kvGUIRect& rect, uint32_t colour,
                            uint32_t format) {
  Note(Draw{Kind::Text, false, fontId, colour, static_cast<int32_t>(format), 0.0f, rect, {}, {}, KeepText(text)});
}

void kvGUIDrawList::AddTextAt(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour) {
  // The point is stored as a rectangle without extent, where Note reads it back from left and top.
  Note(Draw{Kind::TextAt, false, fontId, colour, 0, 0.0f, kvGUIRect{x, y, x, y}, {}, {}, KeepText(text)});
}

void kvGUIDrawList::AddTexture(int32_t textureId, const kvGUIRect& destination, float angle, const kvGUIRect& source,
                               uint32_t colour, int32_t mode) {
  Note(Draw{Kind::Texture, false, textureId, colour, mode, angle, destination, source, {}, kNoText});
}

void kvGUIDrawList::AddTextureF(int32_t textureId, const kvGUIRectF& destination, float angle,
                                const kvGUIRect& source, uint32_t colour, int32_t mode) {
  Note(Draw{Kind::TextureF, false, textureId, colour, mode, angle, {}, source,
            {destination.left, destination.top, destination.right, destination.bottom, 0.0f}, kNoText});
}

void kvGUIDrawList::AddTexture3D(int32_t textureId, const float* position, float width, float height, float angle,
                                 uint32_t colour, int32_t mode) {
  // The flag remembers whether a position was given, since a null one leaves zeros that look like
  // a real point. Width and height follow the three coordinates.
  Draw draw{Kind::Texture3D, position != nullptr, textureId, colour, mode, angle, {}, {}, {0.0f, 0.0f, 0.0f, width, height},
            kNoText};
  if (position != nullptr) std::copy_n(position, 3, draw.values);
  Note(draw);
}

void kvGUIDrawList::AddTexture3DCell(int32_t textureId, const float* position, const kvGUIRect& destination,
                                     const kvGUIRect& source, uint32_t colour, int32_t mode) {
  Draw draw{Kind::Texture3DCell, position != nullptr, textureId, colour, mode, 0.0f, destination, source, {}, kNoText};
  if (position != nullptr) std::copy_n(position, 3, draw.values);
  Note(draw);
}

bool kvGUIDrawList::KeepsUnderUnitScale(size_t begin, size_t end) const {
  if (!m_answersUnitScale) return false;
  end = std::min(end, m_draws.size());
  if (begin >= end) return true;
  // Equal counts at both ends mean nothing inside changes. With counts 0, 1, 1, the range [2, 3)
  // compares 1 with 1 and keeps; [1, 3) compares 1 with 0 and does not.
  return m_changing[end - 1] == (begin == 0 ? 0 : m_changing[begin - 1]);
}

}  // namespace kv
