/*
 * Holds a text as one string with a caret index and a signed selection length measured from the
 * caret, and turns typing, editing keys, clicks and the clipboard into changes of those three.
 * Typed and pasted text goes in through InsertText, erasing goes through DeleteSelection, and
 * caret moves go through SetCaret. After the string changes, TextChanged has to run before
 * UpdateView, which works out where the caret stands and, in the one-line edit, which part of the
 * text shows. Drawing then uses those results. The memo keeps the same string and editing steps
 * but adds a table of line spans, which its own TextChanged rebuilds and its drawing, clicks and
 * vertical keys read.
 */
#include "zorez/XWin/XEdit.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/Input/KeyCodes.h"
#include "platform/Window/GlWindow.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XSkinManager.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace kv {

// Their hit tests are the window's own (their per-frame work is not).
namespace {
[[maybe_unused]] const bool g_plain = XWin::HitsAsWindow<XEdit, XMemo>();
}  // namespace

namespace {

// The unset marker is a signed number and colours are unsigned, so it is converted once for the
// comparison in onGUICreate.
constexpr uint32_t kUnsetColour = static_cast<uint32_t>(XWinLua::kUnset);
constexpr float kFirstRepeat = 0.3f;
constexpr float kNextRepeat = 0.05f;

float Now() { return XWinServices::Get().GetTimeSeconds(true); }

// A margin a screen file left unset counts as none until the skin fills it.
int32_t Given(int32_t value) { return value == XWinLua::kUnset ? 0 : value; }

// Caps the size at the largest int32, so that indexes and carets can stay 32-bit.
int32_t Length(const kvString& text) {
  return static_cast<int32_t>(std::min<size_t>(text.size(), std::numeric_limits<int32_t>::max()));
}

// Clamps instead of failing, and callers rely on it for ranges partly or wholly outside the text:
// from "hello", start 3 and count 10 give "lo". A negative start becomes 0 without shortening the
// count.
kvString Part(const kvString& text, int64_t start, int64_t count) {
  const int64_t size = static_cast<int64_t>(text.size());
  start = std::clamp<int64_t>(start, 0, size);
  count = std::clamp<int64_t>(count, 0, size - start);
  return kvString(text.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

bool Ctrl(int32_t modifiers) { return (modifiers & (XWinMain::kLeftCtrl | XWinMain::kRightCtrl)) != 0; }
// Exact comparison: the one Ctrl key and no other modifier, unlike Ctrl, which accepts any
// combination that contains one. OneShift and Shift differ in the same way.
bool OneCtrl(int32_t modifiers) { return modifiers == XWinMain::kLeftCtrl || modifiers == XWinMain::kRightCtrl; }
bool OneShift(int32_t modifiers) { return modifiers == XWinMain::kRightShift || modifiers == XWinMain::kLeftShift; }
bool Shift(int32_t modifiers) { return (modifiers & (XWinMain::kRightShift | XWinMain::kLeftShift)) != 0; }

// The right and bottom edges lie outside, so a point on the border of two touching rectangles
// belongs to one of them only.
bool Inside(const XRect& r, XPoint p) { return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom; }

}  // namespace

// ---- Edit ----

XEdit::XEdit(XWin* parent, const kvString& name) : XSprite(parent, name) {
  ModifyFlags(kTabStop, 0);
  m_changeEvent = RegisterEvent(kvString(u"OnChange"));
}

kvString XEdit::GetClassName() const { return kvString(u"XEdit"); }

// Only the edit's own event is known here; any other name gives -1.
int32_t XEdit::GetEventId(const kvString& eventName) const { return eventName == u"OnChange" ? m_changeEvent : -1; }

void XEdit::InitValue(const char* givenKey, const variant& value) {
  // A null key is read as an empty one, matches none of the names and goes on to the base class as
  // it came.
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  if (key == "text_color") {
    m_textColour = ColourFromValue(value);
  } else if (key == "text_font") {
    m_font.SetFromLua(value);
  } else if (key == "max_chars") {
    m_maxChars = value.AsInt();
  } else if (key == "text_left") {
    m_textLeft = value.AsInt();
  } else if (key == "text_top") {
    m_textTop = value.AsInt();
  } else if (key == "cursor_sprite") {
    m_caretSprite.Set(value.AsString());
  } else if (key == "selection_sprite") {
    m_selectionSprite.Set(value.AsString());
  } else if (key == "password_char") {
    const kvString text = value.AsString();
    // Only the first UTF-16 unit is used as the mask; an empty string leaves the current setting
    // alone.
    if (!text.empty()) m_passwordChar = text[0];
  } else {
    XSprite::InitValue(givenKey, value);
  }
}

// Fills from the skin what the screen script left unset. The font has to be settled before the
// measuring below, and the measures before UpdateView, which places the caret with them.
void XEdit::onGUICreate() {
  if (m_sprite.IsEmpty()) m_sprite.Parse(XSkinManager::Lookup("edit_sprite_back").AsString());
  if (m_caretSprite.IsEmpty()) m_caretSprite.Parse(XSkinManager::Lookup("edit_cursor_sprite").AsString());
  // The skin has no selection key of its own: the caret's picture serves.
  if (m_selectionSprite.IsEmpty()) m_selectionSprite.Parse(XSkinManager::Lookup("edit_cursor_sprite").AsString());
  if (m_textColour == kUnsetColour) m_textColour = ColourFromValue(XSkinManager::Lookup("edit_text_color"));
  if (m_font.IsEmpty()) m_font.SetFromLua(XSkinManager::Lookup("edit_text_font"));
  if (m_textLeft == kUnset) m_textLeft = XSkinManager::Lookup("edit_text_left").AsInt();
  if (m_textTop == kUnset) m_textTop = XSkinManager::Lookup("edit_text_top").AsInt();
  if (m_maxChars == kUnset) m_maxChars = XSkinManager::Lookup("edit_max_chars").AsInt();
  // Space width and line gap come from two samples. If " A" measures 14 by 16 and a line feed
  // followed by "A" measures 10 by 35, a space is 14 - 10 = 4 wide, a line is 16 high and the gap
  // is 35 - 2 * 16 = 3.
  const XRect spaced = MeasureRect(kvString(u" A"));
  const XRect broken = MeasureRect(kvString(u"\nA"));
  m_spaceWidth = (spaced.right - spaced.left) - (broken.right - broken.left);
  m_lineHeight = spaced.bottom - spaced.top;
  m_lineGap = (broken.bottom - broken.top) - 2 * m_lineHeight;
  // UpdateView moves this rectangle but keeps its size, so the caret's width of 2 and its height
  // are decided here.
  m_caretRect = XRect{0, 0, 2, m_lineHeight};
  XSprite::onGUICreate();
  m_viewDirty = true;
  UpdateView();
}

void XEdit::onSize() {
  m_font.Recreate();
  m_caretSprite.Invalidate();
  m_selectionSprite.Invalidate();
  XSprite::onSize();
}

XRect XEdit::MeasureRect(const kvString& text) {
  XRect r{};
  // Without a renderer the rectangle stays empty, so every text measures 0 by 0.
  if (kvGUIRenderer* renderer = GetRenderer()) renderer->MeasureText(m_font.Acquire(), text.c_str(), r);
  return r;
}

// Adds the trailing spaces to the measured width, so that the caret advances when a space is typed
// at the end. With a space of 4, "ab" and two spaces measured as 20 give 28.
int32_t XEdit::MeasureWidth(const kvString& text) {
  const XRect r = MeasureRect(text);
  int64_t trailing = 0;
  for (auto it = text.rbegin(); it != text.rend() && *it == u' '; ++it) ++trailing;
  const int64_t width = int64_t{r.right} - r.left + trailing * m_spaceWidth;
  return static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

// An unset limit means as many characters as an int32 can count; a negative one counts as 0. The
// result is 64-bit, so a caller may add 1 to it without overflow.
int64_t XEdit::Limit() const {
  if (m_maxChars == kUnset) return std::numeric_limits<int32_t>::max();
  return std::max<int64_t>(0, m_maxChars);
}

// The selection runs from the caret to caret plus m_selection, in either direction: caret 5 with
// -3 and caret 2 with 3 both cover 2 to 5. The clamp turns a selection reaching past the text into
// a shorter or empty one.
int32_t XEdit::SelectionStart() const {
  const int64_t a = std::min<int64_t>(m_caret, int64_t{m_caret} + m_selection);
  return static_cast<int32_t>(std::clamp<int64_t>(a, 0, Length(m_text)));
}

int32_t XEdit::SelectionEnd() const {
  const int64_t b = std::max<int64_t>(m_caret, int64_t{m_caret} + m_selection);
  return static_cast<int32_t>(std::clamp<int64_t>(b, 0, Length(m_text)));
}

kvString XEdit::GetSelectedText() const {
  if (m_selection == 0) return kvString();
  return Part(m_text, SelectionStart(), SelectionEnd() - SelectionStart());
}

void XEdit::PostChange() {
  if (kvEventManager* events = kvEventManager::Instance(); events != nullptr && m_changeEvent != -1) {
    events->PostEvent(m_changeEvent, GetEventerId(), nullptr, 0);
  }
}

void XEdit::RestartBlink() { m_blink.start = Now(); }

void XEdit::SetText(const kvString& givenText, bool notify) {
  kvString text = givenText;
  FilterText(text);
  if (static_cast<int64_t>(text.size()) > Limit()) text.resize(static_cast<size_t>(Limit()));
  // Compared after filtering and cutting, so a text that ends up equal to the current one moves no
  // caret and posts no event.
  if (text == m_text) return;
  m_text = text;
  m_caret = Length(m_text);
  TextChanged();
  UpdateView();
  if (notify && !HasFlag(kMuted)) PostChange();
}

// Replaces the selection, if there is one, with the text. The deletion is made without notice, so
// a replacement posts one change and not two.
void XEdit::InsertText(const kvString& text) {
  DeleteSelection(false);
  if (m_caret >= Limit()) return;
  const size_t at = static_cast<size_t>(std::clamp(m_caret, 0, Length(m_text)));
  m_text.insert(at, text);
  m_caret = static_cast<int32_t>(std::min<int64_t>(int64_t{m_caret} + Length(text), Length(m_text)));
  // Filters the whole text, not just the insertion; the filters swap characters one for one, so
  // the caret index computed above stays right.
  FilterText(m_text);
  // Overflow cuts the end of the whole text and puts the caret at the cut. With a limit of 5,
  // "XYZ" inserted after the "a" of "abcd" gives "aXYZb" and caret 5.
  if (static_cast<int64_t>(m_text.size()) > Limit()) {
    m_text.resize(static_cast<size_t>(Limit()));
    m_caret = static_cast<int32_t>(Limit());
  }
  if (HasFlag(kMuted)) return;
  TextChanged();
  UpdateView();
  PostChange();
}

void XEdit::DeleteSelection(bool notify) {
  if (m_selection == 0) return;
  // Both ends and the old caret are read before anything changes, because TextChanged clears the
  // selection they are derived from.
  const int32_t start = SelectionStart();
  const int32_t end = SelectionEnd();
  const int32_t oldCaret = m_caret;
  // A Backspace at the start or a Delete at the end selects past the text: nothing is erased,
  // and nothing is reported as changed.
  if (start < end) {
    m_text.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    if (notify && !HasFlag(kMuted)) {
      TextChanged();
      PostChange();
    }
  }
  // Scrolls the view back by as much as the caret moves back: caret 10, selection -4 and first
  // visible 5 give start 6 and first visible 1. When the selection lies after the caret, start
  // equals the caret and the view stays.
  m_firstVisible = static_cast<int32_t>(std::max<int64_t>(0, int64_t{m_firstVisible} + start - oldCaret));
  SetCaret(start);
}

// Drops the selection even if the caret does not move, so code that wants to extend or set one
// does it after this call. A dirty view is rebuilt for an unchanged index too.
void XEdit::SetCaret(int32_t index) {
  m_selection = 0;
  index = std::clamp(index, 0, Length(m_text));
  if (index != m_caret || m_viewDirty) {
    m_caret = index;
    UpdateView();
  }
}

void XEdit::TextChanged() {
  m_selection = 0;
  m_viewDirty = true;
}

// Keeps the edit on one line. Each character is replaced and none removed, so indexes into the
// text stay valid.
void XEdit::FilterText(kvString& text) const {
  for (char16_t& c : text) {
    if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
  }
}

// Chooses the characters f up to but not including e that show. They are kept while the caret
// stays among them and the text is unchanged, so the view does not scroll on every caret step.
void XEdit::UpdateView() {
  const int32_t length = Length(m_text);
  const int32_t c = std::clamp(m_caret, 0, length);
  int32_t f = std::clamp(m_firstVisible, 0, length);
  int32_t e = std::clamp(m_endVisible, 0, length);
  int32_t o = m_textOffset;
  // The left margin is taken off on both sides.
  const int64_t avail = int64_t{m_rect.right} - m_rect.left - 2 * int64_t{Given(m_textLeft)};
  if (c < f || c > e || m_viewDirty) {
    // With the caret past the visible end, the part shown ends at the caret and its start is
    // searched; otherwise its start is kept, or moved back to the caret, and its end is searched.
    const bool forward = c > e;
    if (forward) {
      f = 0;
      e = c;
    } else {
      if (c < f) {
        f = c;
        o = 0;
      }
      e = length;
    }
    const auto fits = [&](int32_t from, int32_t to) { return MeasureWidth(Part(m_text, from, to - from)) <= avail; };
    // Widths grow with the part shown, so the first start (last end) that fits is searched by
    // halves: a long text costs a few measures, not one per character.
    if (forward) {
      // Finds the smallest start that fits. With characters 10 wide, 50 available and the caret at
      // 8: 4 fits, 2 does not, 3 does, so characters 3 to 7 show. If not even one character fits,
      // the part is empty.
      int32_t low = f, high = e;
      while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        if (fits(mid, e)) {
          high = mid;
        } else {
          low = mid + 1;
        }
      }
      f = low;
    } else {
      int32_t low = f, high = e;
      while (low < high) {
        // Rounds up, because a fit sets low to mid: with low 4 and high 5, rounding down would try
        // 4 again and again without end.
        const int32_t mid = low + (high - low + 1) / 2;
        if (fits(f, mid)) {
          low = mid;
        } else {
          high = mid - 1;
        }
      }
      e = low;
    }
    // A text that shows whole starts at the left margin. After a forward scroll the part is pushed
    // against the right side instead: 55 available and 50 used give an offset of 5.
    if (f == 0 && e == length) {
      o = 0;
    } else if (forward) {
      o = static_cast<int32_t>(std::clamp<int64_t>(avail - MeasureWidth(Part(m_text, f, e - f)), INT32_MIN, INT32_MAX));
    }
    m_shown = Part(m_text, f, e - f);
    m_firstVisible = f;
    m_endVisible = e;
    m_textOffset = o;
  }
  m_viewDirty = false;
  // Masked before the caret is placed, since the caret is measured on the characters that are
  // drawn.
  if (m_passwordChar != 0) m_shown.assign(m_shown.size(), m_passwordChar);
  const int32_t height = m_caretRect.bottom - m_caretRect.top;
  const int32_t width = m_caretRect.right - m_caretRect.left;
  // Relative to the text's origin, with no margin included; DrawBackSelectionAndCaret adds the
  // window position and the margins.
  m_caretRect.left = m_textOffset + MeasureWidth(Part(m_shown, 0, int64_t{c} - m_firstVisible));
  m_caretRect.top = 0;
  m_caretRect.right = m_caretRect.left + width;
  m_caretRect.bottom = height;
  RestartBlink();
}

// The subtraction changes the top byte only: 0xFF becomes 0x7F when disabled and 0xFE otherwise,
// while the lower three bytes stay.
uint32_t XEdit::DrawnColour() const {
  return HasFlag(kDisabled) ? m_textColour - 0x80000000u : m_textColour - 0x01000000u;
}

// Shared by edit and memo. Both draw their text after it, so the glyphs lie over the background,
// the selection and the caret. DrawSelection is the step the memo replaces.
void XEdit::DrawBackSelectionAndCaret() {
  kvGUIRenderer* renderer = GetRenderer();
  m_sprite.DrawSimple(renderer, m_rect, GetColour(), m_angle);
  DrawSelection();
  if (HasFlag(kActive) && !HasFlag(kDisabled) && IsCaretOn()) {
    const int32_t x = m_rect.left + Given(m_textLeft);
    const int32_t y = m_rect.top + Given(m_textTop);
    const XRect caret{m_caretRect.left + x, m_caretRect.top + y, m_caretRect.right + x, m_caretRect.bottom + y};
    m_caretSprite.DrawSimple(renderer, caret, 0xFFFFFFFFu);
  }
}

void XEdit::onDraw() {
  // The view and the line measures exist only after creation, so a window drawn earlier is created
  // here first.
  if (!IsCreated()) onGUICreate();
  DrawBackSelectionAndCaret();
  if (kvGUIRenderer* renderer = GetRenderer(); renderer != nullptr && !m_shown.empty()) {
    const XRect area{m_rect.left + m_textOffset + Given(m_textLeft), m_rect.top + Given(m_textTop), m_rect.right,
                     m_rect.bottom};
    renderer->DrawText(m_font.Acquire(), m_shown.c_str(), area, DrawnColour(), 0);
  }
  XWinLua::onDraw();
}

void XEdit::DrawSelection() {
  // Losing the focus drops the selection.
  if (!HasFlag(kActive)) {
    // The selection is cleared while drawing, so it outlives the loss of focus until the next
    // draw.
    m_selection = 0;
    return;
  }
  if (m_selection == 0) return;
  const int64_t s = SelectionStart();
  const int64_t e = SelectionEnd();
  const int64_t f = m_firstVisible;
  // Selection ends are text indexes, while the shown part starts at the first visible character.
  // With 4 to 10 visible and 2 to 7 selected, the marked part runs from 0 to 3 characters into
  // what shows.
  const int32_t x1 = MeasureWidth(Part(m_shown, 0, std::max<int64_t>(0, s - f)));
  const int32_t x2 = MeasureWidth(Part(m_shown, 0, std::min<int64_t>(int64_t{m_endVisible} - f, e - f)));
  const XRect measured = MeasureRect(m_shown);
  const int32_t x = m_rect.left + m_textOffset + Given(m_textLeft);
  const int32_t y = m_rect.top + Given(m_textTop);
  m_selectionSprite.DrawSimple(GetRenderer(), XRect{x + x1, y + measured.top, x + x2, y + measured.bottom},
                               0xFFFFFFFFu);
}

// Run repeats a key by calling onKeyDown again, which comes back here. The early return keeps that
// repeat from clearing the held character and starting the long first delay anew.
void XEdit::RecordHeldKey(int32_t key) {
  if (key == m_heldKey) return;
  m_heldKey = key;
  m_heldChar = 0;
  m_nextRepeat = Now() + kFirstRepeat;
}

// Repeats the held key while it is down and the window is visible and active: a press at 10.0 s
// repeats from 10.3 s and then about every 0.05 s. The next time is counted from now, so a slow
// frame yields one repeat and no burst.
bool XEdit::Run() {
  XWinMain* root = XWinMain::GetRoot();
  if (m_heldKey != 0 && HasFlag(kVisible) && HasFlag(kActive) && root != nullptr && root->IsKeyDown(m_heldKey)) {
    const float now = Now();
    if (now >= m_nextRepeat) {
      onKeyDown(m_heldKey, root->GetModifiers());
      // Keys that type need both calls; for keys such as the arrows no character was recorded, and
      // the key alone repeats.
      if (m_heldChar != 0) onChar(m_heldChar);
      m_nextRepeat = now + kNextRepeat;
    }
  } else {
    // Once forgotten, the same key pressed again counts as a new press with the full first delay.
    m_heldKey = 0;
    m_heldChar = 0;
  }
  return true;
}

int32_t XEdit::onChar(char16_t character) {
  if (m_heldKey != 0) m_heldChar = character;
  // Control characters are not inserted. Enter and Backspace act through their key codes, so
  // inserting their characters too would apply them twice.
  if (character < 32) return 0;
  InsertText(kvString(1, character));
  return 0;
}

int32_t XEdit::onKeyDown(int32_t key, int32_t modifiers) {
  RecordHeldKey(key);
  return HandleEditKey(key, modifiers);
}

// Keeps the far end of the selection fixed while the caret moves. From caret 5 with nothing
// selected, Shift+Left gives caret 4 and selection 1, a second one caret 3 and selection 2, and
// both end at 5. It runs after SetCaret, which has cleared the selection, and so needs the old
// values.
void XEdit::ShiftStep(int32_t oldCaret, int32_t oldSelection, int32_t modifiers) {
  if (!Shift(modifiers)) return;
  if (m_caret == oldCaret) {
    m_selection = oldSelection;
    return;
  }
  m_selection = static_cast<int32_t>(int64_t{oldCaret} + oldSelection - m_caret);
}

// Returns 1 for a key it does not handle and 0 for the others, among them X, C and V without Ctrl,
// whose letters arrive through onChar.
int32_t XEdit::HandleEditKey(int32_t key, int32_t modifiers) {
  const int32_t oldCaret = m_caret;
  const int32_t oldSelection = m_selection;
  const int32_t length = Length(m_text);
  switch (key) {
    case platform::DIK_BACK:
      if (!m_text.empty()) {
        // With nothing selected, Backspace selects the character before the caret and Delete the
        // one after it, so both share the deletion path. At caret 5, -1 erases character 4.
        if (m_selection == 0) m_selection = -1;
        DeleteSelection(true);
      }
      return 0;
    case platform::DIK_DELETE:
      if (!m_text.empty()) {
        // Copied before a single character is selected below: with no selection the clipboard is
        // left as it was.
        if (OneShift(modifiers)) CopyToClipboard();
        if (m_selection == 0) m_selection = 1;
        DeleteSelection(true);
      }
      return 0;
    case platform::DIK_X:
      if (Ctrl(modifiers)) {
        CopyToClipboard();
        DeleteSelection(true);
      }
      break;
    case platform::DIK_C:
      if (Ctrl(modifiers)) CopyToClipboard();
      break;
    case platform::DIK_V:
      if (Ctrl(modifiers)) PasteFromClipboard();
      break;
    case platform::DIK_INSERT:
      if (OneShift(modifiers)) {
        PasteFromClipboard();
        return 0;
      }
      if (OneCtrl(modifiers)) CopyToClipboard();
      break;
    case platform::DIK_LEFT:
      if (!Ctrl(modifiers)) {
        SetCaret(m_caret - 1);
      } else {
        // Starts two back to pass over the space just before the caret. In "ab cd ef" with caret 6
        // the search from 4 finds the space at 2, and the caret goes to 3, the start of "cd".
        const size_t from = static_cast<size_t>(std::max(m_caret - 2, 0));
        const size_t space = m_text.rfind(u' ', from);
        SetCaret(space == kvString::npos ? 0 : static_cast<int32_t>(space) + 1);
      }
      break;
    case platform::DIK_HOME:
      SetCaret(0);
      break;
    case platform::DIK_RIGHT:
      if (!Ctrl(modifiers)) {
        SetCaret(m_caret + 1);
      } else {
        // Starts one further on, so a caret already at a space does not stay there. It stops
        // before the next space: in "ab cd" caret 0 goes to 2, and from 2 to the end.
        const size_t space = m_text.find(u' ', static_cast<size_t>(m_caret) + 1);
        SetCaret(space == kvString::npos ? length : static_cast<int32_t>(space));
      }
      break;
    case platform::DIK_END:
      SetCaret(length);
      break;
    default:
      return 1;
  }
  ShiftStep(oldCaret, oldSelection, modifiers);
  return 0;
}

int32_t XEdit::onLeftButtonDown(XPoint point) {
  if (!Inside(GetClientRect(), point)) return 1;
  const int32_t x = point.x - m_rect.left - Given(m_textLeft);
  const int32_t y = point.y - m_rect.top - Given(m_textTop);
  const int32_t shown = Length(m_shown);
  int32_t i = 0;
  // Looks for the shortest shown prefix wider than x: with characters 10 wide, x 25 gives i 3. A
  // point right of the text or below its height lets the loop run out at the end of the shown
  // part.
  for (; i < shown; ++i) {
    const kvString part = Part(m_shown, 0, i);
    const XRect measured = MeasureRect(part);
    if (x < MeasureWidth(part) && y < measured.bottom - measured.top) break;
  }
  SetCaret(m_firstVisible == 0 ? i : m_firstVisible + i - 1);
  return 0;
}

void XEdit::CopyToClipboard() {
  // Masked text is never put on the clipboard.
  if (m_selection == 0 || m_passwordChar != 0) return;
  platform::TryWriteClipboardText(GetSelectedText());
}

void XEdit::PasteFromClipboard() {
  const std::optional<std::u16string> text = platform::TryReadClipboardText();
  if (!text) return;
  // Each character is inserted on its own, so a paste posts a change for each one that goes in.
  // The limit bounds the number of tries, however long the clipboard text is.
  const int64_t offered = std::min<int64_t>(static_cast<int64_t>(text->size()), Limit() + 1);
  for (int64_t i = 0; i < offered; ++i) {
    const char16_t c = (*text)[static_cast<size_t>(i)];
    if (c == u'\0') break;
    InsertText(kvString(1, c));
  }
}

// ---- Memo ----

XMemo::XMemo(XWin* parent, const kvString& name) : XEdit(parent, name) { RebuildLines(); }

kvString XMemo::GetClassName() const { return kvString(u"XMemo"); }

// Line feeds stay, since they separate the memo's lines. A carriage return becomes a space, so a
// CR LF pair leaves a space at the end of the line.
void XMemo::FilterText(kvString& text) const {
  for (char16_t& c : text) {
    if (c == u'\r' || c == u'\t') c = u' ';
  }
}

void XMemo::TextChanged() { RebuildLines(); }

// Splits the text at its line feeds, which belong to no span: "ab", an empty line and "cd" give
// the start and length pairs 0,2 then 3,0 then 4,2. Lines are numbered from 0 without gaps, and
// even an empty text has one, which the lookups elsewhere depend on.
void XMemo::RebuildLines() {
  m_selection = 0;
  m_viewDirty = true;
  m_lines.clear();
  int32_t line = 0;
  int32_t start = 0;
  const int32_t length = Length(m_text);
  for (int32_t i = 0; i < length; ++i) {
    if (m_text[static_cast<size_t>(i)] != u'\n') continue;
    m_lines[line++] = Line{start, i - start};
    start = i + 1;
  }
  m_lines[line] = Line{start, length - start};
}

void XMemo::LocateCaret() {
  for (const auto& [number, line] : m_lines) {
    if (int64_t{line.start} + line.length >= m_caret) {
      m_line = number;
      m_column = m_caret - line.start;
      return;
    }
  }
  const auto& [number, line] = *m_lines.rbegin();
  m_line = number;
  m_column = line.length;
}

kvString XMemo::LineText(const Line& line) const {
  kvString text = Part(m_text, line.start, line.length);
  if (m_passwordChar != 0) text.assign(text.size(), m_passwordChar);
  return text;
}

int32_t XMemo::RowTop(int32_t line) const {
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{line} * (int64_t{m_lineHeight} + m_lineGap), INT32_MIN / 2, INT32_MAX / 2));
}

