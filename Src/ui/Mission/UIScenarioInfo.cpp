/*
 * Shows a mission's objectives in the HUD, flies a newly shown title to its place and counts the
 * timers. Each frame the panel copies the gathered objectives and hands their states and timers to
 * its buttons; a button acts on its state in its own Run, by creating a visualizer or by showing
 * itself. A landing visualizer makes the button visible, and the button notices this and ends its
 * fly-in, which lets the panel take further states. Buttons are held by window id, while the
 * current visualizer is a file-wide pointer that its constructor sets and its destructor clears.
 */
#include "ui/Mission/UIScenarioInfo.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Process/MovieScreen.h"
#include "engine/Facade/corvidEng.h"
#include "ui/Gatherers/CombatProperties.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvEffect.h"

namespace {

using kv::kvString;

constexpr const char16_t* kScreen = u"data/GUI/Game/UICombatantHuman.lua";
constexpr char16_t kNoBreakSpace = u'\u00A0';
constexpr int32_t kPadding = 17;
// A lowered timer jumps unless it drops by more than this (ms).
constexpr int32_t kJumpDownLimit = 3000;

UIObjectiveVisualizer* g_visualizer = nullptr;  // main thread

float StepClock() { return kv::XWinServices::Get().GetTimeSeconds(false); }

// ModifyFlags takes the flags to set first and the flags to clear second. A null window is
// ignored, so callers need not test a control that was not found.
void Show(kv::XWin* window, bool on) {
  if (window == nullptr) return;
  if (on)
    window->ModifyFlags(kv::XWin::kVisible, 0);
  else
    window->ModifyFlags(0, kv::XWin::kVisible);
}

void Arrange(kv::XWin* window) {
  if (auto* container = dynamic_cast<kv::XContainer*>(window)) container->Arrange();
}

// Seconds from Lua: no number counts as none.
float Seconds(const kv::variant& value) {
  const float seconds = value.AsFloat();
  return seconds == seconds ? seconds : 0.0f;
}

// An integer part of a product that may leave the range: clamped to the given bound.
int32_t TruncatedWithin(double value, int32_t bound) {
  // NaN and anything not above zero give 0. The bound is tested before the cast, because
  // converting a double outside the int32_t range is undefined. With bound 3, 2.9 gives 2 and 4.9
  // gives 3.
  if (!(value == value) || value <= 0.0) return 0;
  return value >= bound ? bound : static_cast<int32_t>(value);
}

void StartEffect(kv::XWin* window, const kvString& text) {
  auto* effect = new kv::kvEffect();
  effect->Parse(text);
  effect->Start();
  window->SetEffect(effect);
}

template <class T>
T* Required(kv::XWin* parent, const char16_t* name) {
  T* found = dynamic_cast<T*>(parent->FindChildByName(kvString(name), false));
  if (found == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return found;
}

}  // namespace

// ---- UIObjectiveButton --------------------------------------------------------------------------

UIObjectiveButton::UIObjectiveButton(kv::XWin* parent, int32_t kind) : kv::XButton(parent, kvString()), m_kind(kind) {
  kv::UICreator::Instance().InitUI(
      this, kvString::Format(u"%s:InitUIObjectiveButtonCtrl_%s", kScreen, kind == kMain ? u"main" : u"addition"));
}

UIObjectiveButton::~UIObjectiveButton() {
  // The visualizer keeps a plain pointer to this button. Its Run tests the close request before it
  // uses that pointer, so it does not reach for the destroyed button.
  if (g_visualizer != nullptr && g_visualizer->GetButton() == this) g_visualizer->RequestClose();
}

kvString UIObjectiveButton::GetClassName() const { return kvString(u"UIObjectiveButton"); }

void UIObjectiveButton::InitValue(const char* key, const kv::variant& value) {
  const std::string_view name = key != nullptr ? key : "";
  if (name == "time_to_live") {
    m_timeToLive = Seconds(value);
  } else if (name == "show_alpha_time") {
    m_showAlphaTime = Seconds(value);
  } else if (name == "hide_alpha_time") {
    m_hideAlphaTime = Seconds(value);
  } else {
    kv::XButton::InitValue(key, value);
  }
}

void UIObjectiveButton::onGUICreate() {
  // Each lookup runs only if the one before it succeeded, so a non-null m_timerPanel proves that
  // all three children exist.
  m_lbText = Required<kv::XLabel>(this, u"lbText");
  if (m_lbText != nullptr) m_lbTimerText = Required<kv::XLabel>(this, u"lbTimerText");
  if (m_lbTimerText != nullptr) m_timerPanel = Required<kv::XPanel>(this, u"timerPanel");
  // Laid out even without them (else every frame would try again): the button stays without them.
  if (m_timerPanel != nullptr) {
    for (kv::XWin* child : {static_cast<kv::XWin*>(m_lbText), static_cast<kv::XWin*>(m_lbTimerText),
                            static_cast<kv::XWin*>(m_timerPanel)})
      child->ModifyFlags(kTransparent, 0);
  }
  kv::XButton::onGUICreate();
}

void UIObjectiveButton::SetTitle(const kvString& key) {
  // The first key that gives a non-empty title wins; later calls put the same title back on the
  // label. The padded form is made here once, for SetTimer to use while a timer runs.
  if (m_title.empty()) {
    m_title = app::Localize(key, false);
    m_paddedTitle = kvString(std::u16string(kPadding, kNoBreakSpace)) + m_title;
  }
  if (m_lbText != nullptr) m_lbText->SetText(m_title);
}

void UIObjectiveButton::TakeState(int32_t state) {
  // The change mark is never cleared. Once a state has been taken, Run compares state and
  // visibility on each pass, and that is how it notices a button made visible by the visualizer.
  if (state == m_state) return;
  m_state = state;
  m_stateChanged = true;
}

void UIObjectiveButton::LayOutContainers() {
  kv::XWin* parent = GetParent();
  Arrange(parent);
  if (parent != nullptr) Arrange(parent->GetParent());
}

void UIObjectiveButton::SetTimer(int32_t ms) {
  if (!m_timerActive) {
    m_timerActive = true;
    Show(m_timerPanel, true);
    if (m_lbText != nullptr) m_lbText->SetText(m_paddedTitle);
    Arrange(GetParent());
    m_lastDraw = StepClock();
  }
  // With 50000 shown, a new value of 49900 sets no target and is simply jumped to, 46000 is more
  // than 3000 lower and is counted down to, and 60000 is counted up to. A fresh timer starts from
  // 0, so its first value is counted up to as well. The sum is made in 64 bits so that a large ms
  // cannot overflow.
  if (m_displayed < ms || int64_t{m_displayed} > int64_t{ms} + kJumpDownLimit) m_target = ms;
  m_latest = ms;
}

void UIObjectiveButton::ClearTimer() {
  // The panel calls this each frame for an objective without a timer, so the early return saves a
  // new layout every time.
  if (!m_timerActive) return;
  m_timerActive = false;
  m_displayed = m_latest = m_span = m_target = 0;
  if (m_lbText != nullptr) m_lbText->SetText(m_title);
  Show(m_timerPanel, false);
  if (HasFlag(kVisible)) Arrange(GetParent());
}

void UIObjectiveButton::CountTimer(float now) {
  const float elapsed = now - m_lastDraw;
  // The span is fixed when a count begins, so the speed stays even while the distance shrinks. The
  // difference of two int32_t values may overflow, hence the 64-bit arithmetic.
  if (m_span == 0) m_span = static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t{m_latest} - m_displayed), INT32_MAX));
  if (m_target != 0) {
    // The whole span in 2 s; a step never passes the target.
    const int32_t distance = static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t{m_target} - m_displayed), INT32_MAX));
    // The factors 0.001 and 1000 cancel, which leaves span * elapsed / 2: a span of 60000 ms and
    // 0.1 s since the last draw give a step of 3000 ms.
    const int32_t step = TruncatedWithin(static_cast<double>(m_span) * 0.001 * static_cast<double>(elapsed) * 0.5 * 1000.0, distance);
    m_displayed += m_target > m_displayed ? step : -step;
    // The target is reached. Zeroing it sends the next draw to the branch below, which resets the
    // span and follows the latest value directly.
    if (step == distance) {
      m_displayed = m_target;
      m_target = 0;
    }
  } else {
    m_span = 0;
    m_displayed = m_latest;
  }
  if (m_lbTimerText != nullptr) m_lbTimerText->SetText(GetTimerText());
  m_lastDraw = now;
}

