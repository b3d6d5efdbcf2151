/*
 * Runs a check box, a radio button, a gauge and a splitter through the same window callbacks.
 * InitValue stores what the screen file gives, onGUICreate fills gaps (from the skin, except in
 * the gauge), onSize lays the sprites out, and onDraw picks the faces from the current state,
 * creating the control first if that has not happened yet. Mouse and key handlers change that
 * state. The check box and the gauge report a change through the shared Post helper, while the
 * splitter acts directly on its parent.
 */
#include "zorez/XWin/XCheckBox.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/NumberText.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSkinManager.h"

namespace kv {

// Their per-frame work and their hit tests are the window's own.
namespace {
[[maybe_unused]] const bool g_recorded = XWin::DrawsAsRecorded<XCheckBox>();
[[maybe_unused]] const bool g_plain = XWin::RunsAsWindow<XCheckBox, XRadioButton, XGauge, XSplitter>() &&
                                      XWin::HitsAsWindow<XCheckBox, XRadioButton, XGauge, XSplitter>() &&
                                      XWinLua::RefreshesAs<XCheckBox, XRadioButton, XGauge, XSplitter>(
                                          XWinLua::RefreshKind::Layout);
}  // namespace

namespace {

// The unset marker in the colour fields' unsigned type. A colour given explicitly with this same
// value counts as unset and is replaced by the skin's.
constexpr uint32_t kUnsetColour = static_cast<uint32_t>(XWinLua::kUnset);
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Distance between two edges, in either order. The subtraction is done in 64 bits and the result
// capped: edges -2000000000 and 2000000000 are 4000000000 apart, which comes back as 2147483647
// instead of wrapping.
int32_t Span(int32_t a, int32_t b) { return static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t{a} - b), INT32_MAX)); }

// A null key becomes the empty key. It matches no name in the InitValue chains, so the base class
// receives the caller's original pointer.
std::string_view KeyOf(const char* key) { return std::string_view(key != nullptr ? key : ""); }

// An empty description takes the skin's.
void FromSkin(kvSpriteDesc& sprite, const char* skinKey) {
  if (sprite.IsEmpty(u"")) sprite.Parse(XSkinManager::Lookup(skinKey).AsString());
}

// Drops the event for a muted window, for an id of -1, and when there is no event manager. The
// event carries no payload, so a receiver has to read the new value from the control.
void Post(const XWin& window, int32_t event) {
  if (window.HasFlag(XWin::kMuted) || event == -1) return;
  if (kvEventManager* events = kvEventManager::Instance()) events->PostEvent(event, window.GetEventerId(), nullptr, 0);
}

// Only the size of the window's rectangle goes into the layout; the position is given at draw
// time. Span keeps the size non-negative even when the edges are swapped.
void LayOut(XWin& window, kvSpriteDesc& sprite) {
  const XRect& r = window.GetRect();
  sprite.Layout(window.GetRenderer(), Span(r.left, r.right), Span(r.top, r.bottom));
}

}  // namespace

// ---- Check box ----

XCheckBox::XCheckBox(XWin* parent, const kvString& name) : XWinLua(parent, name) {
  m_changeEvent = RegisterEvent(kvString(u"OnChange"));
  SetState(0);
}

kvString XCheckBox::GetClassName() const { return kvString(u"XCheckBox"); }

int32_t XCheckBox::GetEventId(const kvString& eventName) const {
  return eventName == u"OnChange" ? m_changeEvent : -1;
}

void XCheckBox::InitValue(const char* givenKey, const variant& value) {
  // What a key sets is drawn: the window's kept draws go, and its parts' changes are its own.
  NoteLookChange();
  const kvLook::Owner owner(this);
  const std::string_view key = KeyOf(givenKey);
  if (key == "sprite_back") {
    m_back.Set(value.AsString());
  } else if (key == "sprite_check") {
    m_check.Set(value.AsString());
  } else if (key == "sprite_over") {
    m_over.Set(value.AsString());
  } else if (key == "sprite_pressed") {
    m_pressed.Set(value.AsString());
  } else {
    XWinLua::InitValue(givenKey, value);
  }
}