// The memo does not scroll; only the caret is placed. The line table has to match the text
// already, as the caret's line and column are looked up in it.
void XMemo::UpdateView() {
  LocateCaret();
  const Line& line = m_lines.at(m_line);
  const int32_t height = m_caretRect.bottom - m_caretRect.top;
  const int32_t width = m_caretRect.right - m_caretRect.left;
  m_caretRect.left = MeasureWidth(Part(LineText(line), 0, m_column));
  // A caret lower than the line stands on the line's bottom edge.
  m_caretRect.top = (m_lineHeight - height) + RowTop(m_line);
  m_caretRect.right = m_caretRect.left + width;
  m_caretRect.bottom = m_caretRect.top + height;
  m_viewDirty = false;
  RestartBlink();
}

void XMemo::DrawSelection() {
  if (!HasFlag(kActive)) {
    m_selection = 0;
    return;
  }
  if (m_selection == 0) return;
  const int32_t s = SelectionStart();
  const int32_t e = SelectionEnd();
  const int32_t x = m_rect.left + Given(m_textLeft);
  const int32_t y = m_rect.top + Given(m_textTop);
  for (const auto& [number, line] : m_lines) {
    const int32_t from = std::max(s, line.start);
    const int32_t to = std::min(e, line.start + line.length);
    if (from >= to) continue;
    const kvString text = LineText(line);
    const int32_t x1 = MeasureWidth(Part(text, 0, from - line.start));
    const int32_t x2 = MeasureWidth(Part(text, 0, to - line.start));
    const int32_t top = y + RowTop(number);
    m_selectionSprite.DrawSimple(GetRenderer(), XRect{x + x1, top, x + x2, top + m_lineHeight}, 0xFFFFFFFFu);
  }
}

