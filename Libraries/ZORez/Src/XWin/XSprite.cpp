/*
 * Draws windows from sprite descriptions and builds four special windows on that base: one that
 * steps through frames and rotates, one that picks a sprite by state number, a caption that drags
 * its parent, and a panel that can hold back input. Screen file keys pass down the InitValue
 * chain: a class handles the keys it knows and hands the rest to its base. Size changes lay the
 * sprites out for the new rectangle and Refresh invalidates them, so a class with further sprites
 * has to do both for those as well. Drawing creates the window first if that has not happened yet.
 */
#include "zorez/XWin/XSprite.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvEffect.h"

namespace kv {

// Their per-frame work and their hit tests are the window's own.
namespace {
[[maybe_unused]] const bool g_recorded = XWin::DrawsAsRecorded<XSprite>();
[[maybe_unused]] const bool g_plain = XWin::RunsAsWindow<XSprite, XAnimatedSprite, XMultiSprite, XCaption, XPanel>() &&
                                      XWin::HitsAsWindow<XSprite, XAnimatedSprite, XMultiSprite, XCaption, XPanel>() &&
                                      XWinLua::RefreshesAs<XSprite, XAnimatedSprite, XCaption, XPanel>(
                                          XWinLua::RefreshKind::Sprite);
}  // namespace

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kDegreesPerRadian = 57.29578f;

float Now() { return XWinServices::Get().GetTimeSeconds(true); }

// A zero or negative frame size from a screen file becomes 1, so a size that was set always gives
// a frame rectangle that is not empty.
int32_t ClampFrame(int32_t value) { return std::clamp(value, 1, XAnimatedSprite::kMaxFrameSize); }

int32_t Span(int32_t a, int32_t b) { return static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t{a} - b), INT32_MAX)); }

// The state number after "sprite_": the whole rest must be a decimal integer; 0 otherwise.
int32_t StateNumber(std::string_view rest) {
  // Ten characters are enough for 2147483647. "12" gives 12, while an empty rest, "12a" or
  // "9999999999" gives 0, which the caller takes as the normal sprite.
  if (rest.empty() || rest.size() > 10) return 0;
  // strtol needs a terminated string, which a string_view does not promise, hence the copy. errno
  // is cleared first because strtol sets it on an overflow but does not reset it on success.
  const std::string text(rest);
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0' || number < INT32_MIN || number > INT32_MAX) return 0;
  return static_cast<int32_t>(number);
}

}  // namespace

// ---- Sprite ----

XSprite::XSprite(XWin* parent, const kvString& name) : XWinLua(parent, name) { ModifyFlags(0, kTabStop); }

kvString XSprite::GetClassName() const { return kvString(u"XSprite"); }

void XSprite::onGUICreate() { XWinLua::onGUICreate(); }

void XSprite::onSize() {
  // The picture is laid out for the new size before the base class reacts to the change.
  m_sprite.Layout(GetRenderer(), Span(m_rect.left, m_rect.right), Span(m_rect.top, m_rect.bottom));
  XWinLua::onSize();
}

void XSprite::onDraw() {
  // A picture without children, composed at the size it is drawn at: one call.
  if (kvGUIRenderer* renderer = GetRenderer();
      __builtin_expect(renderer != nullptr && IsCreated() && DrawsOnlyItself() && m_sprite.DrawsAtOnce(m_rect), 1)) {
    // This shortcut skips both creation and the children, so it is taken only for a created window
    // that draws nothing but itself; every other case goes through DrawPicture.
    m_sprite.DrawSteadyAt(renderer, m_rect, GetColour(), m_angle);
    return;
  }
  DrawPicture();
}

void XSprite::DrawPicture() {
  if (!IsCreated()) onGUICreate();
  // The picture comes before the children, so they appear on top of it.
  m_sprite.DrawSimple(GetRenderer(), m_rect, GetColour(), m_angle);
  DrawChildren();  // created above
}

// A sprite passes the mouse's coming and going to its parent, so a picture lying on a control does
// not keep these events from it. Without a parent the answer is 0.
int32_t XSprite::onMouseIn() { return GetParent() != nullptr ? GetParent()->onMouseIn() : 0; }

int32_t XSprite::onMouseOut() { return GetParent() != nullptr ? GetParent()->onMouseOut() : 0; }

