#pragma once
// The statistics page's test fixture: a battle of the scenario "test" (built by a game client from
// its scenario answer, so the client, battle, combat state, scenario tracker and statistics are the
// program's), the user settings with the campaign store's nodes for "allies", the sample's page
// screen, pictures and texts mounted as "data", a sandboxed Lua state for the screens and a root
// window. The combatants are given by the test (id, race, scenario mode); the battle's tracker
// and statistics are then filled by the test's own hands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Game/LGameBase.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Combat/Company.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/logic/Combat/BattleFixture.h"
#include "tests/logic/Lockstep/ScenarioAnswer.h"
#include "tests/ui/FrontEnd/EndGameFixture.h"
#include "ui/FrontEnd/UIInfoPageStatistics.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace test {

// A current game mode whose start parameters the test sets.
class StatisticsGame : public logic::LGameBase {
 public:
  StatisticsGame() : LGameBase(nullptr, u"StatisticsGame") {}
  bool FillSaveInfo(logic::GAME_INFO& /*info*/) override { return false; }
  logic::COMBAT_PARAMS& Params() { return m_params; }
};

class StatisticsBattle : public combat_test::BattleTest {
 public:
  struct Slot {
    int32_t id;
    const char* race;
    const char* mode;  // the scenario's "mode"
  };

 protected:
  // The user settings: the campaigns "allies" (with the store's nodes) and "usa" (without them),
  // the current campaign "allies" and its points.
  static constexpr const char* kSettings =
      "<default_settings><settings><campaigns><current>allies</current>"
      "<allies><progress><points>0</points><statistics><total><killed/><lost/><deployed/></total>"
      "<missions/></statistics></progress></allies>"
      "<usa><progress><points>0</points></progress></usa></campaigns></settings></default_settings>";

  void SetUp() override {
    BattleTest::SetUp();
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    resources.SetInstance(&resources);
    app::ResetLocalization();
    kv::kvGUIRenderer::ResetScale();
    services.screen = {0, 0, 1024, 768};
    kv::XWinServices::Install(&services);
    kv::UICreator::OpenLua(services.machine.GetState());
    kv::UICreator::Instance();
    root = new TestRoot();
    root->SetSize(1024, 768);
    for (const char16_t* name : {u"StatsTest Rifleman", u"StatsTest Tank"}) {
      if (logic::GetUnitPrototype(name, false) != nullptr) continue;
      auto prototype = std::make_unique<logic::UnitPrototype>();
      prototype->name = prototype->m_baseName = name;
      prototype->statistic_class = name == std::u16string(u"StatsTest Tank") ? logic::SUC_TANKS : logic::SUC_INFANTRY;
      prototype->value = name == std::u16string(u"StatsTest Tank") ? 1000.0f : 500.0f;
      prototype->radius = 1.0f;
      prototype->max_HP = 30;
      prototype->m_states.emplace_back().velocity = 2.0f;
      logic::RegisterUnitPrototype(std::move(prototype));
    }
  }
  void TearDown() override {
    if (root != nullptr) root->Destroy();
    root = nullptr;
    current.reset();
    if (logic::LGameBase* game = logic::GetCurrentGame()) game->Destroy();
    kv::XWinServices::Install(nullptr);
    kv::kvGUIRenderer::ResetScale();
    app::ResetLocalization();
    profile.SetInstance(nullptr);
    resources.SetInstance(nullptr);
    BattleTest::TearDown();
  }