void XMemo::onDraw() {
  if (!IsCreated()) onGUICreate();
  DrawBackSelectionAndCaret();
  if (kvGUIRenderer* renderer = GetRenderer()) {
    const int32_t font = m_font.Acquire();
    for (const auto& [number, line] : m_lines) {
      if (line.length == 0) continue;
      const XRect area{m_rect.left + Given(m_textLeft), m_rect.top + Given(m_textTop) + RowTop(number), m_rect.right,
                       m_rect.bottom};
      renderer->DrawText(font, LineText(line).c_str(), area, DrawnColour(), 0);
    }
  }
  XWinLua::onDraw();
}

int32_t XMemo::onLeftButtonDown(XPoint point) {
  if (!Inside(GetClientRect(), point)) return 1;
  const int32_t x = point.x - m_rect.left - Given(m_textLeft);
  const int64_t y = int64_t{point.y} - m_rect.top - Given(m_textTop);
  const int64_t pitch = int64_t{m_lineHeight} + m_lineGap;
  const int32_t lastLine = m_lines.rbegin()->first;
  // A point above the text takes the first line and one below it the last. The pitch is tested
  // first because it is 0 before the font has been measured, and it divides.
  const int32_t row = pitch <= 0 || y < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(y / pitch, lastLine));
  const Line& line = m_lines.at(row);
  const kvString text = LineText(line);
  // As in the edit: the caret goes after the character under the point.
  int32_t i = 0;
  for (; i < line.length; ++i) {
    if (x < MeasureWidth(Part(text, 0, i))) break;
  }
  SetCaret(line.start + i);
  return 0;
}

