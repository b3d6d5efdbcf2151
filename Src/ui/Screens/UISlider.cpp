/*
 * Slides a panel in and out by a handle window, and plays a short pop-up of a sprite window. Open
 * and Close set the buttons, the flag and the stored state, then hand a direction to StartMove;
 * Run calls Step until the slider's own size has been travelled. An instant move goes through the
 * same Step within the call. The pop-up takes over its target's children in the constructor, draws
 * the sprite at a scale read from a table, and gives the children back from Run when its time is
 * over.
 */
#include "ui/Screens/UISlider.h"

#include <cstring>
#include <vector>

#include "engine/Facade/corvidEng.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/XWin/XSprite.h"

namespace {
float Now() { return corvidEngGetRealTotalTime(); }
}  // namespace

UISlider::UISlider(kv::XWin* parent, const kv::kvString& name) : kv::XWinLua(parent, name) {}

kv::kvString UISlider::GetClassName() const { return kv::kvString(u"UISlider"); }

void UISlider::InitValue(const char* key, const kv::variant& value) {
  if (std::strcmp(key, "slider_side") == 0) {
    const char* side = value.AsNarrow();
    if (side == nullptr) return;
    // A word that matches none of the four leaves the side as it was.
    if (std::strcmp(side, "left") == 0) m_side = kLeft;
    if (std::strcmp(side, "right") == 0) m_side = kRight;
    if (std::strcmp(side, "top") == 0) m_side = kTop;
    if (std::strcmp(side, "bottom") == 0) m_side = kBottom;
  } else if (std::strcmp(key, "slider_vel") == 0) {
    m_velocity = static_cast<float>(value.AsDouble());
  } else {
    kv::XWinLua::InitValue(key, value);
  }
}

void UISlider::FindButtons() {
  // Set before the search, so a missing button causes no second search and no second listener on
  // the one that was found.
  m_buttonsFound = true;
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (kv::XWin* open = FindChildByName(kv::kvString(u"btnSliderOpen"), false)) {
    // The id is kept rather than the pointer; ShowButtons looks the button up again and accepts
    // that it is null.
    m_openId = open->GetId();
    if (events != nullptr) {
      events->AddListener(kv::kvString::Format(u"%s.%s", open->GetEventerName().c_str(), u"OnClick"), GetEventerId(), this,
                          &UISlider::OnOpenClick, GetEventQueue());
    }
  }
  if (kv::XWin* close = FindChildByName(kv::kvString(u"btnSliderClose"), false)) {
    m_closeId = close->GetId();
    if (events != nullptr) {
      events->AddListener(kv::kvString::Format(u"%s.%s", close->GetEventerName().c_str(), u"OnClick"), GetEventerId(), this,
                          &UISlider::OnCloseClick, GetEventQueue());
    }
  }
}

void UISlider::Store(bool open) {
  // The panel's name is the profile key, so without a parent there is nothing to store under.
  if (GetParent() == nullptr) return;
  kv::kvProfile::getInstance()->WriteInt(kv::kvString(kProfileSection), GetParent()->GetWindowName(), open ? 1 : 0);
}

void UISlider::onGUICreate() {
  kv::XWinLua::onGUICreate();
  if (!m_buttonsFound) FindButtons();
  const int32_t stored = GetParent() != nullptr
                             ? kv::kvProfile::getInstance()->ReadInt(kv::kvString(kProfileSection), GetParent()->GetWindowName(), 1)
                             : 1;
  Store(stored != 0);
  m_bOpen = stored != 0;
  // The slide is relative to where the slider stands now, so a closed panel is expected at its
  // open place here.
  if (stored == 0) Close(true);
}

void UISlider::ShowButtons(bool open) {
  // Open: the close button is the one to press next.
  auto show = [](kv::XWin* button, bool shown) {
    if (button == nullptr) return;
    // ModifyFlags takes the flags to set first and the flags to clear second.
    if (shown) {
      button->ModifyFlags(kVisible, 0);
    } else {
      button->ModifyFlags(0, kVisible);
    }
  };
  show(m_openId >= 0 ? FindChildById(m_openId, false) : nullptr, !open);
  show(m_closeId >= 0 ? FindChildById(m_closeId, false) : nullptr, open);
}

bool UISlider::Open(bool instant) {
  ShowButtons(true);
  m_bOpen = true;
  Store(true);
  return StartMove(m_side, instant);
}

bool UISlider::Close(bool instant) {
  ShowButtons(false);
  m_bOpen = false;
  Store(false);
  // The opposite of each side: left 0 gives 1, right 1 gives 0, top 2 gives 3, bottom 3 gives 2.
  // The mask keeps the index inside the table.
  static constexpr int32_t kAway[4] = {1, 0, 3, 2};
  return StartMove(kAway[m_side & 3], instant);
}

