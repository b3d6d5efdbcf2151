#include "zorez/XWin/XLabel.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XSkinManager.h"
#include "zorez/XWin/XWinLimits.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/kvEffectualRenderer.h"

namespace kv {

// Their per-frame work and their hit tests are the window's own.
namespace {
[[maybe_unused]] const bool g_plain =
    XWin::RunsAsWindow<XStaticText, XLabel, XLinkLabel>() && XWin::HitsAsWindow<XStaticText, XLabel, XLinkLabel>() &&
    XWinLua::RefreshesAs<XStaticText>(XWinLua::RefreshKind::Layout) &&
    XWinLua::RefreshesAs<XLabel, XLinkLabel>(XWinLua::RefreshKind::Label) &&
    XWin::DrawsAsRecorded<XStaticText, XLabel>();
}  // namespace

namespace {

constexpr uint32_t kUnsetColour = static_cast<uint32_t>(XWinLua::kUnset);
constexpr char16_t kEllipsis = u'\u2026';
constexpr std::u16string_view kDelimiters = u" \n\r\t-=><.,:";

bool IsDelimiter(char16_t c) { return kDelimiters.find(c) != std::u16string_view::npos; }

int32_t Span(int32_t a, int32_t b) { return static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t{a} - b), INT32_MAX)); }

// Only the arithmetic shift rounds an odd negative difference down, as the placement wants.
int32_t Half(int64_t value) { return static_cast<int32_t>(value >> 1); }

float Width(const kvGUIRectF& r) { return r.right - r.left; }
float Height(const kvGUIRectF& r) { return r.bottom - r.top; }

// The text within the toolkit's text limit: a longer one is cut there, with one record.
void BoundText(kvString& text, const char* method) {
  XWinLimits::CheckThread(method);
  const size_t limit = static_cast<size_t>(XWinLimits::Get().maxTextLength);
  if (text.size() <= limit) return;
  kvLog::Error(u"%S: a text of %d characters is cut to %d", method, static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX)),
               static_cast<int32_t>(limit));
  text.resize(limit);
}

// The largest n in [lowest, highest] for which fits(n) holds, given that it holds for every n up
// to some point and for none after it; `lowest` when it holds for none. Takes about log2 of the
// answer steps from below, so that a short answer costs short probes.
// Words up to this long are measured whole first, as most of them fit.
constexpr size_t kWholeWordProbe = 64;

template <class Fits>
size_t LastFitting(size_t lowest, size_t highest, Fits&& fits) {
  if (highest <= lowest || !fits(lowest + 1)) return lowest;
  size_t good = lowest + 1;
  size_t bad = highest + 1;
  // Doubling from below: a word wider than the label is cut after a few characters, and each
  // probe costs its length.
  for (size_t step = 1; good + step <= highest; step *= 2) {
    if (!fits(good + step)) {
      bad = good + step;
      break;
    }
    good += step;
  }
  while (bad - good > 1) {
    const size_t middle = good + (bad - good) / 2;
    if (fits(middle)) {
      good = middle;
    } else {
      bad = middle;
    }
  }
  return good;
}

}  // namespace

// ---- Word wrap ----

kvTextWrapper::kvTextWrapper(kvGUIRenderer* renderer) : m_renderer(renderer) {
  if (m_renderer == nullptr) {
    if (XWinMain* root = XWinMain::GetRoot()) m_renderer = root->GetEffectRenderer();
  }
}

kvGUIRectF kvTextWrapper::Measure(int32_t fontId, const char16_t* text) const {
  kvGUIRectF r{0, 0, 0, 0};
  if (m_renderer != nullptr) m_renderer->MeasureTextF(fontId, text, r);
  return r;
}

