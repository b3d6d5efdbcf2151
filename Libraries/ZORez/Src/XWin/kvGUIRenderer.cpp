/*
 * Implements the renderer's shared part: it turns font specifiers and texture recipes into counted
 * table entries, and holds the scale stack by which GUI coordinates become screen pixels. A recipe
 * gathers draw commands as zero-padded records, and TextureCreate looks for an entry with equal
 * records before it asks the recipe to build a texture through the renderer's MakeTexture. Fonts
 * take the same path with their canonical specifier as the key. The commands stay in the texture
 * entry, so a device reset can build the object again under its old id. Every change of the scale
 * stack must also refresh the unit-scale flag, which the header's inline conversions test first.
 */
#include "zorez/XWin/kvGUIRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "zorez/Log/kvLog.h"
#include "zorez/XWin/kvGUIDrawList.h"

namespace kv {
namespace {

// Entries up to and including top are in use; entry 0 holds -1, which stands for no scale set.
struct ScaleStack {
  float entries[kvGUIRenderer::kScaleDepth] = {-1.0f};
  int top = 0;
};

// The stack is made on the first call, so static initialisers elsewhere may push a scale without
// depending on initialisation order.
ScaleStack& Scales() {
  static ScaleStack stack;
  return stack;
}

// The scale the conversions use: until the application sets one (the bottom's -1), GUI
// coordinates are screen pixels; dividing by -1 would mirror every point.
float ConversionScale() {
  const float scale = kvGUIRenderer::GetScale();
  // The comparison is false for zero, negative and NaN scales alike, so all of them convert by 1
  // and no division by zero can follow.
  return scale > 0.0f ? scale : 1.0f;
}

// v + 0.5 truncated towards zero, in 32 bits (values beyond them are limited, not undefined).
int32_t Round(float v) {
  // 2.5 gives 3, but -2.5 gives -2 and -3 also gives -2, since the truncation goes towards zero.
  const float r = v + 0.5f;
  if (!(r == r)) return 0;
  // 2147483520 is the largest float below 2^31. A cast of anything from 2^31 up would be
  // undefined, so the limits are tested before it.
  if (r >= 2147483520.0f) return INT32_MAX;
  if (r <= -2147483520.0f) return INT32_MIN;
  return static_cast<int32_t>(r);
}

int32_t Distance(int32_t a, int32_t b) {
  // The difference is taken in 64 bits because two 32-bit edges can lie up to 2^32 - 1 apart; the
  // result is never negative and stops at INT32_MAX.
  const int64_t d = static_cast<int64_t>(b) - static_cast<int64_t>(a);
  return static_cast<int32_t>(std::min<int64_t>(d < 0 ? -d : d, INT32_MAX));
}

// Copies at most `limit` units of the null-ended text into `out` (zero-filled before).
template <size_t N>
void CopyCut(char16_t (&out)[N], const char16_t* text, size_t limit) {
  static_assert(N > 0);
  if (text == nullptr) return;
  // At most N - 1 units are written, so the last one keeps its zero and ends the text. The units
  // after a short text stay zero too, as the byte comparison of records needs.
  const size_t max = std::min(limit, N - 1);
  for (size_t i = 0; i < max && text[i] != u'\0'; ++i) out[i] = text[i];
}

// Stored for a null rectangle pointer, so a caller that passes four -1 itself makes the same
// record.
constexpr kvGUIRect kMissingRect{-1, -1, -1, -1};

// A decimal integer with leading spaces skipped; what is no number counts as 0.
int32_t SpecifierNumber(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  // Only one sign is taken and no space may follow it: "-5" gives -5, "- 5" gives 0.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // The value is held at 2^31, one above INT32_MAX: the next multiplication cannot overflow 64
    // bits, and a negative number can still reach INT32_MIN. "99999999999" ends as 2147483647
    // after the clamp.
    value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t{INT32_MAX} + 1);
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The best font quality the system offers: ClearType natural.
constexpr int32_t kBestFontQuality = 6;
constexpr size_t kMaxSpecifier = 255;

}  // namespace

// ---- Draw commands ----------------------------------------------------------------------------

kvDrawCommand::kvDrawCommand(int32_t kindIn) {
  // The whole record is cleared, not just the member of its kind, because the comparison also
  // reads the bytes a shorter kind leaves unused.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  kind = kindIn;
}

kvDrawCommand::kvDrawCommand(const kvDrawCommand& other) {
  // Copies all bytes of the union whichever member is in use, so a copy compares equal to its
  // source.
  std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof *this);
}

