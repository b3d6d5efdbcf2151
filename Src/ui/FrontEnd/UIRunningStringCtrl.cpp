/*
 * Scrolls a text file of credits through a window, line by line. InitValue collects the styles,
 * speed and file name; creation then reads the file, and each line becomes a rectangle stacked
 * under the one before, starting at the window's bottom edge. onDraw turns elapsed time into whole
 * pixels and moves all rectangles, and ScrollBy brings the text round again when it has left the
 * window. Lines hold font ids and absolute positions, so a change of scale or window size must
 * update them before they are drawn.
 */
#include "ui/FrontEnd/UIRunningStringCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/Localization/Localization.h"
#include "platform/Input/KeyCodes.h"
#include "ui/Screens/UIAppMain.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/ResourceFiles.h"
#include "zorez/Text/CodePage.h"
#include "zorez/Text/kvVariant.h"
#include "zorez/XWin/XWinServices.h"

namespace {

using kv::kvString;

constexpr std::u16string_view kBlanks = u" \t\n\r";
constexpr uint32_t kMaxFileBytes = 4u << 20;
// Text drawing: clipped to the rectangle, top-aligned, or as one line against the bottom edge.
constexpr uint32_t kTopAligned = 0x0;
constexpr uint32_t kBottomAligned = 0x8 | 0x20;
constexpr float kScaleTolerance = 1.1920929e-7f;

kvString Trimmed(std::u16string_view text) { return kvString(std::u16string(text)).Trim(kBlanks); }

// An integer of a style's value: decimal, or hexadecimal after "0x"; 0 for none.
int64_t Integer(const kvString& text) {
  const std::string narrow = text.ToUtf8();
  // Base 0 lets the text choose its base: "255" and "0xFF" give the same value, while a leading
  // zero means octal, so "010" gives 8.
  return std::strtoll(narrow.c_str(), nullptr, 0);
}

// The decimal number the text begins with (an optional sign, then digits), its size saturated
// far beyond any spacer; 0 for none.
int64_t LeadingDecimal(std::u16string_view text) {
  constexpr int64_t kSaturated = 1000000000000;
  size_t at = 0;
  const bool negative = !text.empty() && text[0] == u'-';
  if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) ++at;
  int64_t value = 0;
  // Saturating after each digit keeps the next multiplication by ten far inside 64 bits, however
  // long the number is.
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
    value = std::min<int64_t>(value * 10 + (text[at] - u'0'), kSaturated);
  return negative ? -value : value;
}

float Now() { return kv::XWinServices::Get().GetTimeSeconds(true); }

}  // namespace

UIRunningStringCtrl::UIRunningStringCtrl(kv::XWin* parent, const kvString& name)
    : UICommon(parent != nullptr ? parent : UIAppMain::Get(), name) {}

// Splits the text at commas and semicolons into "key: value" items. Colour, alpha and prefix are
// taken here; the other items are joined again, untouched, into the font's specifier. The style is
// changed in place, so what the text does not name keeps its former value.
void UIRunningStringCtrl::ParseStyle(const kvString& text, Style& style, kvString& prefix) {
  prefix.clear();
  kvString specifier;
  kvString item;
  size_t position = 0;
  for (text.Tokenize(item, u",;", position); !item.empty(); text.Tokenize(item, u",;", position)) {
    item.Trim(kBlanks);
    if (item.empty()) continue;
    const size_t keyStart = item.find_first_not_of(u": ");
    if (keyStart == kvString::npos) continue;
    const size_t keyEnd = item.find_first_of(u": ", keyStart);
    kvString key = Trimmed(std::u16string_view(item).substr(keyStart, keyEnd == kvString::npos ? kvString::npos : keyEnd - keyStart));
    key.MakeLower();
    kvString value;
    if (keyEnd != kvString::npos) {
      const size_t valueStart = item.find_first_not_of(u':', keyEnd + 1);
      if (valueStart != kvString::npos) {
        const size_t valueEnd = item.find(u':', valueStart);
        value = Trimmed(std::u16string_view(item).substr(valueStart, valueEnd == kvString::npos ? kvString::npos : valueEnd - valueStart));
      }
    }
    if (key == u"text_color") {
      // Colour and alpha replace separate bits, so their order does not matter: 0xFF112233 with a
      // text_alpha of 128 becomes 0x80112233. An alpha above 255 loses its higher bits in the
      // shift.
      style.colour = (style.colour & 0xFF000000u) | (static_cast<uint32_t>(Integer(value)) & 0x00FFFFFFu);
    } else if (key == u"text_alpha") {
      style.colour = (style.colour & 0x00FFFFFFu) | (static_cast<uint32_t>(Integer(value)) << 24);
    } else if (key == u"prefix") {
      prefix = value;
    } else {
      if (!specifier.empty()) specifier += u",";
      specifier += item;
    }
  }
  // A text with colours alone leaves the font as it was.
  if (!specifier.empty()) style.font.SetSpecifier(specifier);
}