kvString UIObjectiveButton::GetTimerText() const {
  // Minutes are not carried into hours and part seconds are dropped: 90500 ms reads 01:30 and
  // 3723000 ms reads 62:03.
  return kvString::Format(u"%02d:%02d", m_displayed / 60000, (m_displayed % 60000) / 1000);
}

void UIObjectiveButton::onDraw() {
  if (m_timerActive) CountTimer(StepClock());
  kv::XButton::onDraw();
}

bool UIObjectiveButton::Run() {
  // Read before the base Run, which may destroy this window; the lookup by id then tells whether
  // the object still exists without touching a member.
  const int32_t id = GetId();
  if (!kv::XButton::Run() || kv::XWin::FindById(id) != this) return false;
  if (!m_stateChanged) return true;
  if (m_state == kStateShown) {
    // m_flyIn keeps this from starting twice. If another visualizer is current, the button is
    // shown at once and the next block ends its fly-in in the same call; otherwise it stays hidden
    // until its visualizer lands.
    if (!HasFlag(kVisible) && !m_flyIn) {
      m_flyIn = true;
      if (g_visualizer != nullptr)
        Show(this, true);
      else
        new UIObjectiveVisualizer(this);
    }
    if (HasFlag(kVisible) && m_flyIn) {
      m_flyIn = false;
      LayOutContainers();
    }
  } else if (HasFlag(kVisible)) {
    Show(this, false);
    LayOutContainers();
  }
  return true;
}