bool UISlider::StartMove(int32_t code, bool instant) {
  if (m_bMoving) return false;
  m_move = code;
  m_sign = (code == 0 || code == 2) ? -1.0f : 1.0f;
  const kv::XRect& rect = GetRect();
  // Codes 0 and 1 run along x and cover the slider's width, 2 and 3 along y and cover its height.
  // Start and distance are read once, so they stay fixed while the panel moves.
  if (code < 2) {
    m_start = static_cast<float>(rect.left);
    m_distance = static_cast<float>(rect.right - rect.left);
  } else {
    m_start = static_cast<float>(rect.top);
    m_distance = static_cast<float>(rect.bottom - rect.top);
  }
  m_lastStep = Now();
  m_bMoving = true;
  m_travelled = 0.0f;
  if (instant) {
    // Step adds its share of time to the full distance and cuts the sum back, so the panel lands
    // exactly on the end and m_bMoving is false again on return.
    m_travelled = m_distance;
    Step();
  }
  return true;
}

void UISlider::Step() {
  const float now = Now();
  // At 400 pixels per second, 0.25 s adds 100. With a start of 0, a width of 200 and code 1, the
  // edge then stands at 100, and it stops at 200.
  m_travelled += (now - m_lastStep) * m_velocity;
  if (m_travelled >= m_distance) {
    m_travelled = m_distance;
    m_bMoving = false;
  }
  if (kv::XWin* panel = GetParent()) {
    // An absolute move of the panel's edge from where the slider's edge stood at the start.
    const kv::XRect& rect = panel->GetRect();
    // Worked out from the start each time, so the fractions cut off here do not add up over the
    // slide.
    const int32_t edge = static_cast<int32_t>(m_start + m_sign * m_travelled);
    if (m_move < 2) {
      panel->MoveTo(edge, rect.top);
    } else {
      panel->MoveTo(rect.left, edge);
    }
  }
  m_lastStep = now;
}

bool UISlider::Run() {
  if (m_bMoving) Step();
  return kv::XWinLua::Run();
}

void UISlider::Refresh() {
  kv::XWinLua::Refresh();
  if (!m_bOpen) Close(true);
}

// ---- Pop-up ----

namespace {
// The scale over the pop-up in 30 samples: it passes full size, peaks at 1.16 at index 26 and
// settles on 1.
constexpr float kScales[30] = {0.0f,   0.001f, 0.003f, 0.007f, 0.01f,  0.016f, 0.023f, 0.03f,  0.04f,  0.049f,
                               0.061f, 0.074f, 0.089f, 0.107f, 0.125f, 0.147f, 0.181f, 0.224f, 0.29f,  0.389f,
                               0.528f, 0.672f, 0.807f, 0.936f, 1.057f, 1.131f, 1.16f,  1.152f, 1.103f, 1.0f};
}  // namespace

float UIPopuper::ScaleAt(float seconds) {
  // Four is one over kSeconds, so x runs from 0 to 1 over the pop-up. At 0.125 s x is 0.5, the
  // index is 14 and the scale 0.125; the clamps keep the index within 0 to 29.
  float x = seconds * 4.0f;
  if (x < 0.0f) x = 0.0f;
  if (x > 1.0f) x = 1.0f;
  return kScales[static_cast<int32_t>(x * 29.0f)];
}

UIPopuper::UIPopuper(kv::XWin* parent) : kv::XWin(nullptr, kv::kvString(u"UIPopuper")), m_target(parent) {
  // The children wait here (not drawn: the popuper draws only the sprite) until the end.
  std::vector<kv::XWin*> children(parent->GetChildren().begin(), parent->GetChildren().end());
  // The list of children was copied before this, so the popuper is not among the windows moved
  // into itself, and removing children does not disturb the loop.
  parent->InsertChild(this, true);
  parent->SetColour(0x00FFFFFFu);
  for (kv::XWin* child : children) {
    parent->RemoveChild(child);
    InsertChild(child, true);
  }
  m_start = Now();
}

void UIPopuper::onDraw() {
  auto* sprite = dynamic_cast<kv::XSprite*>(m_target);
  kv::kvGUIRenderer* renderer = GetRenderer();
  if (sprite == nullptr || renderer == nullptr) return;
  const float scale = ScaleAt(Now() - m_start);
  const kv::XRect& rect = sprite->GetRect();
  const float cx = static_cast<float>(rect.left + rect.right) * 0.5f;
  const float cy = static_cast<float>(rect.top + rect.bottom) * 0.5f;
  const float hw = static_cast<float>(rect.right - rect.left) * 0.5f * scale;
  const float hh = static_cast<float>(rect.bottom - rect.top) * 0.5f * scale;
  const kv::XRect scaled{static_cast<int32_t>(cx - hw), static_cast<int32_t>(cy - hh), static_cast<int32_t>(cx + hw),
                         static_cast<int32_t>(cy + hh)};
  // In the first moments the scale is near 0 and the rectangle has no area yet.
  if (scaled.right <= scaled.left || scaled.bottom <= scaled.top) return;
  sprite->GetSprite().DrawSimple(renderer, scaled, 0xFFFFFFFFu);
}

bool UIPopuper::Run() {
  if (Now() - m_start < kSeconds) return true;
  // A copy again, because RemoveChild changes the list being walked. The children must be out
  // before Destroy, or they would still belong to the popuper.
  std::vector<kv::XWin*> children(GetChildren().begin(), GetChildren().end());
  for (kv::XWin* child : children) {
    RemoveChild(child);
    m_target->InsertChild(child, true);
  }
  m_target->SetColour(0xFFFFFFFFu);
  Destroy();
  return false;
}