void UIRunningStringCtrl::AddStyle(Styles& styles, const kvString& text) {
  // Each style has its own heap object, so the raw pointers that ReadCredits hands out do not
  // depend on where the container keeps its entries.
  auto style = std::make_unique<Style>();
  kvString prefix;
  ParseStyle(text, *style, prefix);
  // The first definition of a prefix wins; a style without one cannot be chosen.
  if (!prefix.empty()) styles.try_emplace(std::u16string(prefix), std::move(style));
}

// Clamping comes before the narrowing to 32 bits, so a huge number gives kMaxSpacer; "-5" and a
// text without digits give 0.
int32_t UIRunningStringCtrl::SpacerHeight(std::u16string_view digits) {
  return static_cast<int32_t>(std::clamp<int64_t>(LeadingDecimal(digits), 0, kMaxSpacer));
}

void UIRunningStringCtrl::InitValue(const char* givenKey, const kv::variant& value) {
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  // Any key that begins with "style" adds one, so a script can number its keys; "default_style"
  // does not match here.
  if (key.substr(0, 5) == "style") {
    AddStyle(m_styles, value.AsString());
  } else if (key == "default_style") {
    kvString ignored;
    ParseStyle(value.AsString(), m_defaultStyle, ignored);
  } else if (key == "text_speed") {
    // Kept apart from m_speed, which the wheel and keys change, so that Restart can return to it.
    m_textSpeed = static_cast<int32_t>(value.AsInt());
    SetSpeed(m_textSpeed);
  } else if (key == "source_file") {
    m_sourceFile = value.AsString();
  } else {
    UICommon::InitValue(givenKey, value);
  }
}

const UIRunningStringCtrl::Style* UIRunningStringCtrl::FindStyle(const kvString& prefix) const {
  const auto found = m_styles.find(std::u16string(prefix));
  return found != m_styles.end() ? found->second.get() : nullptr;
}

void UIRunningStringCtrl::onGUICreate() {
  UICommon::onGUICreate();
  ModifyFlags(kTabStop, 0);
  // The speed, pause and page keys come through onKeyDown, hence the focus.
  SetFocus();
  // The styles and file name must be set by now: lines are matched against the styles and measured
  // with their fonts during the load.
  LoadFile();
}

void UIRunningStringCtrl::Measure(Line& line, int32_t top) const {
  if (line.fontId == kSpacer) {
    const int32_t height = SpacerHeight(line.text);
    line.rect = kv::kvGUIRect{0, top, 0, top + height};
    return;
  }
  kv::kvGUIRect measured;
  // An empty line is measured with a sample word, so it still takes up the height of a line.
  if (kv::kvGUIRenderer* renderer = GetRenderer())
    renderer->MeasureText(line.fontId, line.text.empty() ? u"Test" : line.text.c_str(), measured);
  const int32_t width = measured.right - measured.left;
  const int32_t height = measured.bottom - measured.top;
  const kv::kvGUIRect& area = m_rect;
  // Centres the line: in a window from 100 to 500, a text 120 wide that measures from 0 gets 100 +
  // (400 - 120) / 2 = 240 as its left edge.
  line.rect.left = measured.left + area.left + (area.right - area.left - width) / 2;
  line.rect.right = line.rect.left + width;
  line.rect.top = top;
  line.rect.bottom = top + height;
}