// ---- UIObjectiveVisualizer ----------------------------------------------------------------------

UIObjectiveVisualizer::UIObjectiveVisualizer(UIObjectiveButton* button)
    : kv::XWinLua(kv::XWinMain::GetRoot(), kvString(u"UIObjectiveVisualizer")), m_button(button) {
  if (g_visualizer != nullptr) g_visualizer->RequestClose();
  g_visualizer = this;
  const bool additional = button != nullptr && button->GetKind() == UIObjectiveButton::kAdditional;
  kv::UICreator::Instance().InitUI(this, kvString::Format(u"%s:InitUIObjectiveVisualizer%s", kScreen,
                                                          additional ? u"Addition" : u"Main"));
}

UIObjectiveVisualizer::~UIObjectiveVisualizer() {
  // An older visualizer may be destroyed after a newer one took its place, and must then leave the
  // pointer alone.
  if (g_visualizer == this) g_visualizer = nullptr;
}

UIObjectiveVisualizer* UIObjectiveVisualizer::GetCurrent() { return g_visualizer; }

kvString UIObjectiveVisualizer::GetClassName() const { return kvString(u"UIObjectiveVisualizer"); }

void UIObjectiveVisualizer::InitValue(const char* key, const kv::variant& value) {
  const std::string_view name = key != nullptr ? key : "";
  if (name == "live_time") {
    m_liveTime = Seconds(value);
  } else if (name == "disappear_time") {
    m_disappearTime = Seconds(value);
  } else {
    kv::XWinLua::InitValue(key, value);
  }
}

void UIObjectiveVisualizer::onGUICreate() {
  m_txtTitle = Required<kv::XLabel>(this, u"txtTitle");
  if (m_txtTitle != nullptr && m_button != nullptr && m_button->GetTitleLabel() != nullptr) {
    kvString title = m_button->GetTitleLabel()->GetText();
    // While the button's timer runs, its label holds the padded title, so the no-break spaces are
    // taken off here.
    title.Trim(std::u16string_view(&kNoBreakSpace, 1));
    m_txtTitle->SetText(title);
  }
  kv::XWinLua::onGUICreate();
  StartEffect(this, kvString(u"alpha: 1; duration:1.8; endless:1"));
}

void UIObjectiveVisualizer::Land() {
  if (m_button != nullptr) Show(m_button, true);
  Destroy();
}