void kvTextWrapper::Split(const kvString& text, float maxWidth, int32_t fontId) {
  const size_t n = text.size();
  size_t b = 0;
  // Where the word that b is in ends (its run of delimiters included): the rest of a word cut
  // inside ends where the whole word did, so the run is found once per word.
  size_t end = 0;
  kvString probe;
  while (b < n) {
    if (end <= b) {
      end = b;
      while (end < n && !IsDelimiter(text[end])) ++end;
      while (end < n && IsDelimiter(text[end])) ++end;
    }
    // An over-wide word is broken inside: what is cut off starts the next word. Its longest
    // beginning that fits is searched for, not shortened a character at a time (a text without
    // spaces would be measured whole once per character per line), and a long word is searched
    // from its start rather than measured whole first. Measured widths grow with the length of a
    // beginning (no advance is negative), so the search finds what shortening finds.
    const size_t whole = end - b;
    const auto fits = [&](size_t length) {
      probe.assign(text, b, length);
      return !(Width(Measure(fontId, probe.c_str())) > maxWidth);
    };
    size_t kept = whole;
    if (whole > 1 && (whole > kWholeWordProbe || !fits(whole))) {
      kept = std::max<size_t>(LastFitting(0, whole, fits), 1);
    }
    Word word;
    word.text.assign(text, b, kept);
    b += word.text.size();
    word.endsWithSpace = word.text.back() == u' ';
    if (word.endsWithSpace) {
      while (!word.text.empty() && (word.text.back() == u' ' || word.text.back() == u'\t')) word.text.pop_back();
    }
    word.holdsLineBreak = word.text.find(u'\n') != kvString::npos;
    m_words.push_back(std::move(word));
  }
}

kvString kvTextWrapper::Wrap(const kvString& text, int32_t maxWidth, int32_t fontId, int32_t alignment) {
  m_words.clear();
  m_width = 0;
  m_height = 0;
  m_valid = true;
  if (text.empty()) return kvString();
  const float limit = static_cast<float>(maxWidth);
  Split(text, limit, fontId);

  const kvGUIRectF spaced = Measure(fontId, u"          A");
  const kvGUIRectF broken = Measure(fontId, u"\nA");
  m_spaceWidth = (Width(spaced) - Width(broken)) / 10.0f;
  const float lineHeight = Height(spaced);
  const float gap = Height(broken) - 2.0f * lineHeight;

  float x = 0.0f;
  float y = 0.0f;
  float widest = 0.0f;
  bool afterBreak = false;  // the word before held a line break
  for (Word& word : m_words) {
    const kvGUIRectF measured = Measure(fontId, word.text.c_str());
    const float w = Width(measured);
    // A word at the start of a line stays there however wide it is (only a character wider than
    // the line is): wrapping it would only leave an empty line above it.
    if ((x > 0.0f || afterBreak) && x + w > limit) {
      x = 0.0f;
      y += lineHeight + gap;
    }
    word.rect = kvGUIRectF{x, y, x + w, y + Height(measured)};
    widest = std::max(widest, x + w);
    afterBreak = word.holdsLineBreak;
    // After a line break the line is full: the next word goes below, unless it takes no room.
    x = afterBreak ? limit : x + w + (word.endsWithSpace ? m_spaceWidth : 0.0f);
  }
  m_width = static_cast<int32_t>(widest);
  m_height = static_cast<int32_t>(y + lineHeight + gap);
  return BuildText(alignment);
}

kvString kvTextWrapper::BuildText(int32_t alignment) const {
  kvString result;
  const auto indent = [&](size_t first) {
    if (alignment != kRight && alignment != kCenter) return;
    // The line's right edge is its last word's.
    size_t last = first;
    while (last + 1 < m_words.size() && m_words[last + 1].rect.top == m_words[first].rect.top) ++last;
    const float free = static_cast<float>(m_width) - m_words[last].rect.right;
    const float spaces = free / (alignment == kCenter ? 2.0f * m_spaceWidth : m_spaceWidth);
    if (spaces > 1.0f) result.append(static_cast<size_t>(spaces), u' ');
  };
  for (size_t i = 0; i < m_words.size(); ++i) {
    const Word& word = m_words[i];
    if (i == 0 || word.rect.top != m_words[i - 1].rect.top) indent(i);
    result += word.text;
    if (word.endsWithSpace) result.push_back(u' ');
    const bool last = i + 1 == m_words.size();
    if (!last && m_words[i + 1].rect.top != word.rect.top && !word.holdsLineBreak) result.push_back(u'\n');
  }
  return result;
}

