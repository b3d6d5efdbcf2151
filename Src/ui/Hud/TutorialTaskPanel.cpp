/*
 * Builds the tutorial task panel from its script and turns clicks on its two buttons into events
 * of the owner HUD. onGUICreate resolves the named controls to window ids and registers the click
 * listeners; each handler then posts the event id that the owner supplies. The controls are kept
 * as ids and looked up at each use, so no pointer to a child window is held.
 */
#include "ui/Hud/TutorialTaskPanel.h"

#include "app/Process/CombatantHuds.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

TutorialTaskPanel::TutorialTaskPanel(kv::XWin& hud, app::TutorialHud& owner, const kv::kvString& name)
    : kv::XWinLua(&hud, name), m_owner(&owner) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript), false);
}

kv::kvString TutorialTaskPanel::GetClassName() const { return kv::kvString(u"TutorialTaskPanel"); }

kv::XLabel* TutorialTaskPanel::GetTextLabel() const { return dynamic_cast<kv::XLabel*>(kv::XWin::FindById(m_text)); }
kv::XSprite* TutorialTaskPanel::GetIcon() const { return dynamic_cast<kv::XSprite*>(kv::XWin::FindById(m_icon)); }

void TutorialTaskPanel::onGUICreate() {
  kv::XWinLua::onGUICreate();
  const struct {
    const char16_t* name;
    int32_t* id;
  } controls[] = {{u"btNext", &m_next}, {u"btRollback", &m_rollback}, {u"lbTextTutorial", &m_text},
                  {u"cpIconTutorial", &m_icon}};
  for (const auto& control : controls) {
    kv::XWin* found = FindChildByName(kv::kvString(control.name), false);
    if (found == nullptr) {
      kv::kvLog::Error(u"UIInit: control not found - %s", control.name);
      // The ids after the missing control stay at -1 and no click listener is registered, not even
      // for buttons already found.
      return;
    }
    *control.id = found->GetId();
  }
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr) return;
  const struct {
    int32_t id;
    const char16_t* name;
    void (TutorialTaskPanel::*method)();
  } clicks[] = {{m_next, u"btNext", &TutorialTaskPanel::onNext}, {m_rollback, u"btRollback", &TutorialTaskPanel::onRollback}};
  for (const auto& click : clicks) {
    kv::XWin* button = kv::XWin::FindById(click.id);
    if (button == nullptr) {
      kv::kvLog::Error(u"UI control not found - %s", click.name);
      continue;
    }
    // The event name is built from the button's eventer name, not from the control name in the
    // table.
    events->AddListener(kv::kvString::Format(u"%s.OnClick", button->GetEventerName().c_str()), GetEventerId(), this, click.method, GetEventQueue());
  }
}

void TutorialTaskPanel::onNext() {
  // The owner is asked for the event id at each click; without an event manager the click has no
  // effect.
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->PostEvent(m_owner->GetNextTutorialStepEventId(), GetEventerId(), nullptr, 0);
}

void TutorialTaskPanel::onRollback() {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->PostEvent(m_owner->GetRollbackTutorialStepEventId(), GetEventerId(), nullptr, 0);
}