// Values from InitValue win, because the skin is asked only for sprites still empty.
void XCheckBox::onGUICreate() {
  FromSkin(m_check, "checkbox_sprite_check");
  FromSkin(m_back, "checkbox_sprite_back");
  FromSkin(m_over, "checkbox_sprite_over");
  FromSkin(m_pressed, "checkbox_sprite_pressed");
  // Runs after the back has had its chance at the skin, so the faces without a named layer copy
  // the final back. Moving the loop up could copy an empty one.
  for (kvSpriteDesc* sprite : {&m_check, &m_over, &m_pressed}) {
    if (sprite->FirstNamedLayer() == nullptr) sprite->Assign(m_back);
  }
  // The back alone decides the control's size. Without one the error is logged, the configured
  // size stays as it was and creation still goes on.
  if (m_back.IsEmpty()) {
    kvLog::ErrorA("XCheckBox: empty sprite specifier");
  } else {
    SetLayoutSize(m_back.GetWidth(), m_back.GetHeight());
  }
  XWinLua::onGUICreate();
}

void XCheckBox::onSize() {
  for (kvSpriteDesc* sprite : {&m_back, &m_over, &m_pressed, &m_check}) LayOut(*this, *sprite);
  XWinLua::onSize();
}

void XCheckBox::onDraw() {
  // Most frames draw the back alone (no mouse over it, not pressed, not checked, or disabled),
  // composed at the size it is drawn at: one call.
  if (kvGUIRenderer* renderer = GetRenderer();
      __builtin_expect(renderer != nullptr && IsCreated() && DrawsOnlyItself() && m_back.DrawsAtOnce(m_rect) &&
                           (((GetState() & (kOver | kPressed)) == 0 && !m_checked) || HasFlag(kDisabled)),
                       1)) {
    // The quick path requires IsCreated, so a control's first draw goes through DrawFaces, which
    // creates it.
    m_back.DrawSteadyAt(renderer, m_rect, GetColour());
    return;
  }
  DrawFaces();
}

void XCheckBox::DrawFaces() {
  if (!IsCreated()) onGUICreate();
  kvGUIRenderer* renderer = GetRenderer();
  const uint32_t colour = GetColour();
  m_back.DrawSimple(renderer, m_rect, colour);
  // A disabled box shows its back only, even when it is checked. This is why onDraw's quick path
  // accepts a disabled box whatever its other state.
  if (!HasFlag(kDisabled)) {
    if (GetState() & kOver) m_over.DrawSimple(renderer, m_rect, colour);
    if (GetState() & kPressed) m_pressed.DrawSimple(renderer, m_rect, colour);
    // The mark is drawn over the other faces and in plain white, so the window's colour does not
    // affect it.
    if (m_checked) m_check.DrawSimple(renderer, m_rect, kOpaqueWhite);
  }
  DrawChildren();  // created above
}

void XCheckBox::SetChecked(bool checked, bool silent) {
  if (checked == m_checked) return;
  NoteLookChange();
  m_checked = checked;
  // Posted after the new state is stored, so a handler that asks IsChecked gets the new answer.
  if (!silent) Post(*this, m_changeEvent);
}

int32_t XCheckBox::onLeftButtonDown(XPoint /*point*/) {
  SetState(GetState() | kPressed);
  return 0;
}

int32_t XCheckBox::onLeftButtonUp(XPoint /*point*/) {
  // The pressed bit proves that the press began here and that the mouse has not left since, as
  // onMouseOut clears it. A box disabled between press and release does not toggle, but still
  // loses the bit below.
  if ((GetState() & kPressed) != 0 && !HasFlag(kDisabled)) {
    NoteLookChange();
    m_checked = !m_checked;
    Post(*this, m_changeEvent);
  }
  SetState(GetState() & ~kPressed);
  return 0;
}

int32_t XCheckBox::onMouseIn() {
  SetState(GetState() | kOver);
  return 0;
}

int32_t XCheckBox::onMouseOut() {
  SetState(GetState() & ~(kOver | kPressed));
  return 0;
}

// ---- Radio button ----

XRadioButton::XRadioButton(XWin* parent, const kvString& name)
    : XWinLua(parent, name), m_label(new XLabel(this, kvString())) {}