// ---- Static text ----

XStaticText::XStaticText(XWin* parent, const kvString& name) : XWinLua(parent, name) {
  SetColour(kUnsetColour);
  ModifyFlags(0, kTabStop);
}

kvString XStaticText::GetClassName() const { return kvString(u"XStaticText"); }

void XStaticText::SetText(const kvString& text) {
  NoteLookChange();
  m_text = text;
  BoundText(m_text, "kv::XStaticText::SetText");
}

void XStaticText::InitValue(const char* givenKey, const variant& value) {
  // What a key sets is drawn: the window's kept draws go, and its parts' changes are its own.
  NoteLookChange();
  const kvLook::Owner owner(this);
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  if (key == "text") {
    SetText(TranslateText(value.AsNarrow()));
  } else if (key == "text_color") {
    SetColorRGB(ColourFromValue(value));
  } else if (key == "text_font") {
    m_font.SetFromLua(value);
  } else {
    XWinLua::InitValue(givenKey, value);
  }
}

void XStaticText::TakeSkinDefaults() {
  if (GetColour() == kUnsetColour) SetColour(ColourFromValue(XSkinManager::Lookup("label_text_color")) | 0xFF000000u);
  if (m_font.IsEmpty()) m_font.SetFromLua(XSkinManager::Lookup("label_text_font"));
}

void XStaticText::onGUICreate() {
  TakeSkinDefaults();
  XWinLua::onGUICreate();
}

void XStaticText::onSize() {
  m_font.Recreate();
  XWinLua::onSize();
}

void XStaticText::onDraw() {
  if (!IsCreated()) onGUICreate();
  if (kvGUIRenderer* renderer = GetRenderer(); renderer != nullptr && !m_text.empty()) {
    kvEffectualRenderer::DrawTextAtThrough(renderer, m_font.Acquire(), m_text.c_str(), m_rect.left, m_rect.top,
                                           GetColour());
  }
  XWinLua::onDraw();
}

// ---- Label ----

XLabel::XLabel(XWin* parent, const kvString& name) : XStaticText(parent, name) {}

kvString XLabel::GetClassName() const { return kvString(u"XLabel"); }

void XLabel::InitValue(const char* givenKey, const variant& value) {
  // What a key sets is drawn: the window's kept draws go, and its parts' changes are its own.
  NoteLookChange();
  const kvLook::Owner owner(this);
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  const std::string_view text(value.AsNarrow() != nullptr ? value.AsNarrow() : "");
  const auto unknown = [&] {
    kvLog::ErrorA("%s: Unknown key value %s - %s", "kv::XLabel::InitValue", givenKey, value.AsNarrow());
  };
  if (key == "layout") {
    if (text == "autosize") {
      SetBits(kAutoSize, 0xF);
    } else if (text == "autoheight") {
      SetBits(kAutoHeight, 0xF);
      SetLayoutSize(GetWidth(), 0);
    } else if (text == "fixed") {
      SetBits(kFixed, 0xF);
    } else {
      unknown();
    }
  } else if (key == "text_align") {
    if (text == "left") {
      SetBits(kAlignLeft, kHAlignMask);
    } else if (text == "right") {
      SetBits(kAlignRight, kHAlignMask);
    } else if (text == "center") {
      SetBits(kAlignCenter, kHAlignMask);
    } else {
      unknown();
    }
  } else if (key == "text_valign") {
    if (text == "top") {
      SetBits(kAlignTop, kVAlignMask);
    } else if (text == "bottom") {
      SetBits(kAlignBottom, kVAlignMask);
    } else if (text == "middle") {
      SetBits(kAlignMiddle, kVAlignMask);
    } else {
      unknown();
    }
  } else if (key == "use_ellipsis") {
    SetBits(value.AsInt() != 0 ? kUseEllipsis : 0, kUseEllipsis);
  } else if (key == "text") {
    // Laid out at creation, when the font and the rectangle are known.
    m_text = TranslateText(value.AsNarrow());
    ClearLayoutStill();
    if (IsCreated()) SetText(m_text);
  } else {
    XStaticText::InitValue(givenKey, value);
  }
}