int32_t XMemo::onKeyDown(int32_t key, int32_t modifiers) {
  RecordHeldKey(key);
  const int32_t oldCaret = m_caret;
  const int32_t oldSelection = m_selection;
  const int32_t length = Length(m_text);
  // The vertical keys, Home and End work from the caret's line and column, so these are looked up
  // anew before the key is handled.
  LocateCaret();
  const Line line = m_lines.at(m_line);
  switch (key) {
    case platform::DIK_RETURN:
      // An insertion, as typing: Shift does not select the new line feed (the next character
      // typed would replace it).
      InsertText(kvString(u"\n"));
      return 0;
    case platform::DIK_A:
      if (!OneCtrl(modifiers)) return HandleEditKey(key, modifiers);
      SetCaret(length);
      // Set after SetCaret, which would clear it. The caret stands at the end and the selection
      // reaches back to 0.
      m_selection = -length;
      break;
    case platform::DIK_HOME:
      SetCaret(line.start);
      break;
    case platform::DIK_END:
      SetCaret(line.start + line.length);
      break;
    case platform::DIK_UP:
      if (m_line > m_lines.begin()->first) {
        const Line& above = m_lines.at(m_line - 1);
        // A shorter line pulls the caret to its end, and the column is not remembered: from column
        // 8 over a line of 3 characters, the next Up also aims at column 3.
        SetCaret(above.start + std::min(m_column, above.length));
      }
      break;
    case platform::DIK_DOWN:
      if (const auto below = m_lines.find(m_line + 1); below != m_lines.end()) {
        SetCaret(below->second.start + std::min(m_column, below->second.length));
      }
      break;
    case platform::DIK_PRIOR:
      SetCaret(0);
      break;
    case platform::DIK_NEXT:
      SetCaret(length);
      break;
    default:
      // The edit's handler applies Shift itself, so these keys return without passing the step
      // below.
      return HandleEditKey(key, modifiers);
  }
  ShiftStep(oldCaret, oldSelection, modifiers);
  return 0;
}

}  // namespace kv
