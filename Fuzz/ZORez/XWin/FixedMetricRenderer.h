#pragma once
// The GUI fuzz targets' renderer: it draws nothing and measures by fixed metrics, 7 per UTF-16
// unit and 13 per line (lines end at "\n"), so that layouts, wrapping and edit views do their
// arithmetic on real numbers.
#include <cstdint>
#include <memory>

#include "zorez/XWin/kvGUIRenderer.h"

namespace fuzz {

class FixedMetricRenderer : public kv::kvGUIRenderer {
 public:
  void MeasureText(int32_t, const char16_t* text, kv::kvGUIRect& rect) override {
    int32_t longest = 0, length = 0, lines = 1;
    for (const char16_t* c = text; c != nullptr && *c != u'\0'; ++c) {
      length = *c == u'\n' ? 0 : length + 1;
      lines += *c == u'\n' ? 1 : 0;
      longest = length > longest ? length : longest;
    }
    rect.right = rect.left + 7 * longest;
    rect.bottom = rect.top + 13 * lines;
  }
  void DrawText(int32_t, const char16_t*, const kv::kvGUIRect&, uint32_t, uint32_t) override {}
  void DrawTextAt(int32_t, const char16_t*, int32_t, int32_t, uint32_t) override {}
  std::unique_ptr<kv::kvFont> CreateFontObject(const kv::kvFontDesc& desc) override {
    return std::make_unique<kv::kvFont>(desc.height);
  }
  std::unique_ptr<kv::kvFont> CreateFontFromFile(const kv::kvString&) override { return nullptr; }
  int32_t GetTextureEngineId(int32_t) override { return -1; }
  void DrawTextureF(int32_t, const kv::kvGUIRectF&, float, const kv::kvGUIRect&, uint32_t, int32_t) override {}
  void DrawTexture(int32_t, const kv::kvGUIRect&, float, const kv::kvGUIRect&, uint32_t, int32_t) override {}
  void DrawTexture3D(int32_t, const float*, float, float, float, uint32_t, int32_t) override {}
};

}  // namespace fuzz