bool UIObjectiveVisualizer::StartFlight() {
  // A flight without time would divide by it: the title lands at once.
  if (!(m_disappearTime > 0.0f) || m_button == nullptr) {
    Land();
    return false;
  }
  kv::XWin* container = m_button->GetParent();
  kv::XLabel* title = m_button->GetTitleLabel();
  if (container == nullptr || title == nullptr || title->GetParent() == nullptr) {
    Land();
    return false;
  }
  const kv::XRect client = container->GetClientRect();
  const kv::XRect& own = GetRect();
  const kv::XRect& label = title->GetRect();
  const kv::XRect& labelParent = title->GetParent()->GetRect();
  m_targetX = client.left + (own.left - label.left);
  m_targetY = client.bottom - (labelParent.bottom - labelParent.top) + (own.top - label.top);
  // Start minus target, so target + d * share is the start at share 1 and the target at share 0.
  // From 400 to 1000, m_dx is -600 and half the share gives 700.
  m_dx = own.left - m_targetX;
  m_dy = own.top - m_targetY;
  m_flightTime = m_disappearTime;
  m_remaining = m_disappearTime;
  m_flying = true;
  StartEffect(this, kvString::Format(u"alpha: 0; duration:%d; endless:1", TruncatedWithin(m_disappearTime, INT32_MAX)));
  return true;
}

bool UIObjectiveVisualizer::Run() {
  if (m_close) {
    Destroy();
    return false;
  }
  const bool movie = app::MovieScreen::Current() != nullptr;
  // During a movie neither m_liveTime nor m_remaining is lowered, so the title goes on afterwards
  // from where it stopped.
  Show(this, !movie);
  if (movie) return true;
  const float frame = corvidEngGetFrameTime();
  if (!m_flying) {
    if (m_liveTime > 0.0f) m_liveTime -= frame;
    if (m_liveTime > 0.0f) return kv::XWinLua::Run();
    // Landed at once: the visualizer is gone.
    if (!StartFlight()) return false;
  }
  const double share = double{m_remaining} / double{m_flightTime};
  MoveTo(m_targetX + static_cast<int32_t>(std::trunc(m_dx * share)), m_targetY + static_cast<int32_t>(std::trunc(m_dy * share)));
  // The time is tested before it is lowered, so the landing comes one pass after it drops below
  // zero. A flight of 1.0 s with frames of 0.4 s moves at shares of about 1.0, 0.6, 0.2 and -0.2,
  // and lands in that fourth pass.
  if (m_remaining >= 0.0f) {
    m_remaining -= frame;
    return kv::XWinLua::Run();
  }
  Land();
  return false;
}

// ---- UIScenarioInfo -----------------------------------------------------------------------------

UIScenarioInfo::UIScenarioInfo(kv::XWin* parent, const kvString& name) : kv::XContainer(parent, name) {
  m_event = RegisterEvent(kvString(kEventName));
}

kvString UIScenarioInfo::GetClassName() const { return kvString(u"XContainer"); }

UIObjectiveButton* UIScenarioInfo::GetButton(int32_t objectiveId) const {
  const auto found = m_buttons.find(objectiveId);
  // The map holds window ids, not pointers, so a button that no longer exists comes back as null.
  return found != m_buttons.end() ? dynamic_cast<UIObjectiveButton*>(kv::XWin::FindById(found->second)) : nullptr;
}

void UIScenarioInfo::onGUICreate() {
  kv::XContainer::onGUICreate();
  // A repeated call adds no second set of buttons. If the scenario node was not found the map is
  // still empty, and the next call tries again.
  if (m_buttons.empty()) BuildButtons();
}