void XLabel::SetLayout(uint32_t layout) {
  NoteLookChange();
  m_layout = layout;
  MarkNotCreated();
}

// The shown text for a rectangle width x height (wrapped, lines dropped, cut before the ellipsis)
// and its measured size.
void XLabel::MeasureShown(kvGUIRenderer* renderer, int32_t font, int32_t width, int32_t height, int32_t& tw,
                          int32_t& th) {
  const bool ellipsis = (m_layout & kUseEllipsis) != 0;
  if (ellipsis) {
    m_shown = m_text;
  } else {
    const int32_t align = (m_layout & kAlignRight) ? kvTextWrapper::kRight
                          : (m_layout & kAlignCenter) ? kvTextWrapper::kCenter
                                                      : kvTextWrapper::kLeft;
    m_shown = kvTextWrapper(renderer).Wrap(m_text, width, font, align);
  }

  if (Mode() == kFixed && renderer != nullptr) {
    // Lines that do not fit are dropped from the end; a line too wide loses characters before the
    // ellipsis one at a time. Measured one step at a time a long text would be measured whole once
    // per line or character it loses: the loop starts where it would end (SkipToFit), and only
    // checks that from there.
    SkipToFit(renderer, font, width, height, ellipsis);
    while (m_shown.size() >= 2) {
      kvGUIRectF measured{0, 0, 0, 0};
      renderer->MeasureTextF(font, m_shown.c_str(), measured);
      const size_t lastBreak = m_shown.rfind(u'\n');
      if (static_cast<float>(height) < measured.bottom - measured.top && lastBreak != kvString::npos) {
        m_shown.erase(lastBreak);
      } else if (ellipsis && static_cast<float>(width) < measured.right - measured.left) {
        if (m_shown.back() != kEllipsis) m_shown.push_back(kEllipsis);
        m_shown.erase(m_shown.size() - 2, 1);
      } else {
        break;
      }
    }
  }

  kvGUIRect measured{0, 0, 0, 0};
  if (renderer != nullptr) renderer->MeasureText(font, m_shown.c_str(), measured);
  tw = Span(measured.left, measured.right);
  th = Span(measured.top, measured.bottom);
}

