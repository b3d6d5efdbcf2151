/*
 * Gives the Internet sub-pages null-tolerant window switches and short, locked access to the
 * online engine. The window helpers skip a null pointer, so a page can call them before its
 * controls are bound. The engine helpers hold the engine's lock until they return. Read
 * EngineErrorText before SwitchEngineOff, because the switch empties that text.
 */
#include "ui/FrontEnd/UIInetPageControls.h"

#include "app/Process/gsLocable.h"
#include "app/Transport/OnlineSession.h"
#include "online/Online/gsEngine.h"
#include "ui/FrontEnd/UIFrontNetGames.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XEdit.h"

namespace inet_page {

// ModifyFlags takes the bits to set first and the bits to clear second: enabling passes (0,
// kDisabled), disabling passes (kDisabled, 0).
void Enable(kv::XWin* window, bool enabled) {
  if (window != nullptr) window->ModifyFlags(enabled ? 0u : kv::XWin::kDisabled, enabled ? kv::XWin::kDisabled : 0u);
}

void Show(kv::XWin* window, bool visible) {
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

bool IsChecked(const kv::XWin* box) {
  const auto* check = dynamic_cast<const kv::XCheckBox*>(box);
  return check != nullptr && check->IsChecked();
}

void MaskPassword(kv::XEdit* box) {
  if (box != nullptr && box->GetPasswordChar() == 0) box->SetPasswordChar(kPasswordChar);
}

std::optional<kv::kvDataStorage> CurrentOutcome(int32_t queue) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(queue) : nullptr;
  // Without an event in progress on this queue there is no payload, so call this from within the
  // handler.
  if (event == nullptr) return std::nullopt;
  return kv::kvDataStorage(event->payload, event->size);
}

kv::kvString EngineErrorText() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return {};
  gs::LocableGuard hold(engine, true);
  return kv::kvString(engine->GetErrorText());
}

void SwitchEngineOff() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(engine, true);
  engine->SetMode(app::OnlineSession::kModeOff);
  // Shown once: an engine that was off already keeps its text through the switch.
  engine->ClearError();
}

bool HandOverToInternetGame(kv::XWin* parent) {
  // A parent of another type is not an error: false leaves the next step to the caller.
  auto* front = dynamic_cast<UIFrontInetGame*>(parent);
  if (front == nullptr) return false;
  UIMainMenu* menu = front->GetOwner();
  if (menu == nullptr) return false;
  menu->InvokeEvent(front->GetEventId(kv::kvString(UIFrontInetGame::kEvent)), nullptr, 0);
  return true;
}

}  // namespace inet_page