void UIRunningStringCtrl::AddLine(const kvString& text, Style* style) {
  Line line;
  // A null style marks a spacer. Its fontId is not set here, so a new Line must start out with
  // kSpacer for Measure to read the text as a height.
  if (style == nullptr) {
    line.text = text;  // a spacer's digits
  } else {
    line.text = app::LocalizeIfKey(text);
    line.colour = style->colour;
    line.fontId = style->font.Acquire();
    m_layoutRect = m_rect;
  }
  // The first line starts at the window's bottom edge, just out of sight, and each later one where
  // the last ends.
  Measure(line, m_lines.empty() ? m_rect.bottom : m_lines.back().rect.bottom);
  m_lines.push_back(std::move(line));
}

// Turns the file's bytes into lines with a style, a spacer mark or neither, without touching the
// control. The style pointers in the result point into the given styles, which must outlive it.
bool UIRunningStringCtrl::ReadCredits(std::string_view bytes, const Styles& styles, const kvString& file,
                                      std::vector<ReadLine>& lines) {
  lines.clear();
  if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
    kv::kvLog::Error(u"UIRunningStringCtrl::ReadCredits: '%s' holds a NUL byte at offset %d: it is no text in the code page, and no credits are shown",
                     file.c_str(), static_cast<int32_t>(std::min<size_t>(nul, INT32_MAX)));
    return false;
  }
  const kvString text(kv::NarrowToWide(bytes));
  kvString raw;
  size_t position = 0;
  for (text.Tokenize(raw, u"\r\n", position); !raw.empty(); text.Tokenize(raw, u"\r\n", position)) {
    const kvString line = Trimmed(raw);
    // A line of blanks is as empty as an empty one: gaps come from spacers only.
    if (line.empty()) continue;
    ReadLine read;
    size_t prefixLength = 0;
    // The first match in the container's order wins, which matters when one prefix begins another.
    // Styles are tried before the spacer mark, so a prefix such as "_sub" can exist; without that
    // style, "_subtitle" would be read as a spacer of height 0.
    for (const auto& [prefix, style] : styles) {
      if (std::u16string_view(line).starts_with(prefix)) {
        read.style = style.get();
        prefixLength = prefix.size();
        break;
      }
    }
    if (read.style != nullptr) {
      read.text = Trimmed(std::u16string_view(line).substr(prefixLength));
    } else if (std::u16string_view(line).starts_with(u"_s")) {
      read.spacer = true;
      read.text = Trimmed(std::u16string_view(line).substr(2));
      const int64_t asked = LeadingDecimal(read.text);
      // The two differ only when the clamp changed the number: "_s-5" asks for -5, gets 0 and is
      // logged, while "_s" without a number is 0 on both sides and passes quietly.
      if (asked != SpacerHeight(read.text)) {
        kv::kvLog::Error(u"UIRunningStringCtrl::ReadCredits: the spacer \"%s\" of '%s' is outside 0..%d pixels; it takes %d",
                         line.c_str(), file.c_str(), kMaxSpacer, SpacerHeight(read.text));
      }
    } else {
      read.text = line;
    }
    lines.push_back(std::move(read));
  }
  return true;
}

void UIRunningStringCtrl::LoadFile() {
  // Recorded first, so that the next onDraw does not take the scale for a new one and rebuild. The
  // old lines go before the file is read, so a failed load leaves no text.
  m_layoutScale = kv::kvGUIRenderer::GetScale();
  m_lines.clear();
  std::string bytes;
  if (m_sourceFile.empty() || !kv::ReadWholeResource(m_sourceFile, bytes, kMaxFileBytes)) {
    kv::kvLog::Error(u" Can't open 'about' file: %s", m_sourceFile.c_str());
    return;
  }
  std::vector<ReadLine> read;
  if (!ReadCredits(bytes, m_styles, m_sourceFile, read)) return;
  for (const ReadLine& line : read)
    AddLine(line.text, line.spacer ? nullptr : line.style != nullptr ? line.style : &m_defaultStyle);
}