void XLabel::SkipToFit(kvGUIRenderer* renderer, int32_t font, int32_t width, int32_t height, bool ellipsis) {
  kvString probe;
  const auto measure = [&](const kvString& text) {
    kvGUIRectF measured{0, 0, 0, 0};
    renderer->MeasureTextF(font, text.c_str(), measured);
    return measured;
  };
  // Dropping lines: the text up to one of its line breaks, the more lines the taller (a text of
  // fewer than 2 characters or of one line ends the dropping as well).
  std::vector<size_t> breaks;
  for (size_t at = m_shown.find(u'\n'); at != kvString::npos; at = m_shown.find(u'\n', at + 1)) breaks.push_back(at);
  if (breaks.size() > 1) {
    const auto ends = [&](size_t lines) {
      // The text's first `lines` lines: all of it, or the text before break number `lines`.
      const size_t length = lines > breaks.size() ? m_shown.size() : breaks[lines - 1];
      if (length < 2 || lines == 1) return true;
      probe.assign(m_shown, 0, length);
      return !(static_cast<float>(height) < Height(measure(probe)));
    };
    if (!ends(breaks.size() + 1)) m_shown.resize(breaks[LastFitting(1, breaks.size(), ends) - 1]);
  }
  if (!ellipsis || m_shown.size() < 2) return;
  if (!(static_cast<float>(width) < Width(measure(m_shown)))) return;
  // Cutting before the ellipsis: the first `kept` characters and the ellipsis, the more the wider.
  kvString base = m_shown;
  if (base.back() == kEllipsis) base.pop_back();
  if (base.empty()) return;
  const auto cutFits = [&](size_t kept) {
    probe.assign(base, 0, kept);
    probe.push_back(kEllipsis);
    return !(static_cast<float>(width) < Width(measure(probe)));
  };
  const size_t kept = LastFitting(0, base.size() - 1, cutFits);
  m_shown.assign(base, 0, kept);
  m_shown.push_back(kEllipsis);
}

void XLabel::SetText(const kvString& text) {
  NoteLookChange();
  const kvLook::Owner owner(this);
  // A new text, a new measuring or a new place of the text: the next refresh lays it out again.
  const bool sameText = m_text == text;
  const XRect rect = m_rect;
  const XRect textRect = m_textRect;
  const bool measured = LayOutText(text);
  if (!sameText || measured || !(m_rect == rect) || !(m_textRect == textRect)) ClearLayoutStill();
}

bool XLabel::LayOutText(const kvString& text) {
  m_text = text;
  BoundText(m_text, "kv::XLabel::SetText");
  kvGUIRenderer* renderer = GetRenderer();
  const int32_t font = m_font.Acquire();
  const int32_t width = Span(m_rect.left, m_rect.right);
  const int32_t height = Span(m_rect.top, m_rect.bottom);
  const kvGUIRenderer* measurer = renderer != nullptr ? renderer->TextMeasurer() : nullptr;
  const float scale = kvGUIRenderer::GetScale();
  const XRect from = m_rect;
  // Measuring is a function of these alone, so the same ones give the same layout: of the
  // rectangle, an autosized text depends on the corner it is measured from (measuring keeps the
  // left and top and sets the rest), a wrapped one on the width and height it is laid out in.
  // Without a renderer nothing is measured and nothing is kept.
  const XRect& was = m_measured.from;
  const bool sameRect = Mode() == kAutoSize
                            ? was.left == from.left && was.top == from.top
                            : Span(was.left, was.right) == width && Span(was.top, was.bottom) == height;
  const bool same = m_measured.valid && renderer != nullptr && sameRect && m_measured.measurer == measurer &&
                    m_measured.font == font && m_measured.fontChanges == m_font.GetChanges() &&
                    m_measured.layout == m_layout && m_measured.scale == scale && m_measured.text == m_text;
  bool measuredNow = false;
  const auto keep = [&](int32_t tw, int32_t th) {
    measuredNow = true;
    m_measured.valid = renderer != nullptr;
    if (!m_measured.valid) return;
    m_measured.text = m_text;
    m_measured.measurer = measurer;
    m_measured.font = font;
    m_measured.fontChanges = m_font.GetChanges();
    m_measured.layout = m_layout;
    m_measured.scale = scale;
    m_measured.from = from;
    m_measured.to = m_rect;
    m_measured.width = tw;
    m_measured.height = th;
  };

  if (Mode() == kAutoSize) {
    if (same) {
      m_rect.right = m_measured.to.right;
      m_rect.bottom = m_measured.to.bottom;
    } else {
      m_shown = m_text;
      if (renderer != nullptr) renderer->MeasureText(font, m_shown.c_str(), m_rect);
      keep(0, 0);
    }
    m_textRect = m_rect;
    SetLayoutSize(Span(m_rect.left, m_rect.right), Span(m_rect.top, m_rect.bottom));
    return measuredNow;
  }

  int32_t tw = m_measured.width;
  int32_t th = m_measured.height;
  if (!same) {
    MeasureShown(renderer, font, width, height, tw, th);
    keep(tw, th);
  }
  if (Mode() == kAutoHeight) XWinLua::SetSize(width, th);

  m_textRect = m_rect;
  const int32_t h = Span(m_rect.top, m_rect.bottom);
  if (m_layout & kAlignRight) {
    m_textRect.left = m_textRect.right - tw;
  } else if (m_layout & kAlignCenter) {
    const int32_t inset = Half(int64_t{width} - tw);
    m_textRect.left += inset;
    m_textRect.right -= inset;
  }
  if (m_layout & kAlignBottom) {
    m_textRect.top = m_textRect.bottom - th;
  } else if (m_layout & kAlignMiddle) {
    const int32_t inset = Half(int64_t{h} - th);
    m_textRect.top += inset;
    m_textRect.bottom -= inset;
  }
  return measuredNow;
}

