/*
 * Turns a sprite string such as "texture:panel;mode:tail" into layers, composes those layers into
 * one texture and draws that texture, and also keeps the font a control writes with. Parse fills
 * the layers, Layout composes them for a size, and DrawComposing calls Layout when the texture is
 * not ready or no longer fits. In m_texture, 0 stands for nothing composed yet and -1 for nothing
 * to draw; other values are a handle that goes back to the renderer in m_renderer. Code that
 * alters what a draw gives tells kvLook::NoteChange, so that retained draws are made again.
 */
#include "zorez/XWin/kvSpriteDesc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XWinServices.h"

namespace kv {

namespace {

// Each name fills a cell of eight characters, so the place of a match divided by 8 is the index
// into the bits below. "tail-x" is found at 16 and gives entry 2, while plain "tail" is found
// first at 8 and gives entry 1. A new mode needs a padded cell here and an entry at the same place
// in kModeBits.
constexpr std::u16string_view kModeTable = u"none....tail....tail-x..tail-y..stretch.border..clip....";
constexpr uint32_t kModeBits[] = {kvSpriteLayer::kModeNone,    kvSpriteLayer::kModeTail,   kvSpriteLayer::kModeTailX,
                                  kvSpriteLayer::kModeTailY,   kvSpriteLayer::kModeStretch, kvSpriteLayer::kModeBorder,
                                  kvSpriteLayer::kModeClip};
constexpr std::u16string_view kBorderModeTable = u"stretch.tail....";
constexpr uint32_t kBorderModeBits[] = {kvSpriteLayer::kBorderStretch, kvSpriteLayer::kBorderTail};
constexpr std::u16string_view kShaderTable = u"none....blend...alpha...";
constexpr uint32_t kShaderBits[] = {kvSpriteLayer::kShaderNone, kvSpriteLayer::kShaderBlend,
                                    kvSpriteLayer::kShaderAlpha};

// The cell of the padded table in which the value first occurs; `fallback` when it does not (an
// empty value is not looked up: it would match the first cell anyway).
template <size_t N>
uint32_t LookUp(std::u16string_view table, const uint32_t (&bits)[N], const kvString& value) {
  // The search takes any part of the table, not just whole names: "str" gives the stretch cell as
  // well. A value that is nowhere in the table gets the first entry, so an unknown mode becomes
  // kModeNone and an unknown border mode kBorderStretch.
  const size_t at = value.empty() ? std::u16string_view::npos : table.find(value);
  if (at == std::u16string_view::npos) return bits[0];
  return bits[std::min(at / 8, N - 1)];
}

// Numbers of sprite strings: the variant's conversion, kept within the coordinate range.
int32_t BoundedNumber(const kvString& text) {
  const double number = variant::FromWide(text.c_str()).AsDouble();
  // Written as a negated comparison so that NaN, which fails every comparison, lands here too and
  // becomes 0; casting NaN to an integer would be undefined.
  if (!(number > -kvSpriteDesc::kMaxCoordinate)) return std::isnan(number) ? 0 : -kvSpriteDesc::kMaxCoordinate;
  if (number > kvSpriteDesc::kMaxCoordinate) return kvSpriteDesc::kMaxCoordinate;
  return static_cast<int32_t>(number);
}

int16_t BorderNumber(const kvString& text) {
  // Clamped before the narrowing: a plain cast would turn 40000 into -25536.
  return static_cast<int16_t>(std::clamp(BoundedNumber(text), -32768, 32767));
}

// A 32-bit ARGB number: through a 64-bit integer whose low 32 bits are kept, so colours of
// 0x80000000 and above ("color:0xFF000000") keep their bits.
uint32_t ColourNumber(const kvString& text) {
  const double number = variant::FromWide(text.c_str()).AsDouble();
  if (std::isnan(number)) return 0;
  // Just below 2^63 (about 9.22e18), so that the cast to int64_t stays defined for huge numbers
  // and infinities.
  constexpr double kLimit = 9.2e18;
  const double bounded = std::clamp(number, -kLimit, kLimit);
  // Going through the signed type gives negative numbers their two's complement bits: -1 becomes
  // 0xFFFFFFFF.
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(bounded)));
}

