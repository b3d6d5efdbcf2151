// The faces fonts measure with: the built-in fixed-metric one, and FreeType faces found by
// fontconfig (the Debian packages libfreetype-dev and libfontconfig-dev; fonts-liberation2 gives
// "Arial" its metric twin).
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3DXFont.h"
#include "platform/System/Utf.h"

namespace platform::d3d9 {
namespace {

int32_t PixelHeight(const FontDesc& desc) {
  const int32_t h = desc.height < 0 ? -desc.height : desc.height;
  return h == 0 ? 16 : std::min(h, 1024);
}

class FixedMetricFace final : public FontFace {
 public:
  explicit FixedMetricFace(const FontDesc& desc)
      : m_height(PixelHeight(desc)), m_advance(desc.width != 0 ? static_cast<int32_t>(std::min(desc.width, 1024u)) : m_height / 2) {}
  int32_t Advance(char32_t) override { return m_advance; }
  int32_t LineHeight() const override { return m_height; }
  std::string Name() const override { return "Fixed Metric"; }

 private:
  int32_t m_height;
  int32_t m_advance;
};

// FreeType is not thread-safe per library: one library, one lock.
std::mutex& FreeTypeMutex() {
  static std::mutex mutex;
  return mutex;
}

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) made = nullptr;
    return made;
  }();
  return library;
}

// Faces the system's fonts name differently: their metric-compatible twins.
std::string Substitute(const std::string& family) {
  static const std::map<std::string, std::string> kTwins = {
      {"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
  const auto it = kTwins.find(family);
  return it == kTwins.end() ? family : it->second;
}

class FreeTypeFace final : public FontFace {
 public:
  FreeTypeFace(FT_Face face, std::string name, int32_t pixels) : m_face(face), m_name(std::move(name)) {
    FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixels));
    m_lineHeight = static_cast<int32_t>((m_face->size->metrics.height + 63) >> 6);
  }
  ~FreeTypeFace() override {
    std::lock_guard lock(FreeTypeMutex());
    FT_Done_Face(m_face);
  }
  int32_t Advance(char32_t character) override {
    if (const auto it = m_advances.find(character); it != m_advances.end()) return it->second;
    std::lock_guard lock(FreeTypeMutex());
    int32_t advance = 0;
    if (FT_Load_Char(m_face, character, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
      advance = static_cast<int32_t>((m_face->glyph->advance.x + 32) >> 6);
    }
    m_advances.emplace(character, advance);
    return advance;
  }
  int32_t LineHeight() const override { return m_lineHeight; }
  std::string Name() const override { return m_name; }

 private:
  FT_Face m_face;
  std::string m_name;
  int32_t m_lineHeight = 0;
  std::map<char32_t, int32_t> m_advances;
};

// One fontconfig configuration for the process, loaded on first use.
FcConfig* FontConfiguration() {
  static FcConfig* config = FcInitLoadConfigAndFonts();
  return config;
}

std::unique_ptr<FontFace> OpenFreeType(const FontDesc& desc) {
  const std::string family = Substitute(ToUtf8(desc.faceName));
  std::string file;
  std::string found;
  int index = 0;
  {
    FcConfig* config = FontConfiguration();
    FcPattern* pattern = config ? FcPatternCreate() : nullptr;
    if (!pattern) return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, desc.weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, desc.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return nullptr;
    FcChar8* path = nullptr;
    FcChar8* name = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) file = reinterpret_cast<const char*>(path);
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name) found = reinterpret_cast<const char*>(name);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternDestroy(match);
  }
  if (file.empty()) return nullptr;
  if (found != family) {
    LogOnce("font face " + family, "OpenFontFace", "\"" + family + "\" is not installed; measuring with \"" + found + "\"");
  }
  std::lock_guard lock(FreeTypeMutex());
  FT_Face face = nullptr;
  if (!Library() || FT_New_Face(Library(), file.c_str(), index, &face) != 0) return nullptr;
  return std::make_unique<FreeTypeFace>(face, found, PixelHeight(desc));
}

}  // namespace

std::unique_ptr<FontFace> OpenFontFace(const FontDesc& desc) {
  if (desc.faceName == kFixedMetricFace) return std::make_unique<FixedMetricFace>(desc);
  if (auto face = OpenFreeType(desc)) return face;
  LogOnce("font fallback", "OpenFontFace", "fontconfig found no face; text is measured with the fixed metric");
  return std::make_unique<FixedMetricFace>(desc);
}

}  // namespace platform::d3d9

// fontconfig 2.14 leaves a pattern of its own unreachable at exit (288 bytes in the tests), and
// Mesa 22's software driver a block of its own once a context was made (496 bytes); the leak checker
// of sanitizer builds is told so wherever this file is linked (the whole Direct3D 9 layer). Weak, so
// that a program with suppressions of its own keeps them.
extern "C" __attribute__((weak, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:swrast_dri.so\n";
}
