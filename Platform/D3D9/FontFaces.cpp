// The faces fonts measure and draw with: the built-in fixed-metric one, and FreeType faces found
// by fontconfig (the Debian packages libfreetype-dev and libfontconfig-dev; fonts-liberation2 gives
// "Arial" its metric twin). FreeType renders 8-bit coverage; a bold or italic request that the
// matched face does not carry is made by FreeType's emboldening and slanting.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3DXFont.h"
#include "platform/D3D9/PrivateFonts.h"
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
  // A solid block of the cell less a one-pixel border; blanks draw nothing.
  bool Render(char32_t character, GlyphImage& image) override {
    const bool blank = character <= u' ' || character == 0xA0 || character == 0x3000 ||
                       (character >= 0x2000 && character <= 0x200B);
    if (blank || m_advance <= 2 || m_height <= 2) return false;
    image.left = 1;
    image.top = 1;
    image.width = static_cast<uint32_t>(m_advance - 2);
    image.height = static_cast<uint32_t>(m_height - 2);
    image.coverage.assign(static_cast<size_t>(image.width) * image.height, 255);
    return true;
  }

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

using FontBytes = std::shared_ptr<const std::vector<FT_Byte>>;

class FreeTypeFace final : public FontFace {
 public:
  // `bytes`: the memory a private face was opened from, kept while the face lives.
  FreeTypeFace(FT_Face face, std::string name, int32_t pixels, bool bold, bool italic, FontBytes bytes = nullptr)
      : m_bytes(std::move(bytes)),
        m_face(face),
        m_name(std::move(name)),
        m_emboldened(bold && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0),
        m_slanted(italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0) {
    FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixels));
    m_lineHeight = static_cast<int32_t>((m_face->size->metrics.height + 63) >> 6);
    m_ascent = static_cast<int32_t>((m_face->size->metrics.ascender + 63) >> 6);
  }
  ~FreeTypeFace() override {
    std::lock_guard lock(FreeTypeMutex());
    FT_Done_Face(m_face);
  }
  int32_t Advance(char32_t character) override {
    // Latin-1 from a table: the common texts of every frame stay off the lock and the map.
    const bool latin = character < m_latin.size();
    if (latin && m_latin[character] >= 0) return m_latin[character];
    if (!latin) {
      if (const auto it = m_advances.find(character); it != m_advances.end()) return it->second;
    }
    std::lock_guard lock(FreeTypeMutex());
    int32_t advance = 0;
    if (Load(character)) advance = static_cast<int32_t>((m_face->glyph->advance.x + 32) >> 6);
    if (latin) m_latin[character] = advance;
    else m_advances.emplace(character, advance);
    return advance;
  }
  int32_t LineHeight() const override { return m_lineHeight; }
  std::string Name() const override { return m_name; }
  bool Render(char32_t character, GlyphImage& image) override {
    std::lock_guard lock(FreeTypeMutex());
    if (!Load(character) || FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.buffer == nullptr) return false;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return false;
    image.left = slot->bitmap_left;
    image.top = m_ascent - slot->bitmap_top;
    image.width = bitmap.width;
    image.height = bitmap.rows;
    image.coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
    const size_t stride = static_cast<size_t>(bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      // A negative pitch stores the bottom row first.
      const unsigned stored = bitmap.pitch < 0 ? bitmap.rows - 1 - row : row;
      const uint8_t* in = bitmap.buffer + stored * stride;
      uint8_t* out = image.coverage.data() + static_cast<size_t>(row) * bitmap.width;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        out[column] = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY
                          ? in[column]
                          : static_cast<uint8_t>((in[column / 8] >> (7 - column % 8)) & 1 ? 255 : 0);
      }
    }
    return true;
  }

 private:
  // Loads the glyph (the face's missing glyph for a character it lacks) with the synthetic styles
  // applied, so that the measure and the picture agree. Under the FreeType lock.
  bool Load(char32_t character) {
    if (FT_Load_Char(m_face, character, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    if (m_emboldened) FT_GlyphSlot_Embolden(m_face->glyph);
    if (m_slanted) FT_GlyphSlot_Oblique(m_face->glyph);
    return true;
  }

  FontBytes m_bytes;
  FT_Face m_face;
  std::string m_name;
  bool m_emboldened;
  bool m_slanted;
  int32_t m_lineHeight = 0;
  int32_t m_ascent = 0;
  std::array<int32_t, 256> m_latin = MakeUnknown();
  std::map<char32_t, int32_t> m_advances;

  static std::array<int32_t, 256> MakeUnknown() {
    std::array<int32_t, 256> table{};
    table.fill(-1);
    return table;
  }
};

// The process's own faces (PrivateFonts.h), by the family names FreeType reads from them.
struct PrivateFace {
  uintptr_t handle = 0;
  FontBytes bytes;
  FT_Long index = 0;
  std::string family;
  bool bold = false;
  bool italic = false;
};

struct PrivateFaces {
  std::mutex lock;
  std::vector<PrivateFace> faces;
  uintptr_t nextHandle = 1;
};

PrivateFaces& Privates() {
  static PrivateFaces privates;
  return privates;
}

// Family names match without regard to ASCII case, as the system's font names do.
bool SameFamily(const std::string& a, const std::string& b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// A private face of the family, the one whose style matches best; null when none is registered.
std::unique_ptr<FontFace> OpenPrivate(const FontDesc& desc) {
  const std::string family = ToUtf8(desc.faceName);
  const bool bold = desc.weight >= 600;
  PrivateFace chosen;
  {
    PrivateFaces& privates = Privates();
    std::lock_guard hold(privates.lock);
    int best = -1;
    for (const PrivateFace& face : privates.faces) {
      if (!SameFamily(face.family, family)) continue;
      const int score = (face.bold == bold ? 2 : 0) + (face.italic == desc.italic ? 1 : 0);
      if (score > best) {
        best = score;
        chosen = face;
      }
    }
    if (best < 0) return nullptr;
  }
  std::lock_guard lock(FreeTypeMutex());
  FT_Face face = nullptr;
  if (!Library() || FT_New_Memory_Face(Library(), chosen.bytes->data(), static_cast<FT_Long>(chosen.bytes->size()),
                                       chosen.index, &face) != 0) {
    return nullptr;
  }
  return std::make_unique<FreeTypeFace>(face, chosen.family, PixelHeight(desc), bold, desc.italic, chosen.bytes);
}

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
    LogOnce("font face " + family, "OpenFontFace", "\"" + family + "\" is not installed; using \"" + found + "\"");
  }
  std::lock_guard lock(FreeTypeMutex());
  FT_Face face = nullptr;
  if (!Library() || FT_New_Face(Library(), file.c_str(), index, &face) != 0) return nullptr;
  return std::make_unique<FreeTypeFace>(face, found, PixelHeight(desc), desc.weight >= 600, desc.italic);
}