void XLabel::onGUICreate() {
  const bool created = IsCreated();
  TakeSkinDefaults();
  if (Mode() == kAutoSize) {
    if (!created) SetText(m_text);
    XWinLua::onGUICreate();
  } else {
    XWinLua::onGUICreate();
    if (!created) SetText(m_text);
  }
}

void XLabel::SetSize(int32_t width, int32_t height) {
  XWinLua::SetSize(width, height);
  if (Mode() == kAutoHeight || Mode() == kFixed) SetText(m_text);
}

void XLabel::Offset(int32_t dx, int32_t dy) {
  XWinLua::Offset(dx, dy);
  m_textRect.left += dx;
  m_textRect.right += dx;
  m_textRect.top += dy;
  m_textRect.bottom += dy;
}

void XLabel::Refresh() {
  const XRect parent = ParentClientRect();
  kvGUIRenderer* renderer = GetRenderer();
  if (IsLayoutStill(parent) &&
      TextStill(renderer, renderer != nullptr ? renderer->TextMeasurer() : nullptr, kvGUIRenderer::GetScale())) {
    RefreshChildren();
    return;
  }
  // Still afterwards when neither the placement nor the text's layout changed anything.
  BeginLayoutCheck(parent);
  if (Mode() == kAutoSize) {
    SetText(m_text);
    ApplyOwnLayout();
    RefreshChildren();
  } else {
    ApplyOwnLayout();
    RefreshChildren();
    SetText(m_text);
  }
  EndLayoutCheck();
}

void XLabel::onSize() {
  m_font.Recreate();
  XWinLua::onSize();
  SetText(m_text);
  ApplyLayout(GetAlign());
}

[[gnu::always_inline]] inline void XLabel::DrawShownMade(int32_t font) {
  if (kvGUIRenderer* renderer = GetRenderer(); __builtin_expect(renderer != nullptr && !m_shown.empty(), 1)) {
    kvEffectualRenderer::DrawTextThrough(renderer, font, m_shown.c_str(), m_textRect, GetColour(), 0);
  }
}

void XLabel::onDraw() {
  // Most labels have nothing to draw before their text, in a font made before: the text is the
  // one call.
  if (__builtin_expect(IsCreated() && DrawsOnlyItself() && m_font.GetState() == 2, 1)) {
    DrawShownMade(m_font.GetId());
    return;
  }
  DrawAfterChildren();
}

void XLabel::DrawAfterChildren() {
  XWinLua::onDraw();
  // The font is made only for a text that is drawn.
  if (GetRenderer() != nullptr && !m_shown.empty()) DrawShownMade(m_font.Acquire());
}

const char16_t* XLabel::GetHint(XPoint point) {
  const char16_t* own = XWinLua::GetHint(point);
  if (own == nullptr && (m_layout & kUseEllipsis) != 0 && m_shown != m_text) return m_text.c_str();
  return own;
}