kvDrawCommand& kvDrawCommand::operator=(const kvDrawCommand& other) {
  // memcpy must not be given overlapping memory, hence the test for self-assignment.
  if (this != &other) std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof *this);
  return *this;
}

bool kvDrawCommand::operator==(const kvDrawCommand& other) const {
  return std::memcmp(static_cast<const void*>(this), static_cast<const void*>(&other), sizeof *this) == 0;
}

// ---- Recipes ----------------------------------------------------------------------------------

void kvTextureCreator::AddLines(kvGUIPoint start, kvGUIPoint end, uint32_t colour, int32_t mode) {
  // Only the last command is looked at, which keeps the drawing order: segments of modes 0, 1, 0
  // make three commands. The 65th segment in a row of one mode starts a second command.
  if (m_commands.empty() || m_commands.back().kind != kvDrawCommand::kLines || m_commands.back().mode != mode ||
      m_commands.back().lines.count >= kvDrawCommand::kMaxItems) {
    m_commands.emplace_back(kvDrawCommand::kLines);
    m_commands.back().mode = mode;
  }
  // Taken after the possible emplace_back, which may move the records and would leave an earlier
  // reference dangling.
  kvDrawCommand::Lines& lines = m_commands.back().lines;
  lines.segments[lines.count++] = kvDrawCommand::Segment{start.x, start.y, end.x, end.y, colour};
}

void kvTextureCreator::AddPoints(kvGUIPoint point, float size, uint32_t colour, int32_t mode) {
  // The size compares as its bits, as the records do.
  if (m_commands.empty() || m_commands.back().kind != kvDrawCommand::kPoints || m_commands.back().mode != mode ||
      std::memcmp(&m_commands.back().points.size, &size, sizeof size) != 0 ||
      m_commands.back().points.count >= kvDrawCommand::kMaxItems) {
    m_commands.emplace_back(kvDrawCommand::kPoints);
    m_commands.back().mode = mode;
    // The size is set once per command, so all points merged into it share these exact bits.
    m_commands.back().points.size = size;
  }
  kvDrawCommand::Points& points = m_commands.back().points;
  points.points[points.count++] = kvDrawCommand::Point{point.x, point.y, colour};
}

kvTexture* kvTextureCreator::CreateTexture(kvTexture* texture) {
  if (texture != nullptr) {
    texture->Load(m_targetId, m_commands, m_flags);
    return texture;
  }
  // Without a maker, or with one that makes no textures, the result is null and nothing has been
  // loaded.
  kvTexture* made = m_maker != nullptr ? m_maker->MakeTexture(m_width, m_height) : nullptr;
  if (made == nullptr) return nullptr;
  if (!made->Load(m_targetId, m_commands, m_flags)) {
    // The new object is still owned here, so a failed load deletes it; after a good one the caller
    // owns it.
    delete made;
    return nullptr;
  }
  return made;
}

void kvTextureCreator::AddImage(const char16_t* fileName, const kvGUIRect* destination, const kvGUIRect* source,
                                int32_t mode) {
  kvDrawCommand command(kvDrawCommand::kSpriteFromFile);
  command.mode = mode;
  // A null name leaves the field all zero, the same record as an empty name.
  CopyCut(command.sprite.fileName, fileName, kvDrawCommand::kMaxFileName);
  command.sprite.destination = destination ? *destination : kMissingRect;
  command.sprite.source = source ? *source : kMissingRect;
  m_commands.push_back(command);
}