// Up to four runs of decimal digits; any other character separates them.
kvGUIRect SourceRect(const kvString& text) {
  // The numbers are left, top, right and bottom; those the text does not give stay 0. A minus sign
  // is only a separator here, so "-5" reads as 5.
  int32_t numbers[4] = {0, 0, 0, 0};
  int32_t count = 0;
  bool inRun = false;
  for (char16_t c : text) {
    if (c >= u'0' && c <= u'9') {
      if (!inRun) {
        // A fifth run ends the reading; going on would write past the array.
        if (count == 4) break;
        inRun = true;
        ++count;
      }
      int32_t& n = numbers[count - 1];
      // Capped after each digit, so a long run of digits stays at kMaxCoordinate.
      n = std::min(n * 10 + (c - u'0'), kvSpriteDesc::kMaxCoordinate);
    } else {
      inRun = false;
    }
  }
  return kvGUIRect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

constexpr char16_t kSeparators[] = u": ";

}  // namespace

// Back to a sprite without layers, texture or colour of its own. References got from GetLayer are
// dangling afterwards.
void kvSpriteDesc::Clear() {
  kvLook::NoteChange();
  Unsettle();
  // Must come before the resets below, which forget both the handle and the renderer it belongs
  // to. 0 and -1 are marks, not handles, and are not released.
  if (m_renderer != nullptr && m_texture != 0 && m_texture != -1) m_renderer->TextureRelease(m_texture);
  m_laidOut = false;
  m_texture = 0;
  m_renderer = nullptr;
  m_width = 0;
  m_height = 0;
  m_colour = 0xFFFFFFFFu;
  m_frameIndex = 0;
  for (auto& layer : m_layers) layer.reset();
}

kvSpriteDesc& kvSpriteDesc::Set(const kvString& text) {
  Clear();
  Parse(text);
  return *this;
}

// Gives the layer for writing, creating it when it does not exist; a number out of range gives
// layer 0. Each call counts as a change, even if the caller only reads, so code that just looks
// should use FindLayer, which creates nothing and may return null.
kvSpriteLayer& kvSpriteDesc::GetLayer(int32_t n) {
  kvLook::NoteChange();
  if (n < 0 || n >= kLayers) n = 0;
  // The caller may change the layer.
  Unsettle();
  if (!m_layers[n]) m_layers[n] = std::make_unique<kvSpriteLayer>();
  return *m_layers[n];
}

const kvSpriteLayer* kvSpriteDesc::FindLayer(int32_t n) const {
  return n >= 0 && n < kLayers ? m_layers[n].get() : nullptr;
}

// Finds the layer a key speaks of and cuts the prefix off the key, so that Parse compares bare
// names: "background-mode" becomes "mode" on layer 0.
kvSpriteLayer& kvSpriteDesc::SelectLayer(kvString& key) {
  if (key.starts_with(u"back-") || key.starts_with(u"background-")) {
    // Cuts at the first hyphen only, so "back-src-rect" leaves "src-rect".
    key.erase(0, key.find(u'-') + 1);
    return GetLayer(0);
  }
  if (key.starts_with(u"layer")) {
    // "layer", a number, one more character, the key.
    const size_t digits = 5;
    size_t end = digits;
    int64_t number = 0;
    // Nine digits at most, so the number cannot overflow whatever the string holds.
    while (end < key.size() && key[end] >= u'0' && key[end] <= u'9' && end - digits < 9) {
      number = number * 10 + (key[end] - u'0');
      ++end;
    }
    if (end > digits && number >= 0 && number < kLayers) {
      // For "layer0-mode" this takes off seven characters, "layer", the digit and the hyphen, and
      // leaves "mode".
      key.erase(0, std::min(key.size(), digits + 2));
      return GetLayer(static_cast<int32_t>(number));
    }
    // An unknown layer: the key stays as it is and matches nothing.
  }
  // Keys without a prefix go to layer 0, and so do "color" and "index", which set nothing in a
  // layer: parsing them alone still creates layer 0, without a texture name.
  return GetLayer(0);
}