void XSprite::Refresh() {
  m_sprite.Invalidate();
  XWinLua::Refresh();
}

void XSprite::InitValue(const char* key, const variant& value) {
  // What a key sets is drawn: the window's kept draws go, and its parts' changes are its own.
  NoteLookChange();
  const kvLook::Owner owner(this);
  if (key != nullptr && std::string_view(key) == "sprite") {
    SetSprite(value.AsString());
  } else {
    XWinLua::InitValue(key, value);
  }
}

// ---- Animated sprite ----

XAnimatedSprite::XAnimatedSprite(XWin* parent, const kvString& name) : XSprite(parent, name) {}

kvString XAnimatedSprite::GetClassName() const { return kvString(u"XAnimatedSprite"); }

void XAnimatedSprite::InitValue(const char* givenKey, const variant& value) {
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  if (key == "frame_time") {
    m_frameTime = value.AsFloat();
  } else if (key == "frame_width") {
    // Only the right edge moves, and the left one keeps its place, so the width can be set before
    // or after the height.
    m_firstFrame.right = m_firstFrame.left + ClampFrame(value.AsInt());
  } else if (key == "frame_height") {
    m_firstFrame.bottom = m_firstFrame.top + ClampFrame(value.AsInt());
  } else if (key == "angle_per_second") {
    // Degrees per second become radians per second, the unit of m_angle: 90 is stored as about
    // 1.57.
    m_rotationSpeed = value.AsFloat() / kDegreesPerRadian;
  } else {
    XSprite::InitValue(givenKey, value);
  }
}

void XAnimatedSprite::SetFrame(int32_t n) {
  const int32_t frameWidth = Span(m_firstFrame.left, m_firstFrame.right);
  // Counts the whole frames in one row of the sheet. With a sheet 256 wide and frames of 64 there
  // are 4 per row, so frame 6 is row 1, column 2. The minimum of 1 keeps the divisions below
  // defined when the sheet is narrower than a frame.
  const int32_t perRow = frameWidth > 0 ? std::max(1, m_sprite.GetWidth() / frameWidth) : 1;
  m_row = n / perRow;
  m_column = n % perRow;
}

void XAnimatedSprite::SetFrameSize(int32_t width, int32_t height) {
  m_firstFrame.right = m_firstFrame.left + ClampFrame(width);
  m_firstFrame.bottom = m_firstFrame.top + ClampFrame(height);
}

void XAnimatedSprite::onDraw() {
  if (!IsCreated()) onGUICreate();
  const int32_t frameWidth = Span(m_firstFrame.left, m_firstFrame.right);
  const int32_t frameHeight = Span(m_firstFrame.top, m_firstFrame.bottom);
  const bool framed = frameWidth > 0 && frameHeight > 0;
  const float now = Now();
  if (framed) {
    // The source rectangle is the first frame shifted by whole frames; the products are computed
    // in 64 bits so that they cannot overflow.
    const int64_t dx = int64_t{m_column} * frameWidth;
    const int64_t dy = int64_t{m_row} * frameHeight;
    const kvGUIRect source{static_cast<int32_t>(m_firstFrame.left + dx), static_cast<int32_t>(m_firstFrame.top + dy),
                           static_cast<int32_t>(m_firstFrame.right + dx), static_cast<int32_t>(m_firstFrame.bottom + dy)};
    m_sprite.Draw(GetRenderer(), &source, m_rect, GetColour(), false, m_angle);
    // The current frame is drawn before the step, and one draw advances by one frame at most. The
    // next interval counts from now, so after a long pause the animation goes on from where it was
    // and skips no frames.
    if (now > m_lastFrameTime + m_frameTime) {
      m_lastFrameTime = now;
      ++m_column;
      // Past the right edge the next row begins, and past the bottom the first frame returns. A
      // sheet of 256 by 128 with frames of 64 by 64 runs through 8 frames: column 4 leads to row
      // 1, and row 2 leads back to 0, 0.
      if (int64_t{m_column} * frameWidth >= m_sprite.GetWidth()) {
        ++m_row;
        m_column = 0;
      }
      if (int64_t{m_row} * frameHeight >= m_sprite.GetHeight()) {
        m_row = 0;
        m_column = 0;
      }
    }
  } else {
    // No frame rectangle yet: the whole sprite, and no stepping.
    m_sprite.Draw(GetRenderer(), nullptr, m_rect, GetColour(), false, m_angle);
  }
  // The turn follows the elapsed time and not the number of draws, so the speed does not depend on
  // the frame rate.
  m_angle += (now - m_lastRotationTime) * m_rotationSpeed;
  if (m_angle > kTwoPi) {
    m_angle -= kTwoPi;
  } else if (m_angle < -kTwoPi) {
    m_angle += kTwoPi;
  }
  // The step above takes off a single turn, which is too little after a long gap between draws: 15
  // becomes about 8.72 and is then limited to about 6.28.
  m_angle = std::clamp(m_angle, -kTwoPi, kTwoPi);
  m_lastRotationTime = now;
  // XSprite::onDraw is passed over on purpose of the order here: it would draw the whole picture
  // over the frame just drawn.
  XWinLua::onDraw();
}