void kvTextureCreator::AddTexture(int32_t textureId, const kvGUIRect* destination, const kvGUIRect* source,
                                  int32_t mode) {
  kvDrawCommand command(kvDrawCommand::kSpriteFromTexture);
  command.mode = mode;
  // Only the id is kept: the recipe adds no reference to the texture it names.
  command.texture.textureId = textureId;
  command.texture.destination = destination ? *destination : kMissingRect;
  command.texture.source = source ? *source : kMissingRect;
  m_commands.push_back(command);
}

void kvTextureCreator::AddText(int32_t fontId, const char16_t* text, const kvGUIRect& rect, int32_t mode) {
  kvDrawCommand command(kvDrawCommand::kText);
  command.mode = mode;
  command.text.fontId = fontId;
  // The text is copied, so the caller's buffer may go once this returns.
  CopyCut(command.text.text, text, kvDrawCommand::kMaxText);
  command.text.rect = rect;
  m_commands.push_back(command);
}

// ---- The renderer -----------------------------------------------------------------------------

kvGUIRenderer::~kvGUIRenderer() {
  // The tables are checked before ReleaseAll empties them. Entries count as unreleased whatever
  // their reference count, since an entry goes as soon as its count reaches 0.
  if (!m_textures.empty()) kvLog::Message(u"~kvGUIRenderer(): not all textures released");
  if (!m_fonts.empty()) kvLog::Message(u"~kvGUIRenderer(): not all fonts released");
  kvGUIRenderer::ReleaseAll();
}

void kvGUIRenderer::ReleaseAll() {
  // Reference counts are ignored here. The id counters go on, so an id handed out earlier stays
  // unknown instead of naming a newer object.
  m_textures.clear();
  m_fonts.clear();
}

void kvGUIRenderer::MeasureTextF(int32_t fontId, const char16_t* text, kvGUIRectF& rect) {
  // The edges lose their fractions on the way in: a left of 10.7 comes back as 10.0.
  kvGUIRect r{static_cast<int32_t>(rect.left), static_cast<int32_t>(rect.top), static_cast<int32_t>(rect.right),
              static_cast<int32_t>(rect.bottom)};
  MeasureText(fontId, text, r);
  rect = kvGUIRectF{static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                    static_cast<float>(r.bottom)};
}