kvString XRadioButton::GetClassName() const { return kvString(u"XRadioButton"); }

// The text goes straight to the label, which exists from construction on. Position, colour and
// font are only stored here and reach the label in onGUICreate.
void XRadioButton::InitValue(const char* givenKey, const variant& value) {
  const std::string_view key = KeyOf(givenKey);
  if (key == "sprite_back") {
    m_back.Set(value.AsString());
  } else if (key == "sprite_check") {
    m_check.Set(value.AsString());
  } else if (key == "text") {
    SetText(TranslateText(value.AsNarrow()));
  } else if (key == "text_left") {
    m_textLeft = value.AsInt();
  } else if (key == "text_top") {
    m_textTop = value.AsInt();
  } else if (key == "text_color") {
    m_textColour = ColourFromValue(value);
  } else if (key == "text_font") {
    m_font = value.AsString();
  } else {
    XWinLua::InitValue(givenKey, value);
  }
}

void XRadioButton::SetText(const kvString& text) { m_label->SetText(text); }

kvString XRadioButton::GetText() const { return m_label->GetText(); }

void XRadioButton::onGUICreate() {
  FromSkin(m_check, "radiobutton_sprite_check");
  FromSkin(m_back, "radiobutton_sprite_back");
  // Must follow both skin lookups: the check borrows the back only when neither the screen file
  // nor the skin supplied one.
  if (m_check.IsEmpty() && !m_back.IsEmpty()) m_check.Assign(m_back);
  if (m_textLeft == kUnset) m_textLeft = XSkinManager::Lookup("radiobutton_text_left").AsInt();
  if (m_textTop == kUnset) m_textTop = XSkinManager::Lookup("radiobutton_text_top").AsInt();
  if (m_textColour == kUnsetColour) m_textColour = ColourFromValue(XSkinManager::Lookup("radiobutton_text_color"));
  if (m_font.empty()) m_font = XSkinManager::Lookup("radiobutton_text_font").AsString();
  // A double holds each 32-bit colour exactly, including those above INT32_MAX such as 0xFFFFFFFF.
  m_label->InitValue("text_color", variant::FromDouble(static_cast<double>(m_textColour)));
  m_label->InitValue("text_font", variant::FromWide(m_font.c_str()));
  m_label->SetPosition(m_textLeft, m_textTop);
  if (m_back.IsEmpty()) {
    kvLog::ErrorA("XRadioButton: empty sprite specifier");
  } else {
    SetLayoutSize(m_back.GetWidth(), m_back.GetHeight());
  }
  XWinLua::onGUICreate();
}

void XRadioButton::onSize() {
  LayOut(*this, m_back);
  LayOut(*this, m_check);
  XWinLua::onSize();
}

void XRadioButton::onDraw() {
  if (!IsCreated()) onGUICreate();
  kvGUIRenderer* renderer = GetRenderer();
  m_back.DrawSimple(renderer, m_rect, kOpaqueWhite);
  if (m_checked) m_check.DrawSimple(renderer, m_rect, kOpaqueWhite);
  XWinLua::onDraw();
}

// ---- Gauge ----

XGauge::XGauge(XWin* parent, const kvString& name) : XWinLua(parent, name) {
  m_changeEvent = RegisterEvent(kvString(u"OnChange"));
  ModifyFlags(kTabStop, 0);
}

kvString XGauge::GetClassName() const { return kvString(u"XGauge"); }

int32_t XGauge::GetEventId(const kvString& eventName) const { return eventName == u"OnChange" ? m_changeEvent : -1; }

// Numbers are stored as given: no clamping, no ordering of the limits and no event, so the keys
// may arrive in any order. SetRange and SetValue are the calls that enforce the rules.
void XGauge::InitValue(const char* givenKey, const variant& value) {
  const std::string_view key = KeyOf(givenKey);
  if (key == "sprite_back") {
    m_back.Set(value.AsString());
  } else if (key == "sprite_gauge") {
    m_gauge.Set(value.AsString());
  } else if (key == "mode") {
    // Anything other than "slider" selects the bar.
    m_slider = KeyOf(value.AsNarrow()) == "slider";
  } else if (key == "value_min") {
    m_min = value.AsInt();
  } else if (key == "value_max") {
    m_max = value.AsInt();
  } else if (key == "value") {
    m_value = value.AsInt();
  } else {
    XWinLua::InitValue(givenKey, value);
  }
}

