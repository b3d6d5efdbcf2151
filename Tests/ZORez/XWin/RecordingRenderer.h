/*
 * Implements kvGUIRenderer without drawing anything: draw and load calls become Draw and Build
 * entries that a test reads back. Fonts and textures are made by CreateFontObject and MakeTexture
 * and found again by id through the base renderer, and MeasureText works from the description kept
 * in the font. The refuse switches make creation or loading fail on demand. A texture reports its
 * loads to the renderer that made it and shares its live count.
 */
#pragma once
// test::RecordingRenderer: a GUI renderer for the toolkit's tests. Its fonts measure by fixed
// metrics (every UTF-16 unit half the font's height wide, a line per height, lines end at "\n"),
// and it records every draw and every texture it built, with the commands it was given.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace test {

class RecordingRenderer : public kv::kvGUIRenderer {
 public:
  // One shape serves the five draw calls; a field that a call does not use keeps its empty value.
  struct Draw {
    std::string call;  // "DrawText", "DrawTextAt", "DrawTexture", "DrawTextureF", "DrawTexture3D"
    int32_t id = -1;   // font or texture id
    std::u16string text;
    kv::kvGUIRect rect;
    // For DrawTexture3D the last two members hold width and height, not edges.
    kv::kvGUIRectF rectF;
    kv::kvGUIRect source;
    uint32_t colour = 0;
    int32_t mode = 0;
  };
  struct Build {
    int32_t textureSerial = 0;  // which texture object was loaded
    int32_t targetId = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t flags = 0;
    kv::kvDrawCommandList commands;
  };

  class Font : public kv::kvFont {
   public:
    Font(int32_t engineId, const kv::kvFontDesc& desc) : kv::kvFont(engineId), desc(desc) {}
    kv::kvFontDesc desc;
  };

  class Texture : public kv::kvTexture {
   public:
    // The count of live textures is shared: the base renderer deletes what is left after the
    // recording renderer's own members went.
    Texture(RecordingRenderer& owner, int32_t width, int32_t height)
        : kv::kvTexture(width, height), m_owner(owner), m_live(owner.m_live), serial(++owner.m_serials) {
      ++*m_live;
    }
    // Goes through the texture's own share of the count and not through m_owner, whose members may
    // already be destroyed.
    ~Texture() override { --*m_live; }
    bool Load(int32_t targetId, const kv::kvDrawCommandList& commands, uint8_t flags) override {
      // Recorded before the refusal, so a refused load appears in builds as well.
      m_owner.builds.push_back(Build{serial, targetId, Width(), Height(), flags, commands});
      return !m_owner.refuseLoads;
    }

   private:
    RecordingRenderer& m_owner;
    std::shared_ptr<int32_t> m_live;

   public:
    // Serials start at 1 and are not reused, so a new texture object can be told from an earlier
    // one.
    const int32_t serial;
  };

  ~RecordingRenderer() override = default;