bool kvGUIRenderer::ParseFontSpecifier(kvString& specifier, kvFontDesc& desc) {
  kvString face(u"Arial");
  // Defaults for keys the text leaves out. They are final values: the scale is applied only to a
  // height or width that is given.
  int32_t height = 16, width = 0, weight = 400, italic = 0, charSet = 1, quality = 4;
  const float scale = ConversionScale();
  size_t position = 0;
  kvString item;
  for (;;) {
    specifier.Tokenize(item, u",;", position);
    if (item.empty()) break;
    const size_t keyStart = item.find_first_not_of(u": ");
    if (keyStart == kvString::npos) continue;  // an item of colons and spaces holds nothing
    // A key ends at a space as well as at a colon, so "size : 12" gives the key "size" and the
    // value " 12", whose leading space SpecifierNumber skips.
    size_t keyEnd = item.find_first_of(u": ", keyStart);
    if (keyEnd == kvString::npos) keyEnd = item.size();
    kvString key(item.substr(keyStart, keyEnd - keyStart));
    key.MakeLower();
    std::u16string value;
    if (const size_t colon = item.find(u':', keyStart); colon != kvString::npos) {
      const size_t next = item.find(u':', colon + 1);
      // The value stops at a second colon: "face:a:b" gives "a". An item with no colon has an
      // empty value, which reads as 0 for the numeric keys.
      value = item.substr(colon + 1, next == kvString::npos ? kvString::npos : next - colon - 1);
      const size_t last = value.find_last_not_of(u" \t\r\n");
      value.erase(last == std::u16string::npos ? 0 : last + 1);
    }
    if (key == u"face") {
      face.assign(value);
    } else if (key == u"height" || key == u"size") {
      // Both keys set the same variable, so the later one wins. With a scale of 1.5, "size:12"
      // gives height 18.
      height = Round(static_cast<float>(SpecifierNumber(value)) * scale);
    } else if (key == u"width") {
      width = Round(static_cast<float>(SpecifierNumber(value)) * scale);
    } else if (key == u"weight") {
      weight = SpecifierNumber(value);
    } else if (key == u"italic") {
      italic = SpecifierNumber(value);
    } else if (key == u"charset") {
      charSet = SpecifierNumber(value);
    } else if (key == u"quality") {
      // The low byte is taken first, then cut to 6: 255 and -1 both give 6, while 256 gives 0.
      quality = std::min(SpecifierNumber(value) & 0xFF, kBestFontQuality);
    } else {
      kvLog::Error(u"%s: invalid font specifier '%s'", u"kv::kvGUIRenderer::ParseFontSpecifier", specifier.c_str());
      // Returns before the canonical text is written and before desc is touched.
      return false;
    }
  }
  // Every field is written in a fixed order, defaults included, so "size:12,weight:700" and
  // "weight:700;height:12" become the same key. Height and width stand here already scaled.
  specifier = kvString::Format(u"face:%s,height:%d,width:%d,weight:%d,italic:%d,charset:%d,quality:%d",
                               face.c_str(), height, width, weight, italic, charSet, quality);
  // Clears underline and the whole name buffer; the zeros left after the copy below end the name,
  // which is cut to 31 bytes.
  desc = kvFontDesc{};
  desc.height = height;
  desc.width = width;
  desc.weight = weight;
  desc.italic = italic;
  desc.charSet = charSet;
  desc.quality = quality;
  const std::string narrow = face.ToNarrow();
  std::memcpy(desc.faceName, narrow.data(), std::min(narrow.size(), sizeof desc.faceName - 1));
  return true;
}

int32_t kvGUIRenderer::FontCreate(const kvString& given) {
  kvString specifier(given);
  specifier.MakeLower();
  const size_t colon = specifier.find(u':');
  // Only a text whose first key is exactly "path" names a file; it skips the parser, and its
  // lower-cased text is the key.
  const bool fromFile = colon != kvString::npos && std::u16string_view(specifier).substr(0, colon) == u"path";
  kvFontDesc desc;
  if (!fromFile && !ParseFontSpecifier(specifier, desc)) return -1;
  // Cut before the search, so that the text looked for and the text stored are shortened alike.
  if (specifier.size() > kMaxSpecifier) specifier.resize(kMaxSpecifier);
  for (auto& [id, entry] : m_fonts) {
    // The scaled height is part of the key: "size:12" asked for at scale 1 and again at scale 2
    // gives heights 12 and 24, hence two fonts.
    if (entry.specifier == specifier) {
      ++entry.references;
      return id;
    }
  }
  std::unique_ptr<kvFont> font =
      fromFile ? CreateFontFromFile(kvString(specifier.substr(colon + 1))) : CreateFontObject(desc);
  if (!font) {
    kvLog::Error(u"%s: cannot create font '%s'", u"kv::kvGUIRenderer::FontCreate", specifier.c_str());
    return -1;
  }
  // The id is taken only once the font exists, so a failure uses up none.
  const int32_t id = ++m_lastFontId;
  m_fonts.emplace(id, FontEntry{std::move(font), 1, specifier});
  return id;
}

void kvGUIRenderer::FontRelease(int32_t fontId) {
  auto it = m_fonts.find(fontId);
  if (it == m_fonts.end()) {
    kvLog::Error(u"%s: font not found", u"kv::kvGUIRenderer::FontRelease");
    return;
  }
  // Dropping the last reference destroys the font object, and pointers from GetFont die with it.
  if (--it->second.references <= 0) m_fonts.erase(it);
}