// Replaces the whole sprite; nothing of the earlier layers, colour or frame index survives.
// Unknown keys are skipped, and of a repeated key the last one counts.
void kvSpriteDesc::Parse(const kvString& given) {
  kvLook::NoteChange();
  Clear();
  kvString text = given;
  // A string without any colon starts with a bare texture name: "panel" is read as
  // "texture:panel".
  if (text.find(u':') == kvString::npos) text.insert(0, u"texture:");
  size_t position = 0;
  kvString item;
  for (;;) {
    text.Tokenize(item, u",;", position);
    if (item.empty()) break;
    size_t at = 0;
    kvString key;
    item.Tokenize(key, kSeparators, at);
    if (key.empty()) continue;
    kvString value;
    // A quoted value may hold the blanks and colons that would otherwise end it, as src-rect needs
    // for "0 0 64 32". Without a closing quote the rest of the item is taken. Trailing blanks are
    // dropped, leading ones kept.
    if (at + 1 < item.size() && item[at + 1] == u'"') {
      const size_t start = at + 2;
      const size_t close = item.find(u'"', start);
      value = item.substr(start, close == kvString::npos ? kvString::npos : close - start);
      const size_t last = value.find_last_not_of(u" \t\r\n");
      value.resize(last == kvString::npos ? 0 : last + 1);
    } else {
      item.Tokenize(value, kSeparators, at);
    }
    // Must run before the comparisons, since it shortens the key they look at.
    kvSpriteLayer& layer = SelectLayer(key);
    if (key == u"texture") {
      layer.textureName = value;
    } else if (key == u"src-rect") {
      layer.source = SourceRect(value);
    } else if (key == u"mode") {
      // The old mode bits are cleared first, so a second "mode" replaces the first and the border
      // mode and shader bits stay.
      layer.flags = (layer.flags & ~kvSpriteLayer::kModeMask) | LookUp(kModeTable, kModeBits, value);
    } else if (key == u"border-mode") {
      layer.flags = (layer.flags & ~kvSpriteLayer::kBorderModeMask) | LookUp(kBorderModeTable, kBorderModeBits, value);
    } else if (key == u"shader") {
      layer.flags = (layer.flags & ~kvSpriteLayer::kShaderMask) | LookUp(kShaderTable, kShaderBits, value);
    } else if (key == u"border") {
      const int16_t width = BorderNumber(value);
      layer.borderTop = layer.borderLeft = layer.borderBottom = layer.borderRight = width;
      // Unlike the four single-side keys, "border" also switches the layer to border mode. A
      // "mode" that comes later in the string overrides that.
      layer.flags = (layer.flags & ~0x001Fu) | kvSpriteLayer::kModeBorder;
    } else if (key == u"border-top") {
      layer.borderTop = BorderNumber(value);
    } else if (key == u"border-right") {
      layer.borderRight = BorderNumber(value);
    } else if (key == u"border-bottom") {
      layer.borderBottom = BorderNumber(value);
    } else if (key == u"border-left") {
      layer.borderLeft = BorderNumber(value);
    } else if (key == u"color") {
      // Colour and index belong to the sprite as a whole, whatever layer prefix the key had.
      m_colour = ColourNumber(value);
    } else if (key == u"index") {
      m_frameIndex = static_cast<uint32_t>(std::max(BoundedNumber(value), 0));
    }
  }
}