  // Only right and bottom are written, counted from the rectangle's left and top. A line "ab" and
  // a line "cde" in a font of height 20 give a longest line of 3 and 2 lines, so 30 x 40. An
  // unknown font or null text leaves the rectangle untouched, yet the call is counted.
  void MeasureText(int32_t fontId, const char16_t* text, kv::kvGUIRect& rect) override {
    ++measures;
    const auto* font = dynamic_cast<const Font*>(GetFont(fontId));
    if (font == nullptr || text == nullptr) return;
    const std::u16string_view view(text);
    size_t longest = 0;
    int32_t lines = 1;
    size_t start = 0;
    for (size_t end; (end = view.find(u'\n', start)) != std::u16string_view::npos; start = end + 1) {
      longest = std::max(longest, end - start);
      ++lines;
    }
    // The loop measures the lines that end in a line break; the text after the last break is
    // measured here, so a text without any still gets its width.
    longest = std::max(longest, view.size() - start);
    // A negative height counts by its magnitude. An odd height is halved downwards, 15 giving 7
    // for each unit.
    const int32_t height = font->desc.height < 0 ? -font->desc.height : font->desc.height;
    rect.right = rect.left + static_cast<int32_t>(longest) * (height / 2);
    rect.bottom = rect.top + lines * height;
  }
  void DrawText(int32_t fontId, const char16_t* text, const kv::kvGUIRect& rect, uint32_t colour,
                uint32_t format) override {
    Draw d{"DrawText", fontId, text ? text : u"", rect, {}, {}, colour, static_cast<int32_t>(format)};
    draws.push_back(d);
  }
  void DrawTextAt(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour) override {
    draws.push_back(Draw{"DrawTextAt", fontId, text ? text : u"", kv::kvGUIRect{x, y, x, y}, {}, {}, colour, 0});
  }
  std::unique_ptr<kv::kvFont> CreateFontObject(const kv::kvFontDesc& desc) override {
    if (refuseFonts) return nullptr;
    fontDescs.push_back(desc);
    // The engine id is the index of the description in fontDescs, from 0; a refused font returns
    // earlier and uses up no index.
    return std::make_unique<Font>(static_cast<int32_t>(fontDescs.size()) - 1, desc);
  }
  std::unique_ptr<kv::kvFont> CreateFontFromFile(const kv::kvString&) override { return nullptr; }
  int32_t GetTextureEngineId(int32_t textureId) override {
    const auto* texture = dynamic_cast<const Texture*>(GetTexture(textureId));
    // The serial serves as engine id, so a test can see which texture object is behind a renderer
    // id.
    return texture ? texture->serial : -1;
  }
  void DrawTextureF(int32_t textureId, const kv::kvGUIRectF& destination, float, const kv::kvGUIRect& source,
                    uint32_t colour, int32_t mode) override {
    draws.push_back(Draw{"DrawTextureF", textureId, u"", {}, destination, source, colour, mode});
  }
  void DrawTexture(int32_t textureId, const kv::kvGUIRect& destination, float, const kv::kvGUIRect& source,
                   uint32_t colour, int32_t mode) override {
    draws.push_back(Draw{"DrawTexture", textureId, u"", destination, {}, source, colour, mode});
  }
  void DrawTexture3D(int32_t textureId, const float* position, float width, float height, float,
                     uint32_t colour, int32_t mode) override {
    Draw d{"DrawTexture3D", textureId, u"", {}, {}, {}, colour, mode};
    if (position) d.rectF = kv::kvGUIRectF{position[0], position[1], width, height};
    draws.push_back(d);
  }

  std::vector<Draw> draws;
  std::vector<Build> builds;
  int32_t measures = 0;  // MeasureText calls (MeasureTextF comes through it)
  std::vector<kv::kvFontDesc> fontDescs;
  int32_t LiveTextures() const { return *m_live; }
  bool refuseLoads = false;
  bool refuseFonts = false;
  bool refuseTextures = false;

 protected:
  kv::kvTexture* MakeTexture(int32_t width, int32_t height) override {
    return refuseTextures ? nullptr : new Texture(*this, width, height);
  }

 private:
  int32_t m_serials = 0;
  std::shared_ptr<int32_t> m_live = std::make_shared<int32_t>(0);
};

// One line per draw, every field the renderer was handed: draws compare as lines.
inline std::vector<std::string> Describe(const std::vector<RecordingRenderer::Draw>& draws) {
  std::vector<std::string> lines;
  for (const RecordingRenderer::Draw& d : draws) {
    char line[256];
    // The colour is padded to eight hex digits, so 0x10 reads 00000010; the text goes last, as
    // UTF-8.
    std::snprintf(line, sizeof line, "%s %d {%d %d %d %d} {%g %g %g %g} {%d %d %d %d} %08X %d '%s'", d.call.c_str(),
                  d.id, d.rect.left, d.rect.top, d.rect.right, d.rect.bottom, static_cast<double>(d.rectF.left),
                  static_cast<double>(d.rectF.top), static_cast<double>(d.rectF.right),
                  static_cast<double>(d.rectF.bottom), d.source.left, d.source.top, d.source.right, d.source.bottom,
                  d.colour, d.mode, kv::kvString(d.text.c_str()).ToUtf8().c_str());
    lines.emplace_back(line);
  }
  return lines;
}

}  // namespace test