kvString kvGUIRenderer::FontGetSpecifier(int32_t fontId) {
  auto it = m_fonts.find(fontId);
  if (it == m_fonts.end()) {
    kvLog::Error(u"%s: font not found", u"kv::kvGUIRenderer::FontGetSpecifier");
    return kvString();
  }
  return it->second.specifier;
}

kvFont* kvGUIRenderer::GetFont(int32_t fontId) const {
  auto it = m_fonts.find(fontId);
  return it == m_fonts.end() ? nullptr : it->second.font.get();
}

int32_t kvGUIRenderer::GetFontReferences(int32_t fontId) const {
  auto it = m_fonts.find(fontId);
  return it == m_fonts.end() ? 0 : it->second.references;
}

kvTextureCreator* kvGUIRenderer::NewTextureCreator(int32_t width, int32_t height, uint8_t flags) {
  return new kvTextureCreator(width, height, flags);
}

// Until a derived renderer overrides this, the plain recipe can make no new texture and
// TextureCreate answers -1.
kvTexture* kvGUIRenderer::MakeTexture(int32_t /*width*/, int32_t /*height*/) { return nullptr; }

int32_t kvGUIRenderer::TextureCreate(kvTextureCreator* recipe) {
  if (recipe == nullptr) return -1;
  // Owned from here on, so each return below deletes the recipe; the caller must not use it after
  // the call.
  const std::unique_ptr<kvTextureCreator> owned(recipe);
  recipe->SetMaker(this);
  const int32_t target = recipe->GetTargetId();
  if (target == -1) {
    for (auto& [id, entry] : m_textures) {
      // Only the commands are compared. A match keeps the size and flags of the recipe that came
      // first.
      if (entry.commands == recipe->GetCommands()) {
        ++entry.references;
        return id;
      }
    }
    std::unique_ptr<kvTexture> texture(recipe->CreateTexture(nullptr));
    if (!texture) return -1;
    const int32_t id = ++m_lastTextureId;
    // The commands are copied into the entry because the recipe is deleted on return, while
    // OnDeviceReset needs them later.
    m_textures.emplace(id, TextureEntry{std::move(texture), 1, recipe->GetFlags(), recipe->GetWidth(),
                                        recipe->GetHeight(), recipe->GetCommands()});
    return id;
  }
  // A recipe with a target draws into the existing texture. It adds no reference and does not
  // replace the commands stored in the entry.
  auto it = m_textures.find(target);
  if (it == m_textures.end()) {
    kvLog::Error(u"%s: texture %d not found", u"kv::kvGUIRenderer::TextureCreate", target);
    return -1;
  }
  // While the device is lost there is nothing to draw into; the reset rebuilds the first recipe.
  if (it->second.texture) recipe->CreateTexture(it->second.texture.get());
  return target;
}

void kvGUIRenderer::TextureRelease(int32_t textureId) {
  auto it = m_textures.find(textureId);
  if (it == m_textures.end()) return;
  if (--it->second.references <= 0) m_textures.erase(it);
}

kvTextureCreator* kvGUIRenderer::GetTextureCreator(int32_t textureId) {
  auto it = m_textures.find(textureId);
  if (it == m_textures.end()) {
    kvLog::Error(u"%s: texture %d not found", u"kv::kvGUIRenderer::GetTextureCreator", textureId);
    return nullptr;
  }
  // The texture's id goes in as the target, which makes TextureCreate draw into that texture
  // instead of searching for an equal recipe.
  return new kvTextureCreator(it->second.width, it->second.height, it->second.flags, textureId);
}

kvTexture* kvGUIRenderer::GetTexture(int32_t textureId) const {
  auto it = m_textures.find(textureId);
  return it == m_textures.end() ? nullptr : it->second.texture.get();
}

int32_t kvGUIRenderer::GetTextureReferences(int32_t textureId) const {
  auto it = m_textures.find(textureId);
  return it == m_textures.end() ? 0 : it->second.references;
}

void kvGUIRenderer::DrawList(const kvGUIDrawList& list, size_t begin, size_t end) {
  // Through the table: a derived class's draws, whatever they are.
  list.ForEachDraw(*this, begin, end);
}