void XGauge::onGUICreate() { XWinLua::onGUICreate(); }

void XGauge::onSize() {
  LayOut(*this, m_back);
  // The gauge sprite keeps its own size instead of the window's, since onDraw either uses it as a
  // thumb of that size or cuts a strip from it.
  m_gauge.Layout(GetRenderer(), m_gauge.GetWidth(), m_gauge.GetHeight());
  XWinLua::onSize();
}

void XGauge::onDraw() {
  if (!IsCreated()) onGUICreate();
  kvGUIRenderer* renderer = GetRenderer();
  m_back.DrawSimple(renderer, m_rect, kOpaqueWhite);
  const int64_t width = Span(m_rect.left, m_rect.right);
  const int64_t height = Span(m_rect.top, m_rect.bottom);
  const int64_t range = int64_t{m_max} - m_min;
  const int64_t filled = int64_t{m_value} - m_min;
  // The thumb travels the width less its own, so it stays inside at both ends. With a width of
  // 200, a thumb of 20 and value 50 in 0 to 100, it starts 180 * 50 / 100 = 90 from the left.
  if (m_slider) {
    const int64_t tw = m_gauge.GetWidth();
    const int64_t th = m_gauge.GetHeight();
    // An empty range has no position: the thumb rests at the left.
    const int64_t x = m_rect.left + (range != 0 ? (width - tw) * filled / range : 0);
    const int64_t y = m_rect.top + height / 2 - th / 2;
    if (!HasFlag(kDisabled)) {
      const XRect thumb{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + tw),
                        static_cast<int32_t>(y + th)};
      m_gauge.DrawSimple(renderer, thumb, kOpaqueWhite);
    }
  } else if (range != 0) {
    // The bar's length in pixels: width 200 and value 25 in 0 to 100 give 50. Source and
    // destination are equally wide, so the sprite is uncovered from the left, not squeezed. A
    // value at the minimum gives 0 and draws no bar.
    const auto d = static_cast<int32_t>(static_cast<double>(width) * static_cast<double>(filled) /
                                        static_cast<double>(range));
    if (d > 0) {
      const XRect source{0, 0, d, m_gauge.GetHeight()};
      const XRect destination{m_rect.left, m_rect.top, m_rect.left + d, m_rect.bottom};
      m_gauge.Draw(renderer, &source, destination, kOpaqueWhite, true, 0.0f);
    }
  }
  XWinLua::onDraw();
}

void XGauge::SetRange(int32_t a, int32_t b) {
  m_min = std::min(a, b);
  m_max = std::max(a, b);
}

void XGauge::SetValue(int32_t value, bool notify) {
  // Written with max and min because std::clamp is undefined when the lower limit exceeds the
  // upper, which InitValue can store. In that case the minimum wins: limits 10 and 0 turn 5 into
  // 10.
  const int32_t clamped = std::max(m_min, std::min(value, m_max));
  if (clamped == m_value) return;
  m_value = clamped;
  if (notify) Post(*this, m_changeEvent);
}

int32_t XGauge::onLeftButtonDown(XPoint point) {
  // Set before the onMouseMove call, which ignores moves outside a drag. That call makes the value
  // jump to the pressed point at once.
  m_dragging = true;
  CaptureMouse(this);
  onMouseMove(point, XPoint{});
  return 0;
}

int32_t XGauge::onLeftButtonUp(XPoint /*point*/) {
  m_dragging = false;
  ReleaseMouse();
  return 0;
}

int32_t XGauge::onMouseMove(XPoint point, XPoint /*delta*/) {
  if (!m_dragging) return 0;
  const int64_t width = Span(m_rect.left, m_rect.right);
  // A pointer beyond the gauge counts as being on its nearest edge. The edges are ordered first,
  // as std::clamp needs its lower bound first.
  const int64_t x = std::clamp(point.x, std::min(m_rect.left, m_rect.right), std::max(m_rect.left, m_rect.right));
  const int64_t range = int64_t{m_max} - m_min;
  const double step = width != 0 ? static_cast<double>(range) * static_cast<double>(x - m_rect.left) /
                                       static_cast<double>(width)
                                 : 0.0;
  // Adding 0.5 before truncating rounds to the nearest step. With width 200 and range 0 to 100, a
  // point 51 pixels in gives 25.5 + 0.5 = 26. A gauge of zero width yields the minimum.
  SetValue(static_cast<int32_t>(m_min + TruncateToInt32(step + 0.5)), true);
  return 0;
}

