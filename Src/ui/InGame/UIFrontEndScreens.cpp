/*
 * Builds the front-end screens as windows without a parent, each hidden first and then given its
 * page's event names. The names are the lookup keys, so a changed spelling here must be matched by
 * the code that asks for the event.
 */
#include "ui/InGame/UIFrontEndScreens.h"

namespace {

// Hidden until the switching shows it.
void Hide(UICommon& screen) { screen.ModifyFlags(0, kv::XWin::kVisible); }

}  // namespace

UIMainMenu::UIMainMenu() : UICommon(nullptr, kv::kvString(u"UIMainMenu")) {
  Hide(*this);
  RegisterPageEvents({u"StartSingleGame", u"LoadReplay", u"StartSingleScenario", u"StartDeathmatch", u"StartSurvival",
                      u"StartCampaign", u"ContinueCampaign", u"StartLANGame", u"StartInetGame", u"StartTutorial",
                      u"LoadGame", u"SaveGame", u"ReturnToMainMenu"});
}

UICampaign::UICampaign() : UICommon(nullptr, kv::kvString(u"UICampaign")) {
  Hide(*this);
  RegisterPageEvents({u"StartCombat", u"UpdateCombatParam"});
}

UILANGame::UILANGame(int32_t /*kind*/) : UICommon(nullptr, kv::kvString(u"UILANGame")) {
  Hide(*this);
  RegisterPageEvents({u"StartCombat"});
}

// The kind is ignored: any value gives the same single event.
UIInetGame::UIInetGame(int32_t /*kind*/) : UICommon(nullptr, kv::kvString(u"UIInetGame")) {
  Hide(*this);
  RegisterPageEvents({u"StartCombat"});
}
