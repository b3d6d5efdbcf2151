#pragma once
// crv::GUIDrawList: draws the GUI renderer was handed, kept in one flat array so that a part of the
// interface whose look has not changed can give them again without walking its windows. Filled
// by crv::GUI_Renderer while it captures into the list (each call as it came: rectangles already
// scaled, colours already through the active effects, fonts and textures by their toolkit ids);
// Replay hands the same calls, in the same order, to a renderer again, so a font or texture that
// was rebuilt under its id since draws as it now is.
// Rules: main thread only. Replaying makes no allocation; filling keeps the capacity Clear left.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zorez/XWin/kvGUIRenderer.h"

namespace crv {

class GUIDrawList {
 public:
  // Empties the list (its storage stays for the next filling).
  void Clear();
  size_t Size() const { return m_draws.size(); }
  bool IsEmpty() const { return m_draws.empty(); }

  // One call each, as the renderer was handed it (a null text stays null).
  void AddText(int32_t fontId, const char16_t* text, const kv::kvGUIRect& rect, uint32_t colour, uint32_t format);
  void AddTextAt(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour);
  void AddTexture(int32_t textureId, const kv::kvGUIRect& destination, float angle, const kv::kvGUIRect& source,
                  uint32_t colour, int32_t mode);
  void AddTextureF(int32_t textureId, const kv::kvGUIRectF& destination, float angle, const kv::kvGUIRect& source,
                   uint32_t colour, int32_t mode);
  // A null position is kept as none (the renderer draws nothing for it either).
  void AddTexture3D(int32_t textureId, const float* position, float width, float height, float angle, uint32_t colour,
                    int32_t mode);
  void AddTexture3DCell(int32_t textureId, const float* position, const kv::kvGUIRect& destination,
                        const kv::kvGUIRect& source, uint32_t colour, int32_t mode);

  // Hands the draws [begin, end) to the renderer again, in their order (end is cut to the size).
  void Replay(kv::kvGUIRenderer& to, size_t begin, size_t end) const;
  void Replay(kv::kvGUIRenderer& to) const { Replay(to, 0, m_draws.size()); }

 private:
  enum class Kind : uint8_t { Text, TextAt, Texture, TextureF, Texture3D, Texture3DCell };
  struct Draw {
    Kind kind;
    bool hasPosition;
    int32_t id;
    uint32_t colour;
    int32_t mode;  // the blend mode, or a text's format
    float angle;
    kv::kvGUIRect rect;    // destination (a point's x and y in left and top)
    kv::kvGUIRect source;
    float values[5];       // a float destination, or a 3D point with a width and height
    uint32_t text;         // offset of the null-ended text in m_texts, kNoText for null
  };
  static constexpr uint32_t kNoText = UINT32_MAX;
  uint32_t KeepText(const char16_t* text);
  const char16_t* TextOf(uint32_t offset) const { return offset == kNoText ? nullptr : m_texts.data() + offset; }

  std::vector<Draw> m_draws;
  std::u16string m_texts;
};

}  // namespace crv