// Takes over the layers, colour, size and renderer of the other sprite but not its texture, so
// this one composes its own at the next layout. The frame index stays this sprite's own and picks
// the frame out of the copied sources.
void kvSpriteDesc::Assign(const kvSpriteDesc& other) {
  if (this == &other) return;
  kvLook::NoteChange();
  Unsettle();
  // Released through the old renderer, so this must precede the copy of m_renderer.
  if (m_renderer != nullptr && m_texture != 0 && m_texture != -1) m_renderer->TextureRelease(m_texture);
  m_texture = 0;
  m_laidOut = false;
  m_renderer = other.m_renderer;
  m_width = other.m_width;
  m_height = other.m_height;
  m_colour = other.m_colour;
  for (int32_t n = 0; n < kLayers; ++n) {
    m_layers[n].reset();
    if (!other.m_layers[n]) continue;
    m_layers[n] = std::make_unique<kvSpriteLayer>(*other.m_layers[n]);
    if (m_frameIndex > 0) {
      kvGUIRect& s = m_layers[n]->source;
      // Frames lie side by side to the right: with index 2 a source from 0 to 32 moves to 64 to
      // 96. As the layers are copied afresh each time, repeated calls do not add up the shift.
      const int64_t shift = static_cast<int64_t>(m_frameIndex) * std::llabs(int64_t{s.left} - s.right);
      const int64_t bounded = std::min<int64_t>(shift, 4 * int64_t{kMaxCoordinate});
      s.left = static_cast<int32_t>(std::clamp<int64_t>(s.left + bounded, INT32_MIN, INT32_MAX));
      s.right = static_cast<int32_t>(std::clamp<int64_t>(s.right + bounded, INT32_MIN, INT32_MAX));
    }
  }
}

// The widest source of the existing layers, named or not; a mirrored source (right before left)
// counts the same. GetHeight does the same for the height.
int32_t kvSpriteDesc::GetWidth() const {
  int32_t width = 0;
  for (const auto& layer : m_layers) {
    if (layer) width = std::max(width, std::abs(layer->source.left - layer->source.right));
  }
  return width;
}

int32_t kvSpriteDesc::GetHeight() const {
  int32_t height = 0;
  for (const auto& layer : m_layers) {
    if (layer) height = std::max(height, std::abs(layer->source.top - layer->source.bottom));
  }
  return height;
}

// The mode of layer 0 alone decides for the whole sprite. When true, Layout takes the size from
// the sources instead of the box.
bool kvSpriteDesc::HasNaturalSize() const { return m_layers[0] && m_layers[0]->Mode() == kvSpriteLayer::kModeNone; }

const kvSpriteLayer* kvSpriteDesc::FirstNamedLayer(int32_t* number) const {
  for (int32_t n = 0; n < kLayers; ++n) {
    if (m_layers[n] && !m_layers[n]->textureName.empty()) {
      if (number) *number = n;
      return m_layers[n].get();
    }
  }
  if (number) *number = -1;
  return nullptr;
}

// A missing texture name is not enough: a sprite with a frame index above 0, or one whose layout
// gave -1, does not count as empty.
bool kvSpriteDesc::IsEmpty() const {
  if (FirstNamedLayer() != nullptr) return false;
  if (m_laidOut) return m_texture != -1;
  return m_frameIndex == 0;
}

bool kvSpriteDesc::IsEmpty(const char16_t* text) const {
  if (text != nullptr && text[0] != 0) return false;
  return IsEmpty();
}

// Keeps the texture and only asks for a new layout, which reuses it if the size still fits. A
// sprite at -1 stays laid out, so draws go on skipping it.
void kvSpriteDesc::Invalidate() {
  kvLook::NoteChange();
  Unsettle();
  if (m_texture != -1) m_laidOut = false;
}

