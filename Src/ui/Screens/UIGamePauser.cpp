/*
 * Turns queued pause requests into the paused or running state of the engine timer, the sounds and
 * the overlay label. QueueRequest only appends to the list under the UI lock; Run applies the list
 * in order through Update, so the visible effects happen there. IsPaused replays the pending
 * requests on a copy of the counters, so a caller sees its own request counted before the next
 * Run.
 */
#include "ui/Screens/UIGamePauser.h"

#include <atomic>
#include <mutex>

#include "app/Hooks/GuiSoundPlayer.h"
#include "engine/Facade/corvidEng.h"
#include "ui/Screens/UILock.h"
#include "ui/Screens/UIShadowLabel.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XWinServices.h"

namespace {
std::atomic<UIGamePauser*> g_pauser{nullptr};

constexpr uint32_t kCodeMask = 0xFFFF;
constexpr const char16_t* kEffects = u"effects";
}  // namespace

// Touches nothing but the given state, which lets Update work on the real counters and IsPaused on
// a copy with the same rules.
void UIGamePauser::Apply(State& state, uint32_t request) {
  const bool label = (request & kPauseBit) != 0;
  const uint32_t code = request & kCodeMask;
  if (code >= 1 && code <= 5 && state.mode != 0) return;
  auto push = [&] {
    ++state.active;
    state.entries.push_back(label);
    if (label) ++state.labelled;
  };
  // Drops the newest entry whatever label it carries, while the label count follows the label bit
  // of the request itself. After a labelled and an unlabelled push, an unlabelled pop leaves one
  // labelled entry, and the label shows again.
  auto pop = [&](bool keepLabelledAtZero) {
    --state.active;
    if (!state.entries.empty()) state.entries.pop_back();
    if (label) --state.labelled;
    if (state.active < 0) state.active = 0;
    if (keepLabelledAtZero && state.labelled < 0) state.labelled = 0;
  };
  switch (code) {
    case 1: push(); break;
    case 2: pop(true); break;
    case 3:
      if (state.active > 0) {
        // The label count of a toggle may fall below 0: the label then stays as it is until the
        // count is above 0 again.
        pop(false);
      } else {
        push();
      }
      break;
    case 4:
      state.entries.clear();
      state.active = 0;
      state.labelled = 0;
      break;
    case 5:
      // Does nothing when a pause is already active, so repeating the request does not stack and a
      // single pop ends it.
      if (state.active == 0) {
        state.entries.assign(1, label);
        state.active = 1;
        if (label) ++state.labelled;
      }
      break;
    case 6:
      // Forcing takes hold only from mode 0: going from a forced pause to a forced run needs code
      // 8 in between.
      if (state.mode == 0) state.mode = 1;
      break;
    case 7:
      if (state.mode == 0) state.mode = -1;
      break;
    case 8: state.mode = 0; break;
    default: break;
  }
}

UIGamePauser::UIGamePauser(kv::XWin* parent) : UICommon(parent, kv::kvString(u"UIGamePauser")) {
  ModifyFlags(kTopmost | kTransparent, kVisible);
  InitValue("child_align", kv::variant::FromNarrow("screen"));
  InitValue("transparent", kv::variant::FromNarrow("1"));
  if (kv::kvEnvironmentVariables::getInstance()->GetInt(u"dev_gui", 0) == 0) {
    auto* label = new UIShadowLabel(this, kv::kvString(u"_Label"));
    label->InitValue("text_font", kv::variant::FromNarrow("face: Arial, size:24, weight:700"));
    label->InitValue("text_color", kv::variant::FromNarrow("0xFFFFFF"));
    label->InitValue("child_align", kv::variant::FromNarrow("center"));
    label->InitValue("width", kv::variant::FromNarrow("80"));
    label->InitValue("height", kv::variant::FromNarrow("20"));
    label->InitValue("transparent", kv::variant::FromNarrow("1"));
    m_labelId = label->GetId();
  }
  // Comes last, since once the overlay is installed other threads may queue requests on it.
  g_pauser.store(this);
  app::PauseRequests::SetOverlay(this);
}