// ---- Multi-sprite ----

XMultiSprite::XMultiSprite(XWin* parent, const kvString& name) : XSprite(parent, name) {}

kvString XMultiSprite::GetClassName() const { return kvString(u"XMultiSprite"); }

void XMultiSprite::InitValue(const char* givenKey, const variant& value) {
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  constexpr std::string_view kPrefix = "sprite_";
  if (key.substr(0, kPrefix.size()) == kPrefix) {
    const int32_t state = StateNumber(key.substr(kPrefix.size()));
    // "sprite_0" and a suffix that is no number both set the normal sprite, while "sprite" without
    // the underscore reaches the same sprite through the base class.
    if (state == 0) {
      SetSprite(value.AsString());
    } else {
      std::unique_ptr<kvSpriteDesc>& sprite = m_states[state];
      // An existing description is changed in place and not replaced, because m_current may be
      // pointing at it.
      if (!sprite) sprite = std::make_unique<kvSpriteDesc>();
      sprite->Set(value.AsString());
    }
    return;
  }
  XSprite::InitValue(givenKey, value);
}

kvSpriteDesc* XMultiSprite::GetStateSprite(int32_t state) {
  if (state == 0) return &m_sprite;
  const auto it = m_states.find(state);
  return it == m_states.end() ? nullptr : it->second.get();
}

void XMultiSprite::SetState(int32_t state) {
  if (state == m_state) return;
  kvSpriteDesc* sprite = GetStateSprite(state);
  // A state without a sprite of its own is ignored: both the state number and the picture stay as
  // they were, so m_state always belongs to the sprite that is drawn.
  if (sprite == nullptr) return;
  m_state = state;
  m_current = sprite;
}

void XMultiSprite::onDraw() {
  if (!IsCreated()) onGUICreate();
  // Only the current state's sprite is drawn; this override does not call DrawChildren.
  m_current->DrawSimple(GetRenderer(), m_rect, GetColour(), m_angle);
}

void XMultiSprite::onSize() {
  const int32_t width = Span(m_rect.left, m_rect.right);
  const int32_t height = Span(m_rect.top, m_rect.bottom);
  // All states are laid out, not just the current one, so SetState can switch by changing a
  // pointer. The normal sprite follows in XSprite::onSize.
  for (auto& [state, sprite] : m_states) sprite->Layout(GetRenderer(), width, height);
  XSprite::onSize();
}

void XMultiSprite::Refresh() {
  // The state sprites are invalidated here because the base class knows only m_sprite.
  for (auto& [state, sprite] : m_states) sprite->Invalidate();
  XSprite::Refresh();
}

// ---- Caption ----

XCaption::XCaption(XWin* parent, const kvString& name) : XSprite(parent, name) { ModifyFlags(0, kTabStop); }

kvString XCaption::GetClassName() const { return kvString(u"XCaption"); }

int32_t XCaption::onLeftButtonDown(XPoint point) {
  XWin* parent = GetParent();
  if (parent == nullptr) return 1;
  // Remembers where inside the parent the button went down. With the parent's left edge at 100 and
  // the mouse at 130 the grab is 30, so a move to 180 puts the edge at 150 and the window does not
  // jump to the mouse.
  m_grab = XPoint{point.x - parent->GetRect().left, point.y - parent->GetRect().top};
  m_dragging = true;
  // The capture keeps the moves coming when the mouse gets ahead of the caption during a quick
  // drag.
  CaptureMouse(this);
  return 0;
}