void kvSpriteDesc::Layout(kvGUIRenderer* renderer, int32_t width, int32_t height) {
  // What a draw gives may change only with the composed texture, its size or whether it is laid
  // out: a layout that keeps all of them (every refresh of an unchanged control) changes nothing.
  struct Watch {
    explicit Watch(const kvSpriteDesc& s)
        : sprite(s), texture(s.m_texture), width(s.m_width), height(s.m_height), laidOut(s.m_laidOut) {}
    // Runs on every way out of Layout, the early returns included, so a new return needs no call
    // of its own.
    ~Watch() {
      if (sprite.m_texture != texture || sprite.m_width != width || sprite.m_height != height ||
          sprite.m_laidOut != laidOut) {
        kvLook::NoteChange();
      }
    }
    const kvSpriteDesc& sprite;
    int32_t texture, width, height;
    bool laidOut;
  } const watch(*this);
  Unsettle();
  if (width < 1 || height < 1) {
    m_texture = -1;
    m_laidOut = true;
    return;
  }
  bool used = false;
  for (const auto& layer : m_layers) used = used || (layer && layer->IsUsed());
  if (!used || renderer == nullptr) {
    m_texture = -1;
    m_laidOut = true;
    return;
  }
  // Capped before the comparison with m_width and m_height, which hold capped sizes as well.
  width = std::min(width, kMaxCoordinate);
  height = std::min(height, kMaxCoordinate);
  const bool natural = HasNaturalSize();
  if (m_texture != 0) {
    // A natural texture fits any box, so only the others are compared by size. A result of -1 is
    // never reused: calling Layout directly tries again.
    if (m_texture != -1 && (natural || (width == m_width && height == m_height))) {
      m_laidOut = true;
      return;
    }
    if (m_texture != -1 && m_renderer != nullptr) m_renderer->TextureRelease(m_texture);
    m_texture = 0;
  }
  kvTextureCreator* creator = nullptr;
  if (natural) {
    // The largest width and height among the used layers: sources of 32x16 and 20x24 give 32x24.
    // If either stays 0, the size of the box is kept.
    int32_t naturalWidth = 0;
    int32_t naturalHeight = 0;
    for (const auto& layer : m_layers) {
      if (!layer || !layer->IsUsed()) continue;
      naturalWidth = std::max(naturalWidth, std::abs(layer->source.left - layer->source.right));
      naturalHeight = std::max(naturalHeight, std::abs(layer->source.top - layer->source.bottom));
    }
    if (naturalWidth > 0 && naturalHeight > 0) {
      width = naturalWidth;
      height = naturalHeight;
    }
    // The natural size is meant unscaled, so the creator is made at scale 1; the pop must follow
    // at once, as the scale is shared by all renderer users.
    kvGUIRenderer::PushScale(1.0f);
    creator = renderer->NewTextureCreator(width, height, 0);
    kvGUIRenderer::PopScale();
  } else {
    creator = renderer->NewTextureCreator(width, height, 0);
  }
  if (creator == nullptr) {
    m_texture = -1;
    m_laidOut = true;
    return;
  }
  bool added = false;
  for (int32_t n = 0; n < kLayers; ++n) {
    if (DrawLayer(*creator, m_layers[n].get(), n == 0 ? 0 : 2)) added = true;
  }
  int32_t texture = renderer->TextureCreate(creator);
  // A failed creation is noted as -1, because 0 would read as not composed yet.
  if (texture == 0) texture = -1;
  if (texture != -1 && !added) {
    renderer->TextureRelease(texture);
    texture = -1;
  }
  m_texture = texture;
  m_renderer = renderer;
  m_width = width;
  m_height = height;
  m_laidOut = true;
}

