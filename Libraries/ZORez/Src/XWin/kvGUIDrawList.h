#pragma once
// kv::kvGUIDrawList: GUI draw calls kept in one flat array, so that a part of the interface whose
// look has not changed can give them again without walking its windows. Two fillers use it: the
// windows' retained draws (kv::XWin, captured by kv::kvEffectualRenderer as the windows hand it
// the calls: GUI coordinates, colours before the active effects) and the HUD's companies panel
// (crv::GUI_Renderer, as the engine's renderer is handed them: rectangles scaled, colours through
// the effects). Fonts and textures are kept by their toolkit ids; Replay hands the same calls, in
// the same order, to a renderer again, so a font or texture rebuilt under its id since draws as it
// now is. Replay hands a run to the renderer's batched entry (kvGUIRenderer::DrawList), which walks
// it by ForEachDraw, the list's one walk over its records.
// Rules: main thread only. Replaying makes no allocation; filling keeps the capacity Clear left.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zorez/XWin/kvGUIRenderer.h"

namespace kv {

class kvGUIDrawList {
 public:
  // A list that answers KeepsUnderUnitScale counts, as it is filled, the draws the unit scale
  // would change; others (replayed past the scale's conversion) skip that.
  explicit kvGUIDrawList(bool answersUnitScale = false) : m_answersUnitScale(answersUnitScale) {}

  // Empties the list (its storage stays for the next filling).
  void Clear();
  size_t Size() const { return m_draws.size(); }
  bool IsEmpty() const { return m_draws.empty(); }
  // Drops the draws from `size` on (and the texts only they held).
  void Truncate(size_t size);
  // Adds the draws [begin, end) of another list (end is cut to its size), texts and all.
  void Append(const kvGUIDrawList& other, size_t begin, size_t end);

  // One call each, as the renderer was handed it (a null text stays null).
  void AddText(int32_t fontId, const char16_t* text, const kvGUIRect& rect, uint32_t colour, uint32_t format);
  void AddTextAt(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour);
  void AddTexture(int32_t textureId, const kvGUIRect& destination, float angle, const kvGUIRect& source,
                  uint32_t colour, int32_t mode);
  void AddTextureF(int32_t textureId, const kvGUIRectF& destination, float angle, const kvGUIRect& source,
                   uint32_t colour, int32_t mode);
  // A null position is kept as none (the renderer draws nothing for it either).
  void AddTexture3D(int32_t textureId, const float* position, float width, float height, float angle, uint32_t colour,
                    int32_t mode);
  void AddTexture3DCell(int32_t textureId, const float* position, const kvGUIRect& destination,
                        const kvGUIRect& source, uint32_t colour, int32_t mode);

  // Hands the draws [begin, end) to the renderer again, in their order (end is cut to the size):
  // the whole run in one call of its batched entry (kvGUIRenderer::DrawList).
  void Replay(kvGUIRenderer& to, size_t begin, size_t end) const { to.DrawList(*this, begin, end); }
  void Replay(kvGUIRenderer& to) const { Replay(to, 0, m_draws.size()); }
  // The one walk over the kept draws, for the renderers' DrawList: each of [begin, end) (end cut
  // to the size) handed to `to` by the renderer's draw call of its kind, in order. `to` is a
  // kvGUIRenderer (every call through the table), a renderer's own final class or a view calling
  // its draws by name: then every call binds directly and may be inlined into the walk.
  template <class Renderer>
  void ForEachDraw(Renderer& to, size_t begin, size_t end) const;
  // Whether every draw of [begin, end) is a flat texture, a text or a text at a point whose
  // rectangle or point the unit scale gives unchanged (kvGUIRenderer::ScaleKeeps): drawn as they
  // are when no effect is active at scale 1. False for a list made without answersUnitScale.
  bool KeepsUnderUnitScale(size_t begin, size_t end) const;

 private:
  enum class Kind : uint8_t { Text, TextAt, Texture, TextureF, Texture3D, Texture3DCell };
  struct Draw {
    Kind kind;
    bool hasPosition;
    int32_t id;
    uint32_t colour;
    int32_t mode;  // the blend mode, or a text's format
    float angle;
    kvGUIRect rect;    // destination (a point's x and y in left and top)
    kvGUIRect source;
    float values[5];   // a float destination, or a 3D point with a width and height
    uint32_t text;     // offset of the null-ended text in m_texts, kNoText for null
  };
  static constexpr uint32_t kNoText = UINT32_MAX;
  uint32_t KeepText(const char16_t* text);
  const char16_t* TextOf(uint32_t offset) const { return offset == kNoText ? nullptr : m_texts.data() + offset; }
  // Counts the draws that the unit scale does not keep as they are (see KeepsUnderUnitScale).
  void Note(const Draw& draw);

  bool m_answersUnitScale;
  std::vector<Draw> m_draws;
  // Per draw: how many draws up to and including it the unit scale would change.
  std::vector<uint32_t> m_changing;
  std::u16string m_texts;
};

template <class Renderer>
void kvGUIDrawList::ForEachDraw(Renderer& to, size_t begin, size_t end) const {
  end = end < m_draws.size() ? end : m_draws.size();
  if (begin >= end) return;
  // Read once: the renderer's calls might, for all the compiler knows, change the list.
  const Draw* const first = m_draws.data();
  const char16_t* const texts = m_texts.data();
  const auto TextOf = [texts](uint32_t offset) { return offset == kNoText ? nullptr : texts + offset; };
  for (const Draw* draw = first + begin; draw != first + end; ++draw) {
    const Draw& d = *draw;
    // The flat sprite first, by a branch of its own: most draws are sprites, and a run of them
    // then takes no jump through a table.
    if (d.kind == Kind::Texture) [[likely]] {
      to.DrawTexture(d.id, d.rect, d.angle, d.source, d.colour, d.mode);
      continue;
    }
    switch (d.kind) {
      case Kind::Texture:
        to.DrawTexture(d.id, d.rect, d.angle, d.source, d.colour, d.mode);
        break;
      case Kind::TextureF:
        to.DrawTextureF(d.id, kvGUIRectF{d.values[0], d.values[1], d.values[2], d.values[3]}, d.angle, d.source,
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

}  // namespace kv