// ---- Link label ----

XLinkLabel::XLinkLabel(XWin* parent, const kvString& name) : XLabel(parent, name) {
  m_clickEvent = RegisterEvent(kvString(u"OnClick"));
  ModifyFlags(kTabStop, 0);
}

kvString XLinkLabel::GetClassName() const { return kvString(u"XLinkLabel"); }

int32_t XLinkLabel::GetEventId(const kvString& eventName) const {
  return eventName == u"OnClick" ? m_clickEvent : -1;
}

void XLinkLabel::InitValue(const char* givenKey, const variant& value) {
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  const uint32_t opaque = ColourFromValue(value) | 0xFF000000u;
  if (key == "effect_normal") {
    m_effectNormal.Parse(value.AsString());
  } else if (key == "effect_over") {
    m_effectOver.Parse(value.AsString());
  } else if (key == "text_color_over") {
    m_colourOver = opaque;
  } else if (key == "text_color_pressed") {
    m_colourPressed = opaque;
  } else if (key == "text_color_disabled") {
    m_colourDisabled = opaque;
  } else if (key == "text_color_selected") {
    m_colourSelected = opaque;
  } else {
    XLabel::InitValue(givenKey, value);
  }
}

void XLinkLabel::onGUICreate() {
  TakeSkinDefaults();
  for (uint32_t* colour : {&m_colourPressed, &m_colourOver, &m_colourSelected, &m_colourDisabled}) {
    if (*colour == kUnsetColour) *colour = GetColour();
  }
  XLabel::onGUICreate();
}

void XLinkLabel::onDraw() {
  if (!IsCreated()) onGUICreate();
  if (kvGUIRenderer* renderer = GetRenderer(); renderer != nullptr && !m_shown.empty()) {
    const int32_t font = m_font.Acquire();
    const uint32_t state = GetState();
    if (HasFlag(kDisabled)) {
      renderer->DrawText(font, m_shown.c_str(), m_textRect, m_colourDisabled, 0);
    } else if (state & kSelected) {
      renderer->DrawText(font, m_shown.c_str(), m_textRect, m_colourSelected, 0);
    } else {
      renderer->DrawText(font, m_shown.c_str(), m_textRect, GetColour(), 0);
      const bool pressed = (state & kPressed) != 0;
      if (pressed || (state & kHover) != 0 || !m_effectNormal.IsStopped()) {
        uint32_t colour = pressed ? m_colourPressed : m_colourOver;
        if (!m_effectOver.IsStopped()) m_effectOver.Apply(colour);
        if (!m_effectNormal.IsStopped()) m_effectNormal.Apply(colour);
        renderer->DrawText(font, m_shown.c_str(), m_textRect, colour, 0);
      }
    }
  }
  XWinLua::onDraw();
}

int32_t XLinkLabel::onMouseIn() {
  SetState(GetState() | kHover);
  m_effectOver.Start(&m_effectNormal);
  return 0;
}

int32_t XLinkLabel::onMouseOut() {
  SetState(GetState() & ~(kHover | kPressed));
  m_effectNormal.Start(&m_effectOver);
  return 0;
}

int32_t XLinkLabel::onLeftButtonDown(XPoint /*point*/) {
  SetState(GetState() | kPressed);
  m_effectOver.RequestStop();
  return 0;
}

int32_t XLinkLabel::onLeftButtonUp(XPoint /*point*/) {
  const bool clicked = (GetState() & kPressed) != 0 && !HasFlag(kDisabled) && !HasFlag(kMuted);
  SetState(GetState() & ~kPressed);
  if (clicked) {
    if (kvEventManager* events = kvEventManager::Instance(); events != nullptr && m_clickEvent != -1) {
      events->PostEvent(m_clickEvent, GetEventerId(), nullptr, 0);
    }
  }
  return 0;
}

}  // namespace kv