void UIRunningStringCtrl::SetSpeed(int32_t speed) {
  m_speed = std::clamp(speed, -kMaxSpeed, kMaxSpeed);
  // The interval is in seconds per pixel: a speed of 50, if within the limits, gives 0.02. The
  // sign stays in m_speed, which gives the direction. kMinSpeed must be above 0, or a speed of 0
  // would reach the division.
  m_interval = m_speed <= -kMinSpeed || m_speed >= kMinSpeed ? 1.0f / static_cast<float>(std::abs(m_speed)) : kStopped;
}

void UIRunningStringCtrl::Move(int32_t dy) {
  for (Line& line : m_lines) {
    line.rect.top += dy;
    line.rect.bottom += dy;
  }
}

// Positive pixels move the text up, negative ones down. A request for 0, such as a page in a
// window without height, becomes one pixel in the current direction.
void UIRunningStringCtrl::ScrollBy(int32_t pixels) {
  if (m_lines.empty()) return;
  if (pixels == 0) pixels = m_speed >= 0 ? 1 : -1;
  const kv::kvGUIRect& area = m_rect;
  const int32_t first = m_lines.front().rect.top;
  const int32_t last = m_lines.back().rect.bottom;
  // In a window from 0 to 600 with the last line ending at 10, a page of 600 would put the end at
  // -590, so the first line goes to 600 instead. Both counters are cleared together, because
  // onDraw works with their difference.
  if (last - pixels < area.top) {
    // Out at the top: the text comes again from below.
    Move(area.bottom - first);
    m_accumulated = 0.0f;
    m_applied = 0;
  } else if (first - pixels > area.bottom) {
    // Out at the bottom (scrolled back past its start): its end comes down from the top.
    Move(area.top - last);
    m_accumulated = 0.0f;
    m_applied = 0;
  } else {
    Move(-pixels);
  }
}

// Stacks the lines again from the bottom edge with the heights they have; nothing is measured, and
// left and right stay.
void UIRunningStringCtrl::Restack() {
  int32_t top = m_rect.bottom;
  for (Line& line : m_lines) {
    const int32_t height = line.rect.bottom - line.rect.top;
    line.rect.top = top;
    line.rect.bottom = top + height;
    top = line.rect.bottom;
  }
}

void UIRunningStringCtrl::Restart() {
  if (m_lines.empty()) return;
  SetSpeed(m_textSpeed);
  // Without this the next draw would count the whole time since the last one and jump ahead.
  m_lastTime = Now();
  Restack();
}

// Makes the fonts again for a new scale and measures all lines anew. The stack starts at the
// bottom edge, so the scroll position is lost and the text enters again from below.
void UIRunningStringCtrl::RebuildLayout() {
  m_layoutScale = kv::kvGUIRenderer::GetScale();
  std::unordered_map<int32_t, int32_t> renamed;
  const auto remake = [&renamed](Style& style) {
    const int32_t old = style.font.GetId();
    renamed[old] = style.font.Recreate();
  };
  for (auto& entry : m_styles) remake(*entry.second);
  remake(m_defaultStyle);
  int32_t top = m_rect.bottom;
  for (Line& line : m_lines) {
    if (line.fontId != kSpacer) {
      // Each line is looked up once by its old id. If font 3 became 5 and font 5 became 7, a line
      // with 3 ends at 5 and is not carried on to 7.
      const auto found = renamed.find(line.fontId);
      if (found != renamed.end()) line.fontId = found->second;
    }
    Measure(line, top);
    top = line.rect.bottom;
  }
  m_layoutRect = m_rect;
}

void UIRunningStringCtrl::Relayout() {
  const kv::kvGUIRect& area = m_rect;
  // Following the bottom edge keeps the scroll progress: when it goes from 600 to 720, the lines
  // move down by 120. m_layoutRect must therefore hold the rectangle the lines were last placed
  // for.
  const int32_t dy = m_rect.bottom - m_layoutRect.bottom;
  for (Line& line : m_lines) {
    line.rect.top += dy;
    line.rect.bottom += dy;
    // Spacers are moved first and skipped only for centring, since scrolling and stacking rely on
    // their top and bottom too.
    if (line.fontId == kSpacer) continue;
    const int32_t width = line.rect.right - line.rect.left;
    line.rect.left = area.left + (area.right - area.left - width) / 2;
    line.rect.right = line.rect.left + width;
  }
  m_layoutRect = m_rect;
}