// Adds one layer to the texture being composed and tells whether it added anything. Border, tail
// and clip are tried in that order and need a source rectangle; without one the whole image is
// stretched over the texture.
bool kvSpriteDesc::DrawLayer(kvTextureCreator& creator, const kvSpriteLayer* layer, int32_t flag) const {
  if (layer == nullptr || !layer->IsUsed()) return false;
  const char16_t* name = layer->textureName.c_str();
  const int32_t W = creator.GetWidth();
  const int32_t H = creator.GetHeight();
  const kvGUIRect whole{0, 0, W, H};
  const uint32_t mode = layer->Mode();
  const bool hasSource = layer->HasSource();
  const kvGUIRect& s = layer->source;
  if ((mode & kvSpriteLayer::kModeBorder) != 0 && hasSource) {
    const int32_t T = layer->borderTop;
    const int32_t L = layer->borderLeft;
    const int32_t B = layer->borderBottom;
    const int32_t R = layer->borderRight;
    const auto image = [&](kvGUIRect dst, kvGUIRect src) { creator.AddImage(name, &dst, &src, flag); };
    // The corners are copied at their own size. With a 100x50 texture, borders of 8 and a source
    // of 0,0,32,32, the top right corner goes from 24,0,32,8 to 92,0,100,8, and the centre from
    // 8,8,24,24 to 8,8,92,42.
    image({0, 0, L, T}, {s.left, s.top, s.left + L, s.top + T});
    image({W - R, 0, W, T}, {s.right - R, s.top, s.right, s.top + T});
    image({W - R, H - B, W, H}, {s.right - R, s.bottom - B, s.right, s.bottom});
    image({0, H - B, L, H}, {s.left, s.bottom - B, s.left + L, s.bottom});
    const kvString& n = layer->textureName;
    const uint32_t f = layer->flags;
    TileLayer(creator, n, {L, T, W - R, H - B}, {s.left + L, s.top + T, s.right - R, s.bottom - B}, flag, f);
    TileLayer(creator, n, {L, 0, W - R, T}, {s.left + L, s.top, s.right - R, s.top + T}, flag, f);
    TileLayer(creator, n, {W - R, T, W, H - B}, {s.right - R, s.top + T, s.right, s.bottom - B}, flag, f);
    TileLayer(creator, n, {L, H - B, W - R, H}, {s.left + L, s.bottom - B, s.right - R, s.bottom}, flag, f);
    TileLayer(creator, n, {0, T, L, H - B}, {s.left, s.top + T, s.left + L, s.bottom - B}, flag, f);
    return true;
  }
  if ((mode & kvSpriteLayer::kModeTail) != 0 && hasSource) {
    TileLayer(creator, layer->textureName, whole, s, flag, layer->flags);
    return true;
  }
  if ((mode & kvSpriteLayer::kModeClip) != 0 && hasSource) {
    const int32_t sw = std::abs(s.left - s.right);
    const int32_t sh = std::abs(s.top - s.bottom);
    // Clip cuts a centred piece with the proportions of the texture out of the source and never
    // takes more than the texture's size. A 100x40 source for a 50x80 texture gives a scale of 0.5
    // and a piece of 25x40, starting 37 to the right of the source's left edge.
    float scale = std::min(static_cast<float>(sw) / static_cast<float>(W), static_cast<float>(sh) / static_cast<float>(H));
    scale = std::clamp(scale, 0.0f, 1.0f);
    const int32_t w = static_cast<int32_t>(scale * static_cast<float>(W));
    const int32_t h = static_cast<int32_t>(scale * static_cast<float>(H));
    // The clamps take the bounds in the order the source gives them.
    const auto clampTo = [](int32_t v, int32_t a, int32_t b) { return std::clamp(v, std::min(a, b), std::max(a, b)); };
    const int32_t x = clampTo(s.left - (w - sw) / 2, s.left, s.right);
    const int32_t y = clampTo(s.top - (h - sh) / 2, s.top, s.bottom);
    const kvGUIRect src{x, y, x + w, y + h};
    creator.AddImage(name, &whole, &src, flag);
    return true;
  }
  creator.AddImage(name, &whole, hasSource ? &s : nullptr, flag);
  return true;
}