// Face names match without regard to case, as the system's font names do ("fixed metric" is the
// built-in face too; the GUI's font specifiers store their faces in lower case).
bool IsFixedMetric(std::u16string_view face) {
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  return face.size() == kFixedMetricFace.size() &&
         std::equal(face.begin(), face.end(), kFixedMetricFace.begin(),
                    [&](char16_t a, char16_t b) { return lower(a) == lower(b); });
}

}  // namespace

uintptr_t AddFontMemResource(const void* data, size_t size, uint32_t* faces) {
  if (faces != nullptr) *faces = 0;
  if (data == nullptr || size == 0) return 0;
  const auto* begin = static_cast<const FT_Byte*>(data);
  auto bytes = std::make_shared<const std::vector<FT_Byte>>(begin, begin + size);
  std::vector<PrivateFace> found;
  {
    std::lock_guard lock(FreeTypeMutex());
    if (!Library()) return 0;
    FT_Long count = 1;
    for (FT_Long index = 0; index < count; ++index) {
      FT_Face face = nullptr;
      if (FT_New_Memory_Face(Library(), bytes->data(), static_cast<FT_Long>(bytes->size()), index, &face) != 0) break;
      count = face->num_faces;
      if (face->family_name != nullptr) {
        PrivateFace entry;
        entry.bytes = bytes;
        entry.index = index;
        entry.family = face->family_name;
        entry.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        entry.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        found.push_back(std::move(entry));
      }
      FT_Done_Face(face);
    }
  }
  if (found.empty()) return 0;
  PrivateFaces& privates = Privates();
  std::lock_guard hold(privates.lock);
  const uintptr_t handle = privates.nextHandle++;
  for (PrivateFace& face : found) {
    face.handle = handle;
    privates.faces.push_back(std::move(face));
  }
  if (faces != nullptr) *faces = static_cast<uint32_t>(found.size());
  return handle;
}

bool RemoveFontMemResource(uintptr_t handle) {
  PrivateFaces& privates = Privates();
  std::lock_guard hold(privates.lock);
  const auto before = privates.faces.size();
  std::erase_if(privates.faces, [handle](const PrivateFace& face) { return face.handle == handle; });
  return handle != 0 && privates.faces.size() != before;
}

size_t PrivateFaceCount() {
  PrivateFaces& privates = Privates();
  std::lock_guard hold(privates.lock);
  return privates.faces.size();
}

std::unique_ptr<FontFace> OpenFontFace(const FontDesc& desc) {
  if (IsFixedMetric(desc.faceName)) return std::make_unique<FixedMetricFace>(desc);
  if (auto face = OpenPrivate(desc)) return face;
  if (auto face = OpenFreeType(desc)) return face;
  LogOnce("font fallback", "OpenFontFace", "fontconfig found no face; text uses the fixed metric");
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
