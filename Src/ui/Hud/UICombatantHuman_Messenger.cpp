// The player's HUD and the instant messenger of a multiplayer battle: the HUD resumes the
// messenger for its life, shows the messenger's history lines in its chat column, toggles the
// messenger's body with "switchMessenger", shows the unread state on "sprMsgIndicator", opens the
// quick game chat on Enter, and takes the keyboard focus back whenever the messenger lets it go.
#include "app/Localization/Localization.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Messenger/IMEventPayload.h"
#include "ui/Messenger/IMMessenger.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XCheckBox.h"

namespace {

constexpr int32_t kKeyReturn = 28;
constexpr int32_t kKeyPadEnter = 156;
// The toolkit's modifier bits of the two Shift keys.
constexpr int32_t kShiftBits = 0x10 | 0x20;
constexpr int32_t kDefaultLineColour = 0xFFFFFF;

}  // namespace

bool UICombatantHuman::BindMessenger() {
  IMMessenger* messenger = IMMessenger::GetInstance();
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (messenger == nullptr || events == nullptr) return true;
  messenger->SetSuspended(false);
  m_messengerResumed = true;
  const auto listen = [&](const char16_t* event, void (UICombatantHuman::*method)()) {
    events->AddListener(IMMessenger::EventName(event), GetEventerId(), this, method, GetEventQueue());
  };
  listen(IMMessenger::kEventNewHistoryItemAdded, &UICombatantHuman::onMessengerLine);
  listen(IMMessenger::kEventBodyStatusChanged, &UICombatantHuman::SyncMessengerSwitch);
  listen(IMMessenger::kEventIndicatorStatusChanged, &UICombatantHuman::onMessengerIndicator);
  auto* toggle = dynamic_cast<kv::XCheckBox*>(Control(u"switchMessenger", true));
  kv::XWin* indicator = Control(u"sprMsgIndicator", true);
  if (toggle == nullptr || indicator == nullptr) return false;
  m_messengerSwitch = toggle->GetId();
  m_messengerIndicator = indicator->GetId();
  events->AddListener(kv::kvString::Format(u"%s.%s", toggle->GetEventerName().c_str(), u"OnChange"), GetEventerId(),
                      this, &UICombatantHuman::onMessengerSwitch, GetEventQueue());
  toggle->ModifyFlags(kVisible, 0);
  SyncMessengerSwitch();
  return true;
}

void UICombatantHuman::ReleaseMessenger() {
  if (!m_messengerResumed) return;
  m_messengerResumed = false;
  IMMessenger* messenger = IMMessenger::GetInstance();
  if (messenger == nullptr) return;
  messenger->SetSuspended(true);
  if (messenger->m_nFocusWindowId == GetId()) messenger->m_nFocusWindowId = -1;
}

void UICombatantHuman::LendFocusToMessenger() {
  if (IMMessenger* messenger = IMMessenger::GetInstance()) messenger->m_nFocusWindowId = GetId();
}

bool UICombatantHuman::IsMessengerBodyOpen() {
  const IMMessenger* messenger = IMMessenger::GetInstance();
  return messenger != nullptr && messenger->IsOpened();
}

int32_t UICombatantHuman::OpenQuickChat(int32_t key, int32_t modifiers) {
  if (key != kKeyReturn && key != kKeyPadEnter) return 1;
  IMMessenger* messenger = IMMessenger::GetInstance();
  if (messenger == nullptr) return 1;
  messenger->ShowStandaloneSend(true, (modifiers & kShiftBits) == 0);
  return 0;
}

void UICombatantHuman::onMessengerLine() {
  kv::kvDataStorage payload;
  if (m_info == nullptr || !ReadCurrentPayload(GetEventQueue(), payload)) return;
  const int32_t colour = payload.GetInt(u"color", kDefaultLineColour);
  m_info->AddChatMessage(payload.Get(u"text", u""), static_cast<uint32_t>(colour));
}

void UICombatantHuman::onMessengerIndicator() {
  kv::kvDataStorage payload;
  const bool on = ReadCurrentPayload(GetEventQueue(), payload) && payload.GetInt(u"status", 0) != 0;
  if (kv::XWin* indicator = kv::XWin::FindById(m_messengerIndicator))
    indicator->ModifyFlags(on ? kVisible : 0u, on ? 0u : kVisible);
}

void UICombatantHuman::onMessengerSwitch() {
  if (IMMessenger* messenger = IMMessenger::GetInstance()) messenger->SetOpened(!messenger->IsOpened());
  // The switch shows the body's state, also when no messenger took the click.
  SyncMessengerSwitch();
}

void UICombatantHuman::SyncMessengerSwitch() {
  auto* toggle = dynamic_cast<kv::XCheckBox*>(kv::XWin::FindById(m_messengerSwitch));
  if (toggle == nullptr) return;
  const bool open = IsMessengerBodyOpen();
  toggle->SetChecked(open, true);
  toggle->SetHint(app::Localize(open ? u"MESSENGER_HINT_HIDE" : u"MESSENGER_HINT_SHOW"));
}
