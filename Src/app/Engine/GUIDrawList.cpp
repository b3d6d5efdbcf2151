/*
 * Records GUI draw calls as flat entries and plays a range of them back, in order, into another
 * renderer. All kinds share one entry layout, so each Add method packs its arguments into fields
 * that Replay unpacks by kind: a change to one side needs the same change on the other.
 */
#include "app/Engine/GUIDrawList.h"

#include <algorithm>

namespace crv {

void GUIDrawList::Clear() {
  // Both go together, because the entries hold offsets into the text buffer.
  m_draws.clear();
  m_texts.clear();
}

uint32_t GUIDrawList::KeepText(const char16_t* text) {
  if (text == nullptr) return kNoText;
  // An offset stays right when the buffer grows, where a pointer would not. "OK" and then "Exit"
  // get offsets 0 and 3, as the terminator counts too.
  const auto offset = static_cast<uint32_t>(m_texts.size());
  m_texts.append(text);
  m_texts.push_back(u'\0');
  return offset;
}

void GUIDrawList::AddText(int32_t fontId, const char16_t* text, const kv::kvGUIRect& rect, uint32_t colour,
                          uint32_t format) {
  // The format flags travel in the mode field and are cast back on replay.
  m_draws.push_back(
      Draw{Kind::Text, false, fontId, colour, static_cast<int32_t>(format), 0.0f, rect, {}, {}, KeepText(text)});
}

void GUIDrawList::AddTextAt(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour) {
  m_draws.push_back(Draw{Kind::TextAt, false, fontId, colour, 0, 0.0f, kv::kvGUIRect{x, y, x, y}, {}, {}, KeepText(text)});
}

void GUIDrawList::AddTexture(int32_t textureId, const kv::kvGUIRect& destination, float angle,
                             const kv::kvGUIRect& source, uint32_t colour, int32_t mode) {
  m_draws.push_back(Draw{Kind::Texture, false, textureId, colour, mode, angle, destination, source, {}, 0});
}

void GUIDrawList::AddTextureF(int32_t textureId, const kv::kvGUIRectF& destination, float angle,
                              const kv::kvGUIRect& source, uint32_t colour, int32_t mode) {
  // The float edges go into the first four values, because the entry's rectangle holds integers.
  m_draws.push_back(Draw{Kind::TextureF, false, textureId, colour, mode, angle, {}, source,
                         {destination.left, destination.top, destination.right, destination.bottom, 0.0f}, 0});
}

void GUIDrawList::AddTexture3D(int32_t textureId, const float* position, float width, float height, float angle,
                               uint32_t colour, int32_t mode) {
  // Values 0 to 2 are the position, 3 and 4 the width and height. A null position is remembered by
  // the flag, so replay passes null again instead of the origin.
  Draw draw{Kind::Texture3D, position != nullptr, textureId, colour, mode, angle, {}, {}, {0.0f, 0.0f, 0.0f, width, height}, 0};
  if (position != nullptr) std::copy_n(position, 3, draw.values);
  m_draws.push_back(draw);
}

void GUIDrawList::AddTexture3DCell(int32_t textureId, const float* position, const kv::kvGUIRect& destination,
                                   const kv::kvGUIRect& source, uint32_t colour, int32_t mode) {
  Draw draw{Kind::Texture3DCell, position != nullptr, textureId, colour, mode, 0.0f, destination, source, {}, 0};
  if (position != nullptr) std::copy_n(position, 3, draw.values);
  m_draws.push_back(draw);
}

void GUIDrawList::Replay(kv::kvGUIRenderer& to, size_t begin, size_t end) const {
  // With 5 entries, a range of 3 to 10 plays entries 3 and 4; a begin at or past the end plays
  // nothing.
  end = std::min(end, m_draws.size());
  for (size_t i = begin; i < end; ++i) {
    const Draw& d = m_draws[i];
    switch (d.kind) {
      case Kind::Texture:
        to.DrawTexture(d.id, d.rect, d.angle, d.source, d.colour, d.mode);
        break;
      case Kind::TextureF:
        to.DrawTextureF(d.id, kv::kvGUIRectF{d.values[0], d.values[1], d.values[2], d.values[3]}, d.angle, d.source,
                        d.colour, d.mode);
        break;
      case Kind::Text:
        to.DrawText(d.id, TextOf(d.text), d.rect, d.colour, static_cast<uint32_t>(d.mode));
        break;
      case Kind::TextAt:
        to.DrawTextAt(d.id, TextOf(d.text), d.rect.left, d.rect.top, d.colour);
        break;
      case Kind::Texture3D:
        to.DrawTexture3D(d.id, d.hasPosition ? d.values : nullptr, d.values[3], d.values[4], d.angle, d.colour, d.mode);
        break;
      case Kind::Texture3DCell:
        to.DrawTexture3DCell(d.id, d.hasPosition ? d.values : nullptr, d.rect, d.source, d.colour, d.mode);
        break;
    }
  }
}

}  // namespace crv
