/*
 * Keeps a value within a range and mirrors it as a slider's position between two end buttons.
 * Button clicks, track clicks and drags all end in SetValue, which limits the value, moves the
 * slider and posts the change event; SetRange does the same for new limits and posts even when the
 * value stays. SizeSlider works out the track length that PlaceSlider and dragging divide up, so
 * it has to run before them whenever the size, depth or fraction changes.
 */
#include "zorez/XWin/XScrollBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XSkinManager.h"
#include "zorez/XWin/XSprite.h"

namespace kv {

// Their per-frame work and their hit tests are the window's own.
namespace {
[[maybe_unused]] const bool g_plain = XWin::RunsAsWindow<XScrollBar>() && XWin::HitsAsWindow<XScrollBar>();
}  // namespace

namespace {

// A 32-bit difference can reach 4294967295, so it is taken in 64 bits and cut to what an int32_t
// holds.
int32_t Span(int32_t a, int32_t b) { return static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t{a} - b), INT32_MAX)); }

// The right and bottom edges lie outside, so two touching rectangles never both hold a point.
bool Inside(const XRect& r, XPoint p) { return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom; }

int32_t ToPixels(double value) {
  if (!(value == value)) return 0;  // not a number
  // Limited before the cast, because converting a double that does not fit an int32_t is
  // undefined.
  return static_cast<int32_t>(std::clamp(value, -double{1 << 24}, double{1 << 24}));
}

}  // namespace

XScrollBar::XScrollBar(XWin* parent, const kvString& name, bool horizontal)
    : XWinLua(parent, name), m_horizontal(horizontal) {
  m_up = new XTextButton(this, kvString(u"btnUp"));
  m_down = new XTextButton(this, kvString(u"btnDown"));
  m_slider = new XSprite(this, kvString(u"btnSlider"));
  // The bar's own parts survive a reset of its content: it keeps pointers to them.
  for (XWin* part : {static_cast<XWin*>(m_up), static_cast<XWin*>(m_down), static_cast<XWin*>(m_slider)}) {
    part->ModifyFlags(kKept, kTabStop);
  }
  m_changeEvent = RegisterEvent(kvString(u"OnChange"));
  // Needs the slider to exist already. The zero fraction leaves the bar disabled and its slider
  // hidden until a real range is set, and these zeros replace the members' initial page and
  // maximum.
  SetRange(0.0f, 0.0f, 0.0f);
  ModifyFlags(0, kTabStop);
  m_dragging = false;

  m_track.Set(XSkinManager::Lookup("scrollbar_sprite_back").AsString());
  const variant depth = XSkinManager::Lookup("scrollbar_depth");
  for (XWinLua* part : {static_cast<XWinLua*>(m_up), static_cast<XWinLua*>(m_down), static_cast<XWinLua*>(m_slider)}) {
    part->InitValue("width", depth);
    part->InitValue("height", depth);
  }
  m_slider->InitValue("sprite", XSkinManager::Lookup("scrollbar_sprite_slider"));
  if (!horizontal) {
    XWinLua::InitValue("width", depth);
    m_up->InitValue("sprite_normal", XSkinManager::Lookup("scrollbar_sprite_btn_top"));
    m_down->InitValue("sprite_normal", XSkinManager::Lookup("scrollbar_sprite_btn_bottom"));
    XWinLua::InitValue("child_align", variant::FromNarrow("right"));
    m_up->InitValue("child_align", variant::FromNarrow("top"));
    m_down->InitValue("child_align", variant::FromNarrow("bottom"));
  } else {
    XWinLua::InitValue("height", depth);
    m_up->InitValue("sprite_normal", XSkinManager::Lookup("scrollbar_sprite_btn_left"));
    m_down->InitValue("sprite_normal", XSkinManager::Lookup("scrollbar_sprite_btn_right"));
    XWinLua::InitValue("child_align", variant::FromNarrow("bottom"));
    m_up->InitValue("child_align", variant::FromNarrow("left"));
    m_down->InitValue("child_align", variant::FromNarrow("right"));
  }
  // Only a starting place: PlaceSlider moves the slider to its value once the bar is created.
  m_slider->InitValue("child_align", variant::FromNarrow("center"));
  ListenToButtons();
  // The sizing done by SetRange above still used a depth of 0; onGUICreate repeats it with this
  // one.
  m_depth = depth.AsInt();
}

void XScrollBar::ListenToButtons() {
  kvEventManager* events = kvEventManager::Instance();
  if (events == nullptr) return;
  for (XTextButton* button : {m_up, m_down}) {
    events->AddListener(button->GetEventerName() + u".OnClick", GetEventerId(), this, &XScrollBar::OnButtonClick,
                        GetEventQueue());
  }
}