  // The tree with the scenario's combatants and objectives (the objectives' XML as given), the
  // campaign "allies" of the missions "test" and "gone", the medal "MEDAL_ONE" and the settings;
  // then the battle, the local player playing `own`.
  void StartBattle(const std::vector<Slot>& slots, int32_t own, const std::string& objectives = "",
                   const std::string& caption = "SAMPLE_FIELD_CAPTION") {
    std::string combatants = "<combat><combatants>";
    for (const Slot& slot : slots) {
      combatants += "<item id=\"" + std::to_string(slot.id) + "\" race=\"" + slot.race + "\" mode=\"" + slot.mode +
                    "\"/>";
    }
    combatants += "</combatants><objectives>" + objectives + "</objectives></combat>";
    m_extraRoot = std::string(kSettings) +
                  "<preferences><campaigns><campaigns><campaign name=\"allies\"><missions><mission>test</mission>"
                  "<mission>gone</mission></missions></campaign></campaigns><medals>"
                  "<medal text_uid=\"MEDAL_ONE\"><name>MEDAL_SAMPLE_CROSSROADS_NAME</name><points>40</points></medal>"
                  "</medals><unitstat><mission_ratings><rating id=\"2\" points=\"30\"/></mission_ratings></unitstat>"
                  "</campaigns></preferences>";
    LoadTree(Scenario("<UI><caption>" + caption + "</caption></UI>" + combatants));
    ASSERT_TRUE(profile.BuildTrees(m_data->GetNode(u"/root/default_settings"), kv::kvString::FromUtf8(InHome("settings"))));
    profile.SetInstance(&profile);
    client = new logic::GameClient(m_root, u"uid", u"local://none", false);
    current = std::make_unique<logic::CurrentGameClientScope>(client);
    std::vector<OwnCombatant> answer;
    for (const Slot& slot : slots) answer.emplace_back(slot.id, slot.id == own ? u"human" : u"ai");
    ASSERT_TRUE(client->LoadScenario(ScenarioAnswer(u"test", answer)));
    client->SetLocalCombatantID(own);
    ASSERT_NE(State().GetCombatant(own), nullptr);
  }
  logic::CombatState& State() { return *client->GetCombat()->GetCombatState(); }
  logic::ScenarioTracker& Tracker() { return *State().m_scenarioTracker; }
  logic::GameStatistics& Stats() { return *State().m_GameStatistics; }
  void SetObjective(int32_t id, int32_t state) { Tracker().insertObjective(id).state = state; }
  void SetTeam(int32_t combatant, int32_t team) { Tracker().insertCombatant(combatant).teamId = team; }
  void MarkWinner(int32_t combatant) { State().GetCombatant(combatant)->m_combatantState |= 2; }
  // A unit of the victim's, of the prototype, killed by the attacker.
  void Kill(int32_t victim, const char16_t* prototype, int32_t attacker) {
    Stats().insertCombatant(victim);
    const int32_t company = State().AddCompany(std::make_unique<logic::Company>(), victim, -1);
    const int32_t unit = State().AddUnit(std::make_unique<logic::Unit>(), company);
    State().GetUnit(unit)->assignPrototype(logic::GetUnitPrototype(prototype, false), false);
    Stats().onUnitKilled(unit, attacker);
  }
  void Deploy(int32_t combatant, const char16_t* prototype, int32_t count) {
    Stats().insertCombatant(combatant);
    for (int32_t i = 0; i < count; ++i) Stats().onUnitDeployed(prototype, combatant);
  }

  // A page under the root, created (and so filled) at once.
  UIInfoPageStatistics* MakePage(int32_t mode, bool final, bool victory = true, bool unranked = false,
                                 int32_t time = 0, const std::vector<kv::kvString>* medals = nullptr) {
    auto* page = new UIInfoPageStatistics(root, kv::kvString(u"FrontStatistics"), mode, final, medals, time, victory,
                                          unranked);
    page->onGUICreate();
    return page;
  }

  static kv::kvString Text(kv::XWin* window, const char16_t* name) {
    kv::XWin* found = window != nullptr ? window->FindChildByName(kv::kvString(name), false) : nullptr;
    auto* text = dynamic_cast<kv::XStaticText*>(found);
    return text != nullptr ? text->GetText() : kv::kvString(u"<none>");
  }
  static bool Shown(kv::XWin* window, const char16_t* name) {
    kv::XWin* found = window != nullptr ? window->FindChildByName(kv::kvString(name), false) : nullptr;
    return found != nullptr && found->HasFlag(kv::XWin::kVisible);
  }
  static std::vector<kv::XWin*> Children(kv::XWin* page, const char16_t* name) {
    kv::XWin* parent = page->FindChildByName(kv::kvString(name), false);
    if (parent == nullptr) return {};
    return {parent->GetChildren().begin(), parent->GetChildren().end()};
  }

  kv::kvResourceManager resources;
  app::Profile profile;
  EndGameServices services;
  TestRoot* root = nullptr;
  logic::GameClient* client = nullptr;
  std::unique_ptr<logic::CurrentGameClientScope> current;
};

}  // namespace test