void kvSpriteDesc::TileLayer(kvTextureCreator& creator, const kvString& name, const kvGUIRect& dst,
                             const kvGUIRect& src, int32_t flag, uint32_t layerFlags) {
  if ((layerFlags & kvSpriteLayer::kModeBorder) != 0) {
    if ((layerFlags & kvSpriteLayer::kBorderTail) != 0) {
      // Only the tail flag is passed on; with the border flag still set this call would repeat
      // itself without end.
      TileLayer(creator, name, dst, src, flag, kvSpriteLayer::kModeTail);
    } else {
      creator.AddImage(name.c_str(), &dst, &src, flag);
    }
    return;
  }
  if ((layerFlags & kvSpriteLayer::kModeTail) == 0) return;
  const int32_t dh = std::abs(dst.top - dst.bottom);
  const int32_t dw = std::abs(dst.left - dst.right);
  const int32_t sw = std::abs(src.left - src.right);
  const int32_t sh = std::abs(src.top - src.bottom);
  // A source without width or height would never cover anything: nothing to draw.
  if (dh <= 0 || sw <= 0 || sh <= 0) return;
  int32_t pieces = 0;
  // Counted in 64 bits so that the products cannot overflow near the end. A 100 wide target with a
  // 32 wide source gets pieces at 0, 32, 64 and 96.
  for (int64_t r = 0; r * sh < dh; ++r) {
    for (int64_t c = 0; c * sw < dw; ++c) {
      // Bounds the work for a tiny source on a large target; the return also keeps the log to one
      // message per call.
      if (++pieces > kMaxTiles) {
        kvLog::Error(u"%s: more than %d tiles of '%s'; the rest is left empty", u"kv::kvSpriteDesc::TileLayer",
                     kMaxTiles, name.c_str());
        return;
      }
      const int32_t top = dst.top + static_cast<int32_t>(r * sh);
      const int32_t bottom = std::min(top + sh, dst.bottom);
      const int32_t left = dst.left + static_cast<int32_t>(c * sw);
      const int32_t right = std::min(left + sw, dst.right);
      const kvGUIRect d{left, top, right, bottom};
      // The last piece of a row or column is cut, not squeezed: at 96 in the example above only 4
      // of the source's 32 are taken.
      const kvGUIRect s{src.left, src.top, src.left + (right - left), src.top + (bottom - top)};
      creator.AddImage(name.c_str(), &d, &s, flag);
    }
  }
}

void kvSpriteDesc::DrawComposing(kvGUIRenderer* renderer, const kvGUIRect* source, const kvGUIRect& rect,
                                 uint32_t colour, bool recomposeOnResize, float angle) {
  DrawLayers(renderer, source, rect, colour, recomposeOnResize, angle);
  // Whatever this draw composed, the next one may take the steady way.
  const kvSpriteLayer* back = m_layers[0].get();
  Unsettle();
  // The same conditions as at the top of DrawLayers, apart from renderer and size. Keep the two in
  // step.
  m_steady = back != nullptr && !back->textureName.empty() && m_laidOut && m_texture != -1;
  // True only when DrawLayers would neither draw nor still have to lay out a sprite that has just
  // a frame index.
  m_drawsNothing = FirstNamedLayer() == nullptr && (m_laidOut || m_frameIndex == 0);
}

