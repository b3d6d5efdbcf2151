/*
 * Turns UTF-16 text into textured quads on a Direct3D 9 device. DrawText cuts the text to its
 * length, has Lines split it, places each line in the rectangle and hands it to DrawLine, which
 * looks up every character through FindGlyph. A character seen for the first time is rendered by
 * the face and copied by Place into the newest glyph page; later uses come from m_glyphs. Quads
 * are gathered per page in m_batches and drawn once the whole line is known, with TextStates
 * holding the device states for that time. Pages are shared between m_pages, the glyph entries and
 * the batches, so one dropped halfway through a line lives until its quads are drawn.
 */
#include "platform/D3D9/D3DXFont.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/FvfDeclaration.h"

namespace platform::d3d9 {

// A square texture and the place where its next glyph goes. Space is handed out only forwards:
// nothing inside a page is freed singly, the whole page is dropped instead.
struct Font::Page {
  std::shared_ptr<Texture> texture;
  // Shelf packing: glyphs fill rows left to right; a row is as tall as its tallest glyph.
  uint32_t cursorX = 0;
  // Top row of the shelf being filled.
  uint32_t shelfY = 0;
  // Includes the gap below the glyph, so adding it to shelfY gives the next shelf's top directly.
  uint32_t shelfHeight = 0;
};

namespace {

// Must match the member order of Font::Vertex: four position floats, the colour, then one pair of
// texture coordinates, 28 bytes in all. XyzRhw marks the positions as final screen coordinates, so
// no world, view or projection matrix touches them.
constexpr uint32_t kVertexFvf = Fvf::XyzRhw | Fvf::Diffuse | (1u << Fvf::TexCountShift);
// Texels left free around every glyph, so that no neighbour bleeds into a sample.
constexpr uint32_t kGlyphGap = 1;
constexpr uint32_t kMinPageSize = 256;
constexpr uint32_t kMaxPageSize = 2048;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point at `i`, moving `i` past it: a surrogate pair is one character; a lone surrogate
// stays what it is (the face has no glyph for it and draws its missing-glyph box).
char32_t NextCharacter(std::u16string_view text, size_t& i) {
  // Example: the units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and `i` moves by
  // two. The bounds test comes before the second read, so a high surrogate at the very end is
  // returned alone.
  const char16_t c = text[i++];
  if (IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(text[i])) {
    const char16_t low = text[i++];
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
  }
  return c;
}

// A tab counts as one space. Width and DrawLine both go through here, so the measured and the
// drawn advance of a line agree.
char32_t Printed(char32_t c) { return c == u'\t' ? u' ' : c; }

// The device states one line's batch uses; each is put back as it was after the line, so callers
// that cache device states (the renderer's state manager) stay right.
struct StateValue {
  // Selects which device call Get and Set use; `index` is ignored for Render.
  enum Kind : uint8_t { Render, Stage, Sampler } kind;
  uint32_t index;  // the stage or sampler
  uint32_t type;
  uint32_t value;
};
constexpr uint32_t kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6, kBlendOpAdd = 1, kCullNone = 1, kFillSolid = 3;
constexpr uint32_t kOpDisable = 1, kOpModulate = 4, kArgDiffuse = 0, kArgTexture = 2, kFilterPoint = 1,
                   kFilterNone = 0, kAddressClamp = 3;
// Stage 0 multiplies texel by vertex colour. Page texels are white, so the colour is the text
// colour unchanged and the alpha is coverage times the text's alpha: coverage 128 under an opaque
// colour blends at about half. Stage 1 is disabled to end the texture cascade after stage 0.
// Culling is off, so the winding of the quads does not matter, and point filtering copies texels
// unsmoothed.
constexpr std::array<StateValue, 27> kTextStates = {{
    {StateValue::Render, 0, RenderState::AlphaBlendEnable, 1},
    {StateValue::Render, 0, RenderState::SrcBlend, kBlendSrcAlpha},
    {StateValue::Render, 0, RenderState::DestBlend, kBlendInvSrcAlpha},
    {StateValue::Render, 0, RenderState::BlendOp, kBlendOpAdd},
    {StateValue::Render, 0, RenderState::SeparateAlphaBlendEnable, 0},
    {StateValue::Render, 0, RenderState::AlphaTestEnable, 0},
    {StateValue::Render, 0, RenderState::ZEnable, 0},
    {StateValue::Render, 0, RenderState::ZWriteEnable, 0},
    {StateValue::Render, 0, RenderState::StencilEnable, 0},
    {StateValue::Render, 0, RenderState::CullMode, kCullNone},
    {StateValue::Render, 0, RenderState::FillMode, kFillSolid},
    {StateValue::Render, 0, RenderState::Lighting, 0},
    {StateValue::Render, 0, RenderState::FogEnable, 0},
    {StateValue::Render, 0, RenderState::ColorWriteEnable, 0xF},
    {StateValue::Render, 0, RenderState::SrgbWriteEnable, 0},
    {StateValue::Stage, 0, StageState::ColorOp, kOpModulate},
    {StateValue::Stage, 0, StageState::ColorArg1, kArgTexture},
    {StateValue::Stage, 0, StageState::ColorArg2, kArgDiffuse},
    {StateValue::Stage, 0, StageState::AlphaOp, kOpModulate},
    {StateValue::Stage, 0, StageState::AlphaArg1, kArgTexture},
    {StateValue::Stage, 0, StageState::AlphaArg2, kArgDiffuse},
    {StateValue::Stage, 0, StageState::TexCoordIndex, 0},
    {StateValue::Stage, 0, StageState::TextureTransformFlags, 0},
    {StateValue::Stage, 1, StageState::ColorOp, kOpDisable},
    {StateValue::Sampler, 0, SamplerState::MagFilter, kFilterPoint},
    {StateValue::Sampler, 0, SamplerState::MinFilter, kFilterPoint},
    {StateValue::Sampler, 0, SamplerState::MipFilter, kFilterNone},
}};
// Handled like kTextStates but saved in its own array. Whatever is added to either table is saved
// and restored without further code, provided its array size is raised too.
constexpr std::array<StateValue, 3> kTextSamplerAddress = {{
    {StateValue::Sampler, 0, SamplerState::AddressU, kAddressClamp},
    {StateValue::Sampler, 0, SamplerState::AddressV, kAddressClamp},
    {StateValue::Sampler, 0, SamplerState::SrgbTexture, 0},
}};

// The return after the switch is reached only by a kind outside the three enumerators.
uint32_t Get(const DeviceCore& device, const StateValue& s) {
  switch (s.kind) {
    case StateValue::Render: return device.GetRenderState(s.type);
    case StateValue::Stage: return device.GetTextureStageState(s.index, s.type);
    case StateValue::Sampler: return device.GetSamplerState(s.index, s.type);
  }
  return 0;
}

void Set(DeviceCore& device, const StateValue& s, uint32_t value) {
  switch (s.kind) {
    case StateValue::Render: device.SetRenderState(s.type, value); break;
    case StateValue::Stage: device.SetTextureStageState(s.index, s.type, value); break;
    case StateValue::Sampler: device.SetSamplerState(s.index, s.type, value); break;
  }
}

// Sets the text states for the scope and puts the previous ones back at its end.
class TextStates {
 public:
  // The initialiser list reads the bindings before the body changes anything, which the restore
  // depends on. Texture 0 is saved here although DrawLine is what replaces it. A state is written
  // only when it differs from the wanted value, so text drawn under matching states causes few
  // device calls.
  explicit TextStates(DeviceCore& device)
      : m_device(device),
        m_texture(device.GetTexture(0)),
        m_fvf(device.GetFVF()),
        m_declaration(device.GetVertexDeclaration()),
        m_vertexShader(device.GetVertexShader()),
        m_pixelShader(device.GetPixelShader()) {
    for (size_t i = 0; i < kTextStates.size(); ++i) {
      m_saved[i] = Get(device, kTextStates[i]);
      if (m_saved[i] != kTextStates[i].value) Set(device, kTextStates[i], kTextStates[i].value);
    }
    for (size_t i = 0; i < kTextSamplerAddress.size(); ++i) {
      m_savedAddress[i] = Get(device, kTextSamplerAddress[i]);
      if (m_savedAddress[i] != kTextSamplerAddress[i].value) Set(device, kTextSamplerAddress[i], kTextSamplerAddress[i].value);
    }
    // With a shader bound the fixed-function stages and the pre-transformed vertex format would
    // not be what processes the quads, so both shaders are unbound first.
    if (m_vertexShader) device.SetVertexShader(nullptr);
    if (m_pixelShader) device.SetPixelShader(nullptr);
    device.SetFVF(kVertexFvf);
  }
  // Uses the same comparison as the constructor, so exactly the states that were changed are
  // written back. This relies on nobody changing the listed states between construction and
  // destruction.
  ~TextStates() {
    for (size_t i = 0; i < kTextStates.size(); ++i) {
      if (m_saved[i] != kTextStates[i].value) Set(m_device, kTextStates[i], m_saved[i]);
    }
    for (size_t i = 0; i < kTextSamplerAddress.size(); ++i) {
      if (m_savedAddress[i] != kTextSamplerAddress[i].value) Set(m_device, kTextSamplerAddress[i], m_savedAddress[i]);
    }
    if (m_vertexShader) m_device.SetVertexShader(m_vertexShader);
    if (m_pixelShader) m_device.SetPixelShader(m_pixelShader);
    // In Direct3D 9 the FVF and the vertex declaration replace each other, so only one is put
    // back: the declaration if there was one, otherwise the FVF code.
    if (m_declaration) m_device.SetVertexDeclaration(m_declaration);
    else m_device.SetFVF(m_fvf);
    m_device.SetTexture(0, m_texture);
  }
  TextStates(const TextStates&) = delete;
  TextStates& operator=(const TextStates&) = delete;