void kvGUIRenderer::OnDeviceLost() {
  // Only the objects go; counts stay, so textures may still be released or shared while the device
  // is lost.
  for (auto& [id, entry] : m_textures) entry.texture.reset();
}

void kvGUIRenderer::OnDeviceReset() {
  // The map runs in ascending id order, so a recipe that names a texture with a lower id comes
  // after that one was built again.
  for (auto& [id, entry] : m_textures) {
    // Load receives the target 0 here, which is no texture's id, where a first build passes -1.
    kvTextureCreator recipe(entry.width, entry.height, entry.flags, 0);
    recipe.SetCommands(entry.commands);
    recipe.SetMaker(this);
    // If the build fails, the entry stays with a null object and GetTexture gives null for its id.
    entry.texture.reset(recipe.CreateTexture(nullptr));
  }
}

// ---- The scale factor -------------------------------------------------------------------------

void kvGUIRenderer::PushScale(float scale) {
  ScaleStack& stack = Scales();
  // Fifteen pushed scales fit above the bottom entry.
  if (stack.top + 1 >= kScaleDepth) return;
  stack.entries[++stack.top] = scale;
  NoteScale(scale);
}

float kvGUIRenderer::PopScale() {
  ScaleStack& stack = Scales();
  // Read before the step down, as this is the value returned; with nothing pushed it is the
  // bottom's -1, which stays.
  const float top = stack.entries[stack.top];
  if (stack.top > 0) --stack.top;
  NoteScale(stack.entries[stack.top]);
  return top;
}

float kvGUIRenderer::GetScale() { return Scales().entries[Scales().top]; }

void kvGUIRenderer::ResetScale() {
  Scales().top = 0;
  // The bottom's -1 sets the unit flag again, so the inline conversions return to their short
  // path.
  NoteScale(Scales().entries[0]);
}

kvGUIRect kvGUIRenderer::ConvertRect(const kvGUIRect& rect, bool scale) {
  const float s = ConversionScale();
  kvGUIRect out;
  if (s == 1.0f && UnitRect(rect, out)) return out;
  const auto convert = [s, scale](int32_t v) { return Round(scale ? static_cast<float>(v) * s : static_cast<float>(v) / s); };
  out.left = convert(rect.left);
  out.top = convert(rect.top);
  // The right edge is the converted left plus the converted width, so equal widths stay equal
  // wherever they lie. At scale 1.5, edges 1 to 4 become 2 to 7 and edges 2 to 5 become 3 to 8,
  // both 5 wide. Swapped edges come out ordered, as the distance has no sign.
  out.right = out.left + convert(Distance(rect.left, rect.right));
  out.bottom = out.top + convert(Distance(rect.top, rect.bottom));
  return out;
}

kvGUIRectF kvGUIRenderer::ScaleRectF(const kvGUIRectF& rect) {
  const float s = ConversionScale();
  // Each edge is multiplied by itself: nothing is rounded, and swapped edges stay swapped, unlike
  // in ConvertRect.
  return kvGUIRectF{rect.left * s, rect.top * s, rect.right * s, rect.bottom * s};
}

kvGUIRectF kvGUIRenderer::UnscaleRectF(const kvGUIRectF& rect) {
  const float s = ConversionScale();
  return kvGUIRectF{rect.left / s, rect.top / s, rect.right / s, rect.bottom / s};
}

int32_t kvGUIRenderer::ConvertValue(int32_t value, bool scale) {
  const float s = ConversionScale();
  if (s == 1.0f && Exact(value)) return RoundExact(value);
  // At scale 1.5, 5 becomes 8, and dividing 8 gives 5 again.
  return Round(scale ? static_cast<float>(value) * s : static_cast<float>(value) / s);
}

float kvGUIRenderer::ScaleValueF(float value) { return value * ConversionScale(); }

float kvGUIRenderer::UnscaleValueF(float value) { return value / ConversionScale(); }

}  // namespace kv