void kvSpriteDesc::DrawLayers(kvGUIRenderer* renderer, const kvGUIRect* source, const kvGUIRect& rect,
                              uint32_t colour, bool recomposeOnResize, float angle) {
  static constexpr kvGUIRect kWholeSource{};
  if (const kvSpriteLayer* back = m_layers[0].get();
      back != nullptr && !back->textureName.empty() && m_laidOut && m_texture != -1 && renderer != nullptr) {
    const int64_t w = int64_t{rect.right} - rect.left;
    const int64_t h = int64_t{rect.bottom} - rect.top;
    // Mirrored rectangles give a negative size and take the longer way below, which works with
    // absolute sizes.
    if (w == m_width && h == m_height && w >= 0 && h >= 0) {
      renderer->DrawTexture(m_texture, rect, angle, source != nullptr ? *source : kWholeSource,
                            m_colour != 0xFFFFFFFFu ? m_colour : colour, 1);
      return;
    }
  }
  if (FirstNamedLayer() == nullptr) {
    // Size 0 records the sprite as laid out with -1, so this happens once and not at every draw.
    if (!m_laidOut && m_frameIndex > 0) Layout(renderer, 0, 0);
    return;
  }
  // The sprite's own colour wins over the caller's. 0xFFFFFFFF counts as none set, so a sprite
  // cannot force plain white.
  const uint32_t used = m_colour != 0xFFFFFFFFu ? m_colour : colour;
  // A composition that failed is not tried again at each draw; Clear, Assign or a direct Layout
  // starts afresh.
  if (m_texture == -1) return;
  const int64_t width = std::llabs(int64_t{rect.left} - rect.right);
  const int64_t height = std::llabs(int64_t{rect.top} - rect.bottom);
  // Capped like the sizes Layout stores, or an oversized rectangle would look resized at every
  // draw.
  const auto w = static_cast<int32_t>(std::min<int64_t>(width, kMaxCoordinate));
  const auto h = static_cast<int32_t>(std::min<int64_t>(height, kMaxCoordinate));
  // Without recomposeOnResize, or at natural size, a texture once laid out is simply drawn into
  // the new rectangle.
  if (!m_laidOut || (recomposeOnResize && (w != m_width || h != m_height) && !HasNaturalSize())) [[unlikely]] {
    Layout(renderer, w, h);
    if (m_texture == -1) return;
  }
  if (renderer == nullptr) return;
  renderer->DrawTexture(m_texture, rect, angle, source != nullptr ? *source : kWholeSource, used, 1);
}

kvFontRef::~kvFontRef() {
  if (m_id != -1 && m_renderer != nullptr) m_renderer->FontRelease(m_id);
}

// Only marks the specifier as pending (state 1); the old font stays held until Make replaces it.
void kvFontRef::SetSpecifier(const kvString& specifier) {
  kvLook::NoteChange();
  m_specifier = specifier;
  m_state = 1;
  ++m_changes;
}

// State 1 creates the font from the specifier, state 0 from an empty one, and state 2 means
// settled. Without a renderer the present id is returned and the state stays, so a later call can
// still do the work.
int32_t kvFontRef::Make(kvGUIRenderer* renderer) {
  if (renderer == nullptr && XWinServices::IsInstalled()) renderer = XWinServices::Get().GetGUIRenderer();
  if (renderer == nullptr) return m_id;
  if (m_state == 1) {
    if (m_id != -1 && m_renderer != nullptr) m_renderer->FontRelease(m_id);
    m_id = renderer->FontCreate(m_specifier);
    m_renderer = renderer;
    ++m_changes;
    kvLook::NoteChange();
    if (m_id == -1) {
      // A refused specifier is dropped and state 0 makes the next block create the fallback in
      // this same call. IsEmpty then sees no specifier either.
      m_specifier.clear();
      m_state = 0;
    } else {
      m_state = 2;
    }
  }
  if (m_state == 0) {
    if (m_id != -1 && m_renderer != nullptr) m_renderer->FontRelease(m_id);
    m_id = renderer->FontCreate(kvString());
    m_renderer = renderer;
    // Settled even if the fallback gave -1 too, so a failure is not repeated at every call;
    // SetSpecifier or Recreate opens the way again.
    m_state = 2;
    ++m_changes;
    kvLook::NoteChange();
  }
  return m_id;
}

int32_t kvFontRef::Recreate(kvGUIRenderer* renderer) {
  // Marks the unchanged specifier as pending, so that Make releases the held font and creates it
  // anew.
  m_state = 1;
  return Acquire(renderer);
}

bool kvFontRef::IsEmpty(const char16_t* text) const {
  return m_specifier.empty() && (text == nullptr || text[0] == 0);
}

}  // namespace kv