 private:
  DeviceCore& m_device;
  std::shared_ptr<BaseTexture> m_texture;
  uint32_t m_fvf;
  std::shared_ptr<VertexDeclaration> m_declaration;
  std::shared_ptr<VertexShader> m_vertexShader;
  std::shared_ptr<PixelShader> m_pixelShader;
  // The value found for the table entry at the same position, whether or not it had to be changed.
  std::array<uint32_t, kTextStates.size()> m_saved{};
  std::array<uint32_t, kTextSamplerAddress.size()> m_savedAddress{};
};

uint32_t PageSizeFor(const DeviceCore& device, int32_t lineHeight) {
  // Room for a few rows of the font's tallest glyphs; big sizes get big pages, within the device.
  uint32_t size = kMinPageSize;
  // Raising the height to at least 1 before the cast keeps a negative value from becoming a huge
  // unsigned one. A line height of 100 wants 400 texels and gets a 512 page; a height of 1024
  // wants 4096 and stops at 2048.
  const uint32_t wanted = 4 * static_cast<uint32_t>(std::max(lineHeight, 1));
  while (size < wanted && size < kMaxPageSize) size *= 2;
  // A reported limit of 0 is taken as no limit.
  const uint32_t deviceMax = device.GetDeviceCaps().maxTextureWidth;
  if (deviceMax != 0) size = std::min(size, deviceMax);
  return size;
}

}  // namespace

// The page size is computed from m_face after `face` has been moved into it, which works because
// m_face is declared before m_pageSize; keep that order in the class. `face` must not be null.
Font::Font(DeviceCore& device, const FontDesc& desc, std::unique_ptr<FontFace> face)
    : m_device(device), m_desc(desc), m_face(std::move(face)), m_pageSize(PageSizeFor(device, m_face->LineHeight())) {}

Font::~Font() = default;

// Sums advances only, so a glyph whose picture reaches past its advance does not widen the line.
int32_t Font::Width(std::u16string_view text) {
  int32_t width = 0;
  for (size_t i = 0; i < text.size();) width += m_face->Advance(Printed(NextCharacter(text, i)));
  return width;
}

// Always returns at least one line, and a text ending in a line break yields a final empty one,
// which DrawText counts in the height. With SingleLine each break unit becomes a space and
// WordBreak has no effect.
std::vector<std::u16string> Font::Lines(std::u16string_view text, uint32_t format, int32_t width) {
  std::vector<std::u16string> lines;
  const bool single = (format & TextFormat::SingleLine) != 0;
  std::u16string current;
  const auto flush = [&] {
    lines.push_back(current);
    current.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (!single && (c == u'\n' || c == u'\r')) {
      // A carriage return followed by a line feed is one break, not two.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      flush();
      continue;
    }
    current.push_back(single && (c == u'\n' || c == u'\r') ? u' ' : c);
    // The whole pending line is measured again after each added unit, so the cost grows with the
    // square of the line's length. With an advance of 8 and a width of 48, "one tw" just fits; the
    // next "o" makes 56, the space at index 3 is found, "one" is emitted and "two" carries on as
    // the pending line.
    if ((format & TextFormat::WordBreak) != 0 && !single && Width(current) > width) {
      // Break at the last space that keeps the line inside; a word wider than the line stays whole.
      const size_t space = current.find_last_of(u' ', current.size() - 1);
      // A space at index 0 is no break point, since breaking there would emit an empty line. The
      // space broken at belongs to neither line.
      if (space != std::u16string::npos && space > 0) {
        std::u16string rest = current.substr(space + 1);
        current.resize(space);
        flush();
        current = std::move(rest);
      }
    }
  }
  flush();
  return lines;
}

// Reserves a cell in the newest page, fills in `glyph` and uploads the coverage. Returns false
// when the glyph cannot fit any page, or a page cannot be made or locked; `glyph` may then be
// partly filled and must not be stored.
bool Font::Place(const GlyphImage& image, Glyph& glyph) {
  const uint32_t w = image.width + kGlyphGap, h = image.height + kGlyphGap;
  if (w > m_pageSize || h > m_pageSize) {
    LogOnce("glyph larger than its page", "ID3DXFont::DrawText", "a glyph is larger than a glyph page and is not drawn");
    return false;
  }
  Page* page = m_pages.empty() ? nullptr : m_pages.back().get();
  // Starts a new shelf below the current one. On a 256 page, glyphs of 20 x 30 take cells of 21 x
  // 31: twelve end at 252, and the thirteenth would reach 273, so it goes to x 0, 31 rows further
  // down.
  if (page != nullptr && page->cursorX + w > m_pageSize) {
    page->shelfY += page->shelfHeight;
    page->cursorX = 0;
    page->shelfHeight = 0;
  }
  // Only the newest page is ever filled; room left in older ones stays unused.
  if (page == nullptr || page->shelfY + h > m_pageSize) {
    if (m_pages.size() >= kMaxGlyphPages) {
      // The oldest page goes, and with it the glyphs it holds; a line being drawn keeps its own
      // reference until its batch is drawn.
      const std::shared_ptr<Page> oldest = m_pages.front();
      m_pages.pop_front();
      // Entries must go together with their page, otherwise m_glyphs would keep the page alive and
      // the page limit would not bound memory. This also ends any Glyph pointer into the dropped
      // page that FindGlyph returned earlier.
      std::erase_if(m_glyphs, [&](const auto& entry) { return entry.second.page == oldest; });
    }
    auto made = std::make_shared<Page>();
    if (Failed(m_device.CreateTexture(m_pageSize, m_pageSize, 1, 0, Format::A8R8G8B8, Pool::Managed, made->texture))) {
      LogOnce("glyph page", "ID3DXFont::DrawText", "a glyph page could not be made; text is not drawn");
      return false;
    }
    m_pages.push_back(std::move(made));
    page = m_pages.back().get();
  }
  glyph.page = m_pages.back();
  glyph.x = page->cursorX;
  glyph.y = page->shelfY;
  glyph.width = image.width;
  glyph.height = image.height;
  glyph.left = image.left;
  glyph.top = image.top;
  // The cell is taken before the upload, so a failed lock leaves it empty and a later try uses
  // another one.
  page->cursorX += w;
  page->shelfHeight = std::max(page->shelfHeight, h);

  // Only the glyph's own texels are locked; locked.bits then points at the first of them, so rows
  // and columns below count from 0.
  const Rect area{static_cast<int32_t>(glyph.x), static_cast<int32_t>(glyph.y),
                  static_cast<int32_t>(glyph.x + image.width), static_cast<int32_t>(glyph.y + image.height)};
  LockedRect locked;
  if (Failed(page->texture->LockRect(0, locked, &area, 0))) return false;
  for (uint32_t row = 0; row < image.height; ++row) {
    // Rows are stepped by the pitch, which may be larger than four bytes per texel times the
    // width.
    auto* out = static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(row) * static_cast<uint32_t>(locked.pitch);
    const uint8_t* in = image.coverage.data() + static_cast<size_t>(row) * image.width;
    for (uint32_t column = 0; column < image.width; ++column) {
      // A8R8G8B8 keeps alpha in the top byte: coverage 0x80 becomes 0x80FFFFFF. Even uncovered
      // texels are white, so only alpha shapes the glyph.
      const uint32_t texel = static_cast<uint32_t>(in[column]) << 24 | 0x00FFFFFFu;
      std::memcpy(out + static_cast<size_t>(column) * 4, &texel, 4);
    }
  }
  page->texture->UnlockRect(0);
  ++m_glyphsRendered;
  return true;
}

// Returns null when the glyph could not be placed, or an entry whose page is null when there is
// nothing to draw. Such empty entries are stored too, so a space is rendered only once. The
// pointer survives growth of the map but not the dropping of its page, so use it before the next
// call.
const Font::Glyph* Font::FindGlyph(char32_t character) {
  if (const auto found = m_glyphs.find(character); found != m_glyphs.end()) return &found->second;
  GlyphImage image;
  Glyph glyph;
  // An image whose coverage size does not equal width times height is treated as blank, as Place
  // reads exactly that many bytes.
  if (m_face->Render(character, image) && image.width > 0 && image.height > 0 &&
      image.coverage.size() == static_cast<size_t>(image.width) * image.height) {
    if (!Place(image, glyph)) return nullptr;  // not kept: tried again on the next use
  }
  return &m_glyphs.emplace(character, std::move(glyph)).first->second;
}

// `x` and `y` are the line's top left corner in pixels; a null `clip` draws everything. All glyphs
// are placed before the first draw, so page uploads do not fall between the batches.
void Font::DrawLine(std::u16string_view line, int32_t x, int32_t y, const Rect* clip, Color color) {
  // Empties the vertex lists but keeps their memory and pages for this line.
  for (auto& batch : m_batches) batch.second.clear();
  int32_t pen = x;
  for (size_t i = 0; i < line.size();) {
    const char32_t character = Printed(NextCharacter(line, i));
    const int32_t advance = m_face->Advance(character);
    const Glyph* glyph = FindGlyph(character);
    if (glyph != nullptr && glyph->page) {
      // Whole pixels: the quad covers pixels [left, right) x [top, bottom), each texel sampled at
      // its centre (Direct3D 9 puts pixel centres on whole coordinates).
      int32_t left = pen + glyph->left, top = y + glyph->top;
      int32_t right = left + static_cast<int32_t>(glyph->width), bottom = top + static_cast<int32_t>(glyph->height);
      int32_t u0 = static_cast<int32_t>(glyph->x), v0 = static_cast<int32_t>(glyph->y);
      if (clip != nullptr) {
        // Cropping the quad moves its texture origin by the same amount: a glyph at left 10 with a
        // clip at 14 loses four columns, so u0 grows by 4. A glyph wholly outside ends with right
        // <= left or bottom <= top and adds no quad.
        const int32_t cl = std::max(left, clip->left), ct = std::max(top, clip->top);
        const int32_t cr = std::min(right, clip->right), cb = std::min(bottom, clip->bottom);
        u0 += cl - left;
        v0 += ct - top;
        left = cl;
        top = ct;
        right = cr;
        bottom = cb;
      }
      if (right > left && bottom > top) {
        // Batches are compared by page identity; there are few pages, so a linear search does.
        auto batch = std::find_if(m_batches.begin(), m_batches.end(), [&](const auto& b) { return b.first == glyph->page; });
        if (batch == m_batches.end()) {
          m_batches.emplace_back(glyph->page, std::vector<Vertex>{});
          batch = m_batches.end() - 1;
        }
        const float size = static_cast<float>(m_pageSize);
        // Glyph texels on the target's pixels: where pixel centres sit on whole coordinates the
        // quad moves half a pixel up and left; where they sit on halves it stays.
        const float shift = m_device.Conventions().halfPixelOffset ? 0.5f : 0.0f;
        const float l = static_cast<float>(left) - shift, t = static_cast<float>(top) - shift;
        const float r = static_cast<float>(right) - shift, b = static_cast<float>(bottom) - shift;
        // Texel 64 on a 256 page gives 0.25. The width and height after clipping set the far edge,
        // so texels and pixels stay one to one.
        const float ul = static_cast<float>(u0) / size, vt = static_cast<float>(v0) / size;
        const float ur = static_cast<float>(u0 + (right - left)) / size, vb = static_cast<float>(v0 + (bottom - top)) / size;
        // Two triangles sharing the edge from top right to bottom left; six vertices, as the batch
        // is a triangle list without indices.
        const Vertex corners[6] = {{l, t, 0.0f, 1.0f, color, ul, vt}, {r, t, 0.0f, 1.0f, color, ur, vt},
                                   {l, b, 0.0f, 1.0f, color, ul, vb}, {l, b, 0.0f, 1.0f, color, ul, vb},
                                   {r, t, 0.0f, 1.0f, color, ur, vt}, {r, b, 0.0f, 1.0f, color, ur, vb}};
        batch->second.insert(batch->second.end(), std::begin(corners), std::end(corners));
      }
    }
    // The pen moves even when the glyph is blank, clipped or could not be placed, so the rest of
    // the line keeps its position.
    pen += advance;
  }
  // A line with nothing visible returns before any device state is touched.
  bool any = false;
  for (const auto& batch : m_batches) any = any || !batch.second.empty();
  if (!any) return;
  // Lives to the end of the function, so the states are restored after the last batch.
  TextStates states(m_device);
  for (const auto& [page, vertices] : m_batches) {
    if (vertices.empty()) continue;
    m_device.SetTexture(0, page->texture);
    m_device.DrawPrimitiveUP(PrimitiveType::TriangleList, static_cast<uint32_t>(vertices.size() / 3), vertices.data(),
                             sizeof(Vertex));
  }
  // Pages dropped since the last line go with their last batch.
  std::erase_if(m_batches, [&](const auto& b) {
    return std::find(m_pages.begin(), m_pages.end(), b.first) == m_pages.end();
  });
}

// A count beyond the text is cut to its length; any negative count stops at the first 0 unit. An
// empty text leaves `rect` untouched, even with CalcRect.
int32_t Font::DrawText(std::u16string_view text, int32_t count, Rect& rect, uint32_t format, Color color) {
  if (count >= 0) {
    text = text.substr(0, std::min<size_t>(static_cast<size_t>(count), text.size()));
  } else if (const size_t end = text.find(u'\0'); end != std::u16string_view::npos) {
    text = text.substr(0, end);
  }
  if (text.empty()) return 0;
  const int32_t width = rect.right - rect.left;
  const std::vector<std::u16string> lines = Lines(text, format, width);
  const int32_t lineHeight = m_face->LineHeight();
  const int32_t height = lineHeight * static_cast<int32_t>(lines.size());
  int32_t widest = 0;
  for (const auto& line : lines) widest = std::max(widest, Width(line));
  if ((format & TextFormat::CalcRect) != 0) {
    rect.right = rect.left + widest;
    rect.bottom = rect.top + height;
    return height;
  }
  // Holds a copy of `rect`, which also serves as the clip rectangle, so it is moved into m_draws
  // only after the lines are drawn.
  DrawnText drawn{std::u16string(text), rect, format, color, {}};
  int32_t top = rect.top;
  // Vertical placement applies to single lines, as the format flags define it.
  if ((format & TextFormat::SingleLine) != 0) {
    // Bottom wins over VCenter. For a rectangle from 10 to 50 and a line height of 20, Bottom
    // gives 30 and VCenter 10 + (40 - 20) / 2 = 20. A line taller than the rectangle starts above
    // it.
    if ((format & TextFormat::Bottom) != 0) top = rect.bottom - height;
    else if ((format & TextFormat::VCenter) != 0) top = rect.top + (rect.bottom - rect.top - height) / 2;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const int32_t lineWidth = Width(lines[i]);
    int32_t x = rect.left;
    // Each line is aligned by its own width, and Right wins over Center: a 40 wide line centred in
    // 0 to 100 starts at 30.
    if ((format & TextFormat::Right) != 0) x = rect.right - lineWidth;
    else if ((format & TextFormat::Center) != 0) x = rect.left + (width - lineWidth) / 2;
    drawn.lines.push_back(DrawnLine{lines[i], x, top + lineHeight * static_cast<int32_t>(i), lineWidth});
  }
  if (m_device.InScene()) {
    const Rect* clip = (format & TextFormat::NoClip) != 0 ? nullptr : &drawn.rect;
    for (const DrawnLine& line : drawn.lines) DrawLine(line.text, line.x, line.y, clip, color);
  } else {
    LogOnce("text outside a scene", "ID3DXFont::DrawText", "text drawn outside BeginScene and EndScene is not drawn");
  }
  // Trimming before the push keeps the list within its limit; dropping half at once makes the
  // costly shift of a vector's front rare.
  if (m_draws.size() >= kMaxDrawRecords) m_draws.erase(m_draws.begin(), m_draws.begin() + kMaxDrawRecords / 2);
  m_draws.push_back(std::move(drawn));
  return height;
}

// `font` is cleared first, so after any failure the caller holds null rather than an earlier font.
Result CreateFontIndirect(DeviceCore& device, const FontDesc& desc, std::shared_ptr<Font>& font) {
  font.reset();
  if (desc.faceName.size() > 31) {
    LogError("CreateFontIndirect", "a face name has at most 31 characters");
    return Result::InvalidCall;
  }
  auto face = OpenFontFace(desc);
  if (!face) {
    LogError("CreateFontIndirect", "no face could be opened");
    return Result::NotAvailable;
  }
  font = std::make_shared<Font>(device, desc, std::move(face));
  return Result::Ok;
}

}  // namespace platform::d3d9
