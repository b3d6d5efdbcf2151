/*
 * Runs the observer's mission window: it binds the controls, starts the cinematic camera once and
 * lets one key toggle it. The constructor loads the layout and registers with the battle screen.
 * Binding waits until the window hangs under the root, and onDraw retries it as long as no
 * backplane id is stored. That id also gates the camera start in Run and the hiding in onDraw.
 */
#include "ui/Hud/UICombatantObserver.h"

#include <utility>

#include "app/Process/CombatScreen.h"
#include "ui/Camera/FancyCameraModifier.h"
#include "ui/Hud/HudProfile.h"
#include "ui/Screens/InterfaceConsoleVariables.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinMain.h"

namespace {

void SetVisible(kv::XWin* window, bool visible) {
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

}  // namespace

UICombatantObserver::UICombatantObserver(app::CombatScreen* parent, int32_t combatantId, int32_t /*flags*/)
    : UICommon(nullptr, kv::kvString()), m_combatantId(combatantId) {
  if (kv::UICreator::Instance().IsMainThread()) kv::UICreator::Instance().InitUI(this, kv::kvString(kScript), true);
  // Without the button the click id stays -1.
  if (kv::XWin* button = FindChildByName(kv::kvString(u"btnEndGame"), false)) m_endGameClick = button->RegisterEvent(u"OnClick");
  if (parent) parent->AddCombatantUI(this, combatantId);
}

UICombatantObserver::~UICombatantObserver() { ui::TakeProfileBack(m_profile.get()); }

void UICombatantObserver::onGUICreate() {
  // Bound once the battle's root hangs in the window tree; tried again at the next draw.
  const kv::XWin* top = this;
  while (top->GetParent() != nullptr) top = top->GetParent();
  // Returning here leaves m_backplane at -1, which is what makes onDraw call this method again.
  if (top != kv::XWinMain::GetRoot()) return;
  kv::XWin* backplane = FindChildByName(kv::kvString(u"gui_backplane"), false);
  if (backplane == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", u"gui_backplane");
    return;
  }
  m_backplane = backplane->GetId();
  UICommon::onGUICreate();
}

kv::kvString UICombatantObserver::GetClassName() const { return kv::kvString(u"UICombatantObserver"); }

bool UICombatantObserver::Run() {
  ui::GiveProfile(*this, m_profile.get());
  if (!m_cameraStarted && m_backplane >= 0) {
    // The root makes the cinematic camera at its first run, which may come after this HUD's.
    if (app::FancyCameraModifier* fancy = app::FancyCameraModifier::Instance()) {
      fancy->SetActive(true);
      // Latched, so that a later Run does not switch the camera back on after the player turned it
      // off with the key.
      m_cameraStarted = true;
    }
  }
  return UICommon::Run();
}

void UICombatantObserver::onDraw() {
  if (m_backplane < 0) onGUICreate();
  if (kv::XWin* backplane = GetBackplane())
    SetVisible(backplane, !ui::GetInterfaceConsoleVariables().hide_combat_ui.Get());
  UICommon::onDraw();
}

int32_t UICombatantObserver::onKeyDown(int32_t key, int32_t modifiers) {
  // 1 is returned for keys not handled here; the bound key returns 0 even while no camera exists
  // yet.
  if (modifiers != 0 || key != kKeyC) return 1;
  if (app::FancyCameraModifier* fancy = app::FancyCameraModifier::Instance()) fancy->SetActive(!fancy->IsActive());
  return 0;
}

void UICombatantObserver::SetViewerRecord(std::shared_ptr<logic::CombatProfile> record) {
  m_profile = std::move(record);
}