int32_t XCaption::onMouseMove(XPoint point, XPoint /*delta*/) {
  XWin* parent = GetParent();
  if (!m_dragging || parent == nullptr) return 1;
  parent->MoveTo(point.x - m_grab.x, point.y - m_grab.y);
  // The fade starts with the first move and not with the button press, so a click alone does not
  // change the parent's look. Later moves find the effect in place and add no second one.
  if (parent->GetEffect() == nullptr) {
    auto* fade = new kvEffect();
    fade->Parse(kvString(u"alpha: 0.30; duration:0.2; endless:1"));
    fade->Start();
    parent->SetEffect(fade);
  }
  return 0;
}

int32_t XCaption::onLeftButtonUp(XPoint /*point*/) {
  m_dragging = false;
  // The capture is given back only if the caption still holds it, so one that another window has
  // taken since is left alone.
  if (GetCaptureWindow() == this) ReleaseMouse();
  XWin* parent = GetParent();
  // The answer is 0 when there was an effect to remove, as after a drag, and 1 after a click that
  // moved nothing and found no effect.
  if (parent != nullptr && parent->GetEffect() != nullptr) {
    parent->SetEffect(nullptr);
    return 0;
  }
  return 1;
}

// ---- Panel ----

XPanel::XPanel(XWin* parent, const kvString& name) : XSprite(parent, name) {}

kvString XPanel::GetClassName() const { return kvString(u"XPanel"); }

void XPanel::InitValue(const char* givenKey, const variant& value) {
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  if (key == "catch_tabs") {
    m_catchTabs = value.AsInt() != 0;
  } else if (key == "grab_input") {
    const std::string_view grab(value.AsNarrow());
    if (grab == "none") {
      m_grab = 0;
    } else if (grab == "all") {
      m_grab = kGrabMouse | kGrabKeyboard;
    } else if (grab == "mouse") {
      m_grab = kGrabMouse;
    } else if (grab == "keyboard") {
      m_grab = kGrabKeyboard;
    } else {
      // An unknown word is logged and the previous grab setting stays in force.
      kvLog::ErrorA("XPanel::InitValue - %s %s", givenKey, value.AsNarrow());
    }
  } else {
    XSprite::InitValue(givenKey, value);
  }
}

// The button, move and wheel handlers all return Mouse(), so one decision covers every kind of
// mouse input listed here.
int32_t XPanel::onLeftButtonDown(XPoint /*point*/) { return Mouse(); }
int32_t XPanel::onLeftButtonUp(XPoint /*point*/) { return Mouse(); }
int32_t XPanel::onRightButtonDown(XPoint /*point*/) { return Mouse(); }
int32_t XPanel::onRightButtonUp(XPoint /*point*/) { return Mouse(); }
int32_t XPanel::onMiddleButtonDown(XPoint /*point*/) { return Mouse(); }
int32_t XPanel::onMiddleButtonUp(XPoint /*point*/) { return Mouse(); }
int32_t XPanel::onMouseMove(XPoint /*point*/, XPoint /*delta*/) { return Mouse(); }
int32_t XPanel::onMouseWheel(XPoint /*delta*/) { return Mouse(); }

int32_t XPanel::onKeyDown(int32_t key, int32_t modifiers) {
  constexpr int32_t kTab = 15;  // DirectInput's code
  constexpr int32_t kShifts = 0x10 | 0x20;
  // The keyboard grab is tested first: a panel that has it answers 0 to every key and does not
  // move the focus on Tab, even with catch_tabs set.
  if ((m_grab & kGrabKeyboard) != 0) return 0;
  if (!m_catchTabs || key != kTab || !HasFlag(kActive)) return 1;
  if (modifiers == 0) {
    FocusNextTabStop(this);
  } else if ((modifiers & ~kShifts) == 0) {
    FocusPrevTabStop(this);
  }
  return 0;
}

// Only the keyboard grab counts here: the release of a Tab that onKeyDown handled for catch_tabs
// is answered with 1.
int32_t XPanel::onKeyUp(int32_t /*key*/, int32_t /*modifiers*/) { return (m_grab & kGrabKeyboard) != 0 ? 0 : 1; }

}  // namespace kv