void UIRunningStringCtrl::onSize() {
  if (!m_lines.empty()) Relayout();
  UICommon::onSize();
}

void UIRunningStringCtrl::onDraw() {
  // Comes before any scrolling or drawing, which need the new font ids and line heights.
  if (std::fabs(kv::kvGUIRenderer::GetScale() - m_layoutScale) > kScaleTolerance) RebuildLayout();
  const float now = Now();
  // The first draw counts no elapsed time, so the time spent loading does not scroll the text.
  if (!m_started) {
    m_started = true;
    m_lastTime = now;
  }
  // Pixels are summed as a fraction and paid out whole. At 0.02 seconds per pixel, frames of 0.016
  // seconds add 0.8 each: the sums 0.8, 1.6, 2.4 and 3.2 give steps of 1, 1, 0 and 1, so rounding
  // errors do not add up.
  m_accumulated += (now - m_lastTime) / m_interval;
  const float owed = m_accumulated - static_cast<float>(m_applied);
  auto step = static_cast<int32_t>(owed);
  if (owed - static_cast<float>(step) >= 0.5f) ++step;
  // Must come before ScrollBy, which may set both counters to 0; adding the step afterwards would
  // leave the text waiting for pixels it had already moved.
  m_applied += step;
  if (step > 0) ScrollBy(m_speed >= 0 ? step : -step);
  m_lastTime = now;

  kv::kvGUIRenderer* renderer = GetRenderer();
  const kv::kvGUIRect& area = m_rect;
  for (const Line& line : m_lines) {
    if (line.fontId == kSpacer || line.rect.bottom <= area.top || line.text.empty()) continue;
    // Lines are stacked downwards, so the first one below the window ends the loop.
    if (line.rect.top >= area.bottom) break;
    if (renderer == nullptr) break;
    if (line.rect.top < area.top) {
      // Its upper part is above the window: the rest stands against the top edge.
      renderer->DrawText(line.fontId, line.text.c_str(), kv::kvGUIRect{line.rect.left, area.top, line.rect.right, line.rect.bottom},
                         line.colour, kBottomAligned);
    } else if (line.rect.bottom > area.bottom) {
      renderer->DrawText(line.fontId, line.text.c_str(), kv::kvGUIRect{line.rect.left, line.rect.top, line.rect.right, area.bottom},
                         line.colour, kTopAligned);
    } else {
      renderer->DrawText(line.fontId, line.text.c_str(), line.rect, line.colour, kTopAligned);
    }
  }
  UICommon::onDraw();
}

int32_t UIRunningStringCtrl::onMouseWheel(kv::XPoint delta) {
  // SetSpeed also sets the interval, so turning the wheel, like the plus and minus keys, ends a
  // pause.
  SetSpeed(m_speed + (delta.y > 0 ? kWheelStep : -kWheelStep));
  return 1;  // the parents hear the wheel too
}

int32_t UIRunningStringCtrl::onKeyDown(int32_t key, int32_t modifiers) {
  const int32_t page = m_rect.bottom - m_rect.top;
  switch (key) {
    case platform::DIK_SUBTRACT:
      SetSpeed(m_speed - kKeyStep);
      return 0;
    case platform::DIK_ADD:
      SetSpeed(m_speed + kKeyStep);
      return 0;
    case platform::DIK_PAUSE:
      // A pause changes only the interval; m_speed keeps its value, so the direction is the same
      // when the text moves on.
      if (m_interval != kStopped) {
        m_savedInterval = m_interval;
        m_interval = kStopped;
      } else {
        m_interval = m_savedInterval;
      }
      return 0;
    case platform::DIK_PRIOR:
      // A page is the window's height. Paging moves the lines directly, without the interval, so
      // it works during a pause too.
      ScrollBy(-page);
      return 0;
    case platform::DIK_NEXT:
      ScrollBy(page);
      return 0;
    default:
      return UICommon::onKeyDown(key, modifiers);
  }
}
