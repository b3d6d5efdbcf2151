// The player's mission HUD's test fixture: the sample's screen file loaded under the interface's
// root in a home of the test's own, the screens' scripts run for real and the modal dialogs' loops
// run in turns; a HUD that notes the clicks, boxes and commands it hands on; the helpers the HUD's
// test files share (frames, clicks, key taps, the open menus, the shown marker mode, companies).
// A file that includes it takes the sample's data folder (FIELDRUN_SAMPLE_DATA) from its CMake list.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Camera/ShortcutManager.h"
#include "app/Hooks/PauseRequests.h"
#include "app/Localization/Localization.h"
#include "dsp/Commands/GameTweakables.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Units/Unit.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ModalTurns.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/FrontEnd/UIIngameMenu.h"
#include "ui/MovieScreen/UIPlayMovie.h"
#include "ui/ScreenFactory/UIInGameScreens.h"
#include "ui/Screens/UIShadowLabel.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinMain.h"

namespace player_hud_test {

using kv::XWin;
using kv::kvString;

// The screens' scripts run for real; a modal dialog's loop runs in turns: at each the test may
// look at the open dialog and answer it, then the root runs a frame and the events are delivered.
// Dialogs run modally only while a test declares that it injects input (platform::SetInputInjected).
struct ScriptServices : test::ModalTurns<test::ScriptedGuiServices> {};

// A HUD that notes the selection's work it hands on.
class NotingHud : public UICombatantHuman {
 public:
  explicit NotingHud(int32_t index) : UICombatantHuman(nullptr, index, 1) {}
  void OnBattlefieldClick(kv::XPoint point) override {
    clicks.push_back(point);
    UICombatantHuman::OnBattlefieldClick(point);
  }
  void SelectByRectangle(const kv::XRect& box) override {
    boxes.push_back(box);
    UICombatantHuman::SelectByRectangle(box);
  }
  void SendControl(std::unique_ptr<logic::cmd::control::ControlBase> command) override {
    sent.push_back(std::move(command));
  }
  std::vector<kv::XPoint> clicks;
  std::vector<kv::XRect> boxes;
  std::vector<std::unique_ptr<logic::cmd::control::ControlBase>> sent;
};

// The main window's "ShadowLabel", which the alerts' screen functions make.
struct ShadowLabels : kv::UIProvider {
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kvString& name) override {
    return std::strcmp(typeName, "ShadowLabel") == 0 ? new UIShadowLabel(parent, name) : nullptr;
  }
};

constexpr int32_t kKeyI = 0x17;

// The profile's folder: a home of the test's own.
struct HomeScope : test::TempHomeTest {
  void TestBody() override {}
  void Enter() { SetUp(); }
  void Leave() { TearDown(); }
  std::string Path(const std::string& relative) const { return InHome(relative); }
};

class PlayerHud : public test::GuiFixture {
 protected:
  void SetUp() override {
    home.Enter();
    GuiFixture::SetUp();
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    resources.SetInstance(&resources);
    app::ResetLocalization();
    kv::UICreator::OpenLua(machine.GetState());
    kv::UICreator::Instance();
    scripts.machine = &machine;
    kv::XWinServices::Install(&scripts);
    kv::SubsystemRegistry::RegisterSubsystem(new app::ShortcutManager());
    // The HUD opens the movie screen through the screen factory.
    ASSERT_NE(RegisterInGameScreens(), nullptr);
    // The settings store's keys are read at the first query; the user's binding comes after.
    app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_MODE_MARKERS);
    app::ShortcutManager::RegisterKeyMapping(app::KEY_COMBAT_MODE_MARKERS, kKeyI);
    m_tweakables = dsp::GetGameTweakables();
  }
  void TearDown() override {
    UIPlayMovie::CloseCurrent();
    app::PauseRequests::SetOverlay(nullptr);
    kv::kvEnvironmentVariables::getInstance()->Set(u"dev_gui", u"0");
    dsp::GetGameTweakables() = m_tweakables;
    kv::SubsystemRegistry::ShutdownSubsystem(app::ShortcutManager::Instance());
    GuiFixture::TearDown();
    app::ResetLocalization();
    resources.SetInstance(nullptr);
    home.Leave();
  }

  // A HUD of the index under the root, built by its first run and given the focus.
  NotingHud* MakeHud(int32_t index = 0) {
    auto* hud = new NotingHud(index);
    root->InsertChild(hud, true);
    root->Run();
    hud->SetFocus();
    return hud;
  }
  void Frame(float now) {
    scripts.now = now;
    root->Run();
  }
  void Click(XWin* button) {
    ASSERT_NE(button, nullptr);
    const kv::XRect& r = button->GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    MoveMouse(x, y);
    Press(x, y);
    Release(x, y);
  }
  void Tap(int32_t code) {
    Key(code, true);
    Key(code, false);
  }
  int32_t OpenMenus() const {
    int32_t count = 0;
    for (XWin* child : root->GetChildren()) count += dynamic_cast<UIIngameMenu*>(child) != nullptr ? 1 : 0;
    return count;
  }
  static int32_t ShownMarkerMode(XWin& hud) {
    int32_t shown = -1;
    for (int32_t mode = 0; mode < 3; ++mode) {
      XWin* button = hud.FindChildByName(kvString::Format(u"switchMarkers%d", mode), false);
      if (button != nullptr && button->HasFlag(XWin::kVisible)) shown = shown == -1 ? mode : 99;
    }
    return shown;
  }

  // Companies of the ids for the owner, each with one unit at the map point, as the HUD's
  // companies gatherer copies them.
  void GiveCompanies(UICombatantHuman& hud, int32_t owner, const std::vector<int32_t>& ids) {
    while (battle.GetCombatant(owner) == nullptr) battle.AddCombatant(std::make_unique<logic::Combatant>(0));
    for (int32_t id : ids) {
      ASSERT_EQ(battle.AddCompany(std::make_unique<logic::Company>(), owner, id), id);
      battle.AddUnit(std::make_unique<logic::Unit>(), id);
    }
    hud.GetGatherers().GetCompanies().Gather(battle);
  }

  logic::CombatState battle;
  HomeScope home;
  kv::kvResourceManager resources;
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  ScriptServices scripts;

 private:
  dsp::GameTweakables m_tweakables;
};

}  // namespace player_hud_test