void XScrollBar::ResetContent() {
  XWinLua::ResetContent();
  // The buttons survive the reset, so their clicks are hooked up again after it.
  ListenToButtons();
}

int32_t XScrollBar::GetEventId(const kvString& eventName) const {
  return eventName == u"OnChange" ? m_changeEvent : -1;
}

void XScrollBar::InitValue(const char* givenKey, const variant& value) {
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  if (key == "scrollbar_sprite_back") {
    m_track.Set(value.AsString());
  } else if (key == "scrollbar_sprite_slider") {
    m_slider->InitValue("sprite", value);
  } else if (key == "scrollbar_sprite_btn_top" || key == "scrollbar_sprite_btn_bottom") {
    // Taken but ignored by a horizontal bar, just as the left and right keys are by a vertical
    // one, so neither reaches the base as an unknown key.
    if (!m_horizontal) (key == "scrollbar_sprite_btn_top" ? m_up : m_down)->InitValue("sprite_normal", value);
  } else if (key == "scrollbar_sprite_btn_left" || key == "scrollbar_sprite_btn_right") {
    if (m_horizontal) (key == "scrollbar_sprite_btn_left" ? m_up : m_down)->InitValue("sprite_normal", value);
  } else if (key == "scrollbar_depth") {
    for (XWinLua* part : {static_cast<XWinLua*>(m_up), static_cast<XWinLua*>(m_down), static_cast<XWinLua*>(m_slider)}) {
      part->InitValue("width", value);
      part->InitValue("height", value);
    }
    XWinLua::InitValue(m_horizontal ? "height" : "width", value);
    // Only the depth is stored here; the slider's length and place follow at the next SetRange,
    // onGUICreate or Refresh.
    m_depth = value.AsInt();
  } else {
    XWinLua::InitValue(givenKey, value);
  }
}

int32_t XScrollBar::BarLength() const {
  return m_horizontal ? Span(m_rect.left, m_rect.right) : Span(m_rect.top, m_rect.bottom);
}

// Shares the length between the two buttons, the slider and its free travel. A bar 200 long with
// depth 16 has room for 168; a fraction of 0.25 gives a slider of 42 and a track of 126.
void XScrollBar::SizeSlider() {
  const int64_t room = int64_t{BarLength()} - 2 * int64_t{m_depth};
  const int64_t slider = static_cast<int64_t>(static_cast<double>(m_fraction) * static_cast<double>(room));
  // Drawn at least 2 long, while the test for disabling below uses the length before this limit.
  const int32_t along = static_cast<int32_t>(std::clamp<int64_t>(slider, 2, INT32_MAX / 2));
  if (m_horizontal) {
    m_slider->SetSize(along, Span(m_rect.top, m_rect.bottom));
  } else {
    m_slider->SetSize(Span(m_rect.left, m_rect.right), along);
  }
  const int64_t track = room - slider;
  m_trackLength = static_cast<int32_t>(std::clamp<int64_t>(track, INT32_MIN / 2, INT32_MAX / 2));
  // A fraction of 1 fills the room and leaves a track of 0, so there is nothing to scroll. A bar
  // shorter than its two buttons has a negative room and ends here as well.
  if (slider < 1 || track < 1) {
    ModifyFlags(kDisabled, 0);
    m_slider->ModifyFlags(0, kVisible);
  } else {
    ModifyFlags(0, kDisabled);
    m_slider->ModifyFlags(kVisible, 0);
  }
}

void XScrollBar::PlaceSlider() {
  // An empty range would divide by zero, so the slider then rests at the start. Otherwise value 50
  // in 0 to 100 on a track of 126 gives 63, and depth 16 for the first button makes the shift 79.
  const double offset = m_range == 0.0f ? 0.0
                                        : (static_cast<double>(m_value) - m_minimum) * m_trackLength / m_range;
  const int32_t shift = m_depth + ToPixels(std::trunc(offset));
  if (m_horizontal) {
    m_slider->MoveTo(m_rect.left + shift, m_rect.top);
  } else {
    m_slider->MoveTo(m_rect.left, m_rect.top + shift);
  }
}