UIGamePauser::~UIGamePauser() {
  // Not under the UI lock: the door's lock comes first (see app::PauseRequests).
  UIGamePauser* self = this;
  // Only the overlay still registered withdraws itself from the door; an instance that has been
  // replaced leaves its successor installed.
  if (g_pauser.compare_exchange_strong(self, nullptr)) app::PauseRequests::SetOverlay(nullptr);
}

UIGamePauser* UIGamePauser::Get() { return g_pauser.load(); }

void UIGamePauser::QueueRequest(uint32_t request) {
  std::lock_guard<std::recursive_mutex> hold(UILock());
  m_lRequests.push_back(request);
}

bool UIGamePauser::IsPaused() const {
  std::lock_guard<std::recursive_mutex> hold(UILock());
  State copy = m_state;
  for (uint32_t request : m_lRequests) Apply(copy, request);
  return copy.active > 0;
}

UIGamePauser::State UIGamePauser::GetState() const {
  std::lock_guard<std::recursive_mutex> hold(UILock());
  return m_state;
}

kv::XWin* UIGamePauser::GetLabel() const {
  kv::XWin* label = m_labelId >= 0 ? kv::XWin::FindById(m_labelId) : nullptr;
  // The parent check makes sure that the id still means this overlay's label, which the cast to
  // UIShadowLabel in Update depends on.
  return label != nullptr && label->GetParent() == this ? label : nullptr;
}

// The caller must hold the UI lock, because the request list and the counters are changed here
// without taking it.
void UIGamePauser::Update() {
  for (uint32_t request : m_lRequests) Apply(m_state, request);
  m_lRequests.clear();
  kv::XWin* label = GetLabel();
  app::GuiSoundPlayer* sound = kv::SubsystemRegistry::Find<app::GuiSoundPlayer>();
  // A forced run clears the entries and the label count but not the active count. With 2 active
  // pauses, code 8 therefore brings the pause back, this time without the label.
  if (m_state.mode == -1 || (m_state.active <= 0 && m_state.mode != 1)) {
    ModifyFlags(0, kVisible);
    m_state.labelled = 0;
    corvidEngSetTimerPaused(false);
    m_state.entries.clear();
    if (label != nullptr) label->ModifyFlags(0, kVisible);
    if (sound != nullptr) {
      // The flag pairs each category pause with one release, however many updates run in the same
      // state.
      if (m_bEffectsPaused) sound->ChangeCategoryPause(kEffects, false);
      m_bEffectsPaused = false;
      sound->SetPauseGroupPaused(false);
    }
    return;
  }
  ModifyFlags(kVisible, 0);
  corvidEngSetTimerPaused(true);
  if (sound != nullptr) {
    if (!m_bEffectsPaused) sound->ChangeCategoryPause(kEffects, true);
    m_bEffectsPaused = true;
    // A forced pause (a scene) keeps the interface's events going.
    if (m_state.mode != 1) sound->SetPauseGroupPaused(true);
  }
  if (label == nullptr) return;
  if (m_state.mode == 1) {
    label->ModifyFlags(0, kVisible);
  } else if (m_state.labelled > 0) {
    // The newest request decides: an unlabelled pause on top of a labelled one hides the label
    // until it is popped.
    const bool shown = !m_state.entries.empty() && m_state.entries.back();
    if (shown) {
      // The text is looked up when first shown: the overlay is made with the renderers, before
      // the program has read its texts.
      if (!m_bLabelText) {
        static_cast<UIShadowLabel*>(label)->SetText(kv::XWinServices::Get().TranslateText("UI_GAME_PAUSED"));
        m_bLabelText = true;
      }
      label->ModifyFlags(kVisible, 0);
    } else {
      label->ModifyFlags(0, kVisible);
    }
  }
}

bool UIGamePauser::Run() {
  {
    std::lock_guard<std::recursive_mutex> hold(UILock());
    // Without new requests the state cannot have changed, so the timer, sounds and label are left
    // alone. The lock is released before the base class runs.
    if (!m_lRequests.empty()) Update();
  }
  return UICommon::Run();
}