void UIScenarioInfo::BuildButtons() {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return;
  struct Item {
    int32_t id, nodeId, kind;
    kvString name;
  };
  std::vector<Item> items;
  {
    // The attributes are copied out under the lock and the windows are made after its release, so
    // no Lua initialiser or localisation runs while the data is locked.
    kv::kvDataManager::DataLockGuard lock(*data);
    kv::kvDMNode* scenario = data->GetNodeById(m_scenarioNodeId);
    if (scenario == nullptr) return;
    kv::kvDMNodeCollection nodes(kv::kvDMNodeCollection::kDefaultMaxCount);
    scenario->FindNodes(u"combat/objectives/item", nodes);
    for (uint32_t i = 0; i < nodes.Count(); ++i) {
      kv::kvDMNode* node = nodes.getItem(i);
      const kvString* id = node->GetAttribute(u"id");
      const kvString* name = node->GetAttribute(u"name");
      const kvString* type = node->GetAttribute(u"type");
      items.push_back({id != nullptr ? kv::variant::FromWide(id->c_str()).AsInt() : 0, node->GetNodeId(),
                       type != nullptr && *type == u"main" ? UIObjectiveButton::kMain : UIObjectiveButton::kAdditional,
                       name != nullptr ? *name : kvString()});
    }
  }
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  for (const Item& item : items) {
    auto* button = new UIObjectiveButton(this, item.kind);
    if (kv::XWin* click = button->FindChildByName(kvString(u"clickPanel"), false)) {
      button->SetTag(item.nodeId);
      click->SetTag(item.nodeId);
      if (events != nullptr)
        events->AddListener(kvString::Format(u"%s.%s", click->GetEventerName().c_str(), u"OnClick"), GetEventerId(),
                            this, &UIScenarioInfo::OnObjectiveClick, GetEventQueue());
    }
    button->SetTag(item.nodeId);
    // This state differs from the initial 0, so it sets the change mark, and it is not the shown
    // state, so Run keeps the button hidden.
    button->TakeState(UIObjectiveButton::kStateBuilt);
    button->SetTitle(item.name);
    Show(button, false);
    // With a duplicate id the first entry stays. The later button gets no gathered state and
    // remains hidden. Items without an id all count as id 0.
    m_buttons.emplace(item.id, button->GetId());
  }
}

void UIScenarioInfo::OnObjectiveClick() {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  kv::XWin* sender = kv::XWin::GetEventSender(GetEventQueue());
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (events == nullptr || sender == nullptr || data == nullptr) return;
  std::u16string function;
  {
    kv::kvDataManager::DataLockGuard lock(*data);
    kv::kvDMNode* node = data->GetNodeById(sender->GetTag());
    if (node == nullptr) return;
    if (const kvString* name = node->GetAttribute(u"luaFunction")) function = name->c_str();
  }
  // The size is in bytes and includes the closing zero: a name of 3 characters posts 4 *
  // sizeof(char16_t). An item without the attribute posts an empty string.
  events->PostEvent(m_event, GetEventerId(), function.c_str(),
                    static_cast<uint32_t>((function.size() + 1) * sizeof(char16_t)));
}

std::vector<UIScenarioInfo::Gathered> UIScenarioInfo::ReadObjectives() {
  std::vector<Gathered> objectives;
  if (m_gatherer == nullptr) return objectives;
  m_gatherer->Lock();
  for (const auto& [id, record] : m_gatherer->GetObjectives()) objectives.push_back({id, record.state, record.third});
  m_gatherer->Unlock();
  return objectives;
}

bool UIScenarioInfo::Run() {
  const int32_t id = GetId();
  if (!kv::XContainer::Run() || kv::XWin::FindById(id) != this) return false;
  if (m_buttons.empty()) return true;
  struct Taken {
    UIObjectiveButton* button;
    int32_t state, timer;
  };
  std::vector<Taken> taken;
  for (const Gathered& objective : ReadObjectives())
    if (UIObjectiveButton* button = GetButton(objective.id)) taken.push_back({button, objective.state, objective.timer});
  bool pending = false;
  // This looks at all buttons, not just the gathered ones, so a fly-in also holds states back when
  // its objective is no longer gathered.
  for (const auto& [objective, windowId] : m_buttons) {
    auto* button = dynamic_cast<UIObjectiveButton*>(kv::XWin::FindById(windowId));
    if (button != nullptr && button->IsFlyingIn()) pending = true;
  }
  for (const Taken& t : taken) {
    if (!pending) {
      // The objective that sets pending still has its own state taken below; those after it wait.
      // If 1 and 2 both become shown, 1 is taken now and 2 once 1 has landed. Timers are passed on
      // regardless.
      if (t.state == UIObjectiveButton::kStateShown && !t.button->HasFlag(kVisible)) pending = true;
      t.button->TakeState(t.state);
    }
    if (t.timer <= 0)
      t.button->ClearTimer();
    else
      t.button->SetTimer(t.timer);
  }
  return true;
}