void XScrollBar::SetRange(float a, float b, float fraction) {
  // Not a number is caught first, since std::clamp would let it through.
  m_fraction = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
  m_minimum = std::min(a, b);
  m_maximum = std::max(a, b);
  m_page = m_fraction * m_maximum;
  m_range = m_maximum - m_minimum;
  SizeSlider();
  // The value applied again: the slider is placed anew and the change posted on every call.
  const float old = m_value;
  // The old value is kept if it still fits: 80 becomes 50 when the range shrinks to 0 to 50. The
  // slider is placed only after the range and track length are new.
  m_value = std::isnan(old) ? m_minimum : std::clamp(old, m_minimum, m_maximum);
  PlaceSlider();
  if (!HasFlag(kMuted)) {
    if (kvEventManager* events = kvEventManager::Instance(); events != nullptr && m_changeEvent != -1) {
      events->PostEvent(m_changeEvent, GetEventerId(), nullptr, 0);
    }
  }
}

void XScrollBar::SetValue(float x) {
  const float v = std::isnan(x) ? m_minimum : std::clamp(x, m_minimum, m_maximum);
  const float previous = m_value;
  m_value = v;
  // Stops here when nothing changed, so stepping further at either end posts no event.
  if (v == previous) return;
  PlaceSlider();
  if (HasFlag(kMuted)) return;
  if (kvEventManager* events = kvEventManager::Instance(); events != nullptr && m_changeEvent != -1) {
    events->PostEvent(m_changeEvent, GetEventerId(), nullptr, 0);
  }
}

void XScrollBar::onGUICreate() {
  XWinLua::onGUICreate();
  SizeSlider();
  PlaceSlider();
}

void XScrollBar::Refresh() {
  XWinLua::Refresh();
  SizeSlider();
  PlaceSlider();
}

void XScrollBar::onSize() {
  m_track.Layout(GetRenderer(), Span(m_rect.left, m_rect.right), Span(m_rect.top, m_rect.bottom));
  XWin::onSize();
}

void XScrollBar::onDraw() {
  // A bar that is drawn before it was created is created now, so the slider has its size and
  // place.
  if (!IsCreated()) onGUICreate();
  m_track.DrawSimple(GetRenderer(), m_rect, 0xFFFFFFFFu);
  XWinLua::onDraw();
}

int32_t XScrollBar::onLeftButtonDown(XPoint point) {
  const XRect& slider = m_slider->GetRect();
  if (m_slider->HasFlag(kVisible) && Inside(slider, point)) {
    m_dragging = true;
    CaptureMouse(this);
    // Remembers where the slider was gripped, plus the first button's depth. With the bar's top at
    // 100, depth 16 and the slider's top at 179, a press at 185 stores 22.
    m_dragOffset = m_depth + (m_horizontal ? point.x - slider.left : point.y - slider.top);
  } else {
    // Only noted here; the page step waits for the release in onLeftButtonUp.
    SetState(GetState() | kTrackPressed);
  }
  return 0;
}

int32_t XScrollBar::onMouseMove(XPoint point, XPoint /*delta*/) {
  // The track length is the divisor below, so a bar without free travel ignores the drag.
  if (m_dragging && m_trackLength > 0) {
    const int64_t along = m_horizontal ? int64_t{point.x} - m_dragOffset - m_rect.left
                                       : int64_t{point.y} - m_dragOffset - m_rect.top;
    const double t = m_minimum + static_cast<double>(along) * m_range / m_trackLength;
    // Continuing that grip in a range of 0 to 100 with a track of 126: at 185 the distance is 63
    // and the value 50, so the slider does not jump; at 195 it is 73, and 57.9 is cut to 57.
    SetValue(static_cast<float>(std::trunc(t)));
  }
  return 0;
}

int32_t XScrollBar::onLeftButtonUp(XPoint point) {
  m_dragging = false;
  if (GetCaptureWindow() == this) ReleaseMouse();
  // A drag never sets this bit, so letting go of the slider does not also turn a page. A bar
  // disabled since the press does not step either.
  if ((GetState() & kTrackPressed) != 0 && !HasFlag(kDisabled)) {
    const XRect& slider = m_slider->GetRect();
    const float page = std::trunc(m_page);
    // The slider's place at the time of release counts. A release beyond its start, or on the
    // slider itself, steps forward.
    SetValue(point.y < slider.top || point.x < slider.left ? m_value - page : m_value + page);
  }
  SetState(GetState() & ~kTrackPressed);
  return 0;
}

void XScrollBar::OnButtonClick() {
  kvEventManager* events = kvEventManager::Instance();
  const kvEventManager::CurrentEvent* current = events != nullptr ? events->GetCurrentEvent(GetEventQueue()) : nullptr;
  if (current == nullptr) return;
  // Both buttons share this listener, so the sender's id tells them apart. SetValue keeps the step
  // within the range.
  if (current->sender == m_up->GetEventerId()) {
    SetValue(m_value - 1.0f);
  } else if (current->sender == m_down->GetEventerId()) {
    SetValue(m_value + 1.0f);
  }
}

}  // namespace kv