int32_t XGauge::onKeyDown(int32_t key, int32_t /*modifiers*/) {
  // SetValue stops the steps at the limits, and a step that changes nothing posts nothing. The
  // return value is the same for handled and other keys.
  if (key == kKeyLeft) SetValue(m_value - 1, true);
  if (key == kKeyRight) SetValue(m_value + 1, true);
  return 1;
}

// ---- Splitter ----

XSplitter::XSplitter(XWin* parent, const kvString& name) : XWinLua(parent, name) { ModifyFlags(0, kTabStop); }

kvString XSplitter::GetClassName() const { return kvString(u"XSplitter"); }

void XSplitter::InitValue(const char* givenKey, const variant& value) {
  const std::string_view key = KeyOf(givenKey);
  if (key == "sprite_normal") {
    m_normal.Set(value.AsString());
  } else if (key == "sprite_over") {
    m_over.Set(value.AsString());
  } else {
    XWinLua::InitValue(givenKey, value);
  }
}

void XSplitter::onGUICreate() {
  FromSkin(m_normal, "splitter_sprite_normal");
  FromSkin(m_over, "splitter_sprite_over");
  // Without an over sprite of its own or from the skin, the handle looks the same under the mouse.
  if (m_over.IsEmpty()) m_over.Assign(m_normal);
  XWinLua::onGUICreate();
}

void XSplitter::onSize() {
  LayOut(*this, m_normal);
  LayOut(*this, m_over);
  XWinLua::onSize();
}

void XSplitter::onDraw() {
  if (!IsCreated()) onGUICreate();
  ((GetState() & kOver) != 0 ? m_over : m_normal).DrawSimple(GetRenderer(), m_rect, kOpaqueWhite);
  XWinLua::onDraw();
}

int32_t XSplitter::onLeftButtonDown(XPoint point) {
  // The pointer and the parent's rectangle are both remembered at the press, and onMouseMove
  // measures from them.
  m_start = point;
  if (GetParent() != nullptr) m_parentStart = GetParent()->GetRect();
  m_dragging = true;
  CaptureMouse(this);
  return 0;
}

int32_t XSplitter::onLeftButtonUp(XPoint /*point*/) {
  m_dragging = false;
  ReleaseMouse();
  return 0;
}

int32_t XSplitter::onMouseMove(XPoint point, XPoint /*delta*/) {
  if (!m_dragging) return 1;
  XWin* parent = GetParent();
  if (parent == nullptr) return 0;
  int64_t width = Span(m_parentStart.left, m_parentStart.right);
  int64_t height = Span(m_parentStart.top, m_parentStart.bottom);
  // The new size comes from the size at the press plus the whole distance dragged, not from the
  // last move, so limiting it loses nothing. A right-aligned handle pressed at x 400 in a parent
  // 300 wide gives 330 at 430, 50 at 100, and 300 again back at 400. Other alignments than right
  // and bottom add no distance.
  if (GetAlign() == kAlignRight) width += int64_t{point.x} - m_start.x;
  if (GetAlign() == kAlignBottom) height += int64_t{point.y} - m_start.y;
  // The sums are made in 64 bits and limited before the cast, so a far drag cannot wrap around to
  // a negative size.
  const auto bounded = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, kMinimalParentSize, INT32_MAX / 2)); };
  parent->SetSize(bounded(width), bounded(height));
  parent->Refresh();
  return 0;
}

int32_t XSplitter::onMouseIn() {
  SetState(GetState() | kOver);
  return 0;
}

// Clears only the over bit; a drag in progress goes on until the button is released.
int32_t XSplitter::onMouseOut() {
  SetState(GetState() & ~kOver);
  return 0;
}

}  // namespace kv
