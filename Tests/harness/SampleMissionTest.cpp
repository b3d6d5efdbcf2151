// The sample mission played headless to its end by its mission script: won at the default
// difficulty, lost at difficulty 2 (the axis defends with a whole line), with the purchase a player
// makes once the tanks are buyable; one result, and the same commands and statistics every time it
// runs (the checksum log too), also when it is saved halfway and loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Profile/Profile.h"
#include "harness/HeadlessBattle.h"
#include "logic/Combat/CombatState.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/SavedGame.h"
#include "logic/Orders/BattleCommands.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/Shape.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/harness/SampleBattleOptions.h"

namespace {

// The mission's timer decides at about 50 s of game time (the capture at 30 s, then 20 s).
constexpr int32_t kEndMs = 52000;
// Saved after the capture's orders, before the timer: the script's progress rides in the save.
constexpr int32_t kSaveMs = 33000;

// What a run leaves: the script's orders and lines, and the statistics with the result.
struct MissionRun {
  std::vector<std::u16string> commands;  // "GameClient: order ..." and the script's Echo lines
  std::string statistics;
  std::string rounds;  // the checksum log
};

std::string Statistics() {
  const logic::CombatState* state = logic::GetCurrentCombatState();
  if (state == nullptr || state->m_GameStatistics == nullptr) return "no statistics";
  const logic::GameStatistics& stats = *state->m_GameStatistics;
  std::string text = "rating " + std::to_string(stats.getMissionRating());
  for (int32_t side : {0, 1}) {
    const logic::CombatantStatistics* record = stats.getCombatantStatistics(side);
    if (record == nullptr) continue;
    text += " | side " + std::to_string(side) + " flags " + std::to_string(record->getStatFlags()) + " captured " +
            std::to_string(record->getCPCapturedCount()) + " spent " + std::to_string(record->getSpendMoney()) +
            " kills " + std::to_string(record->getKills(8)) + " deploys/losses";
    for (int32_t statClass = 1; statClass <= 8; ++statClass)
      text += " " + std::to_string(record->getDeploys(statClass)) + "/" + std::to_string(record->getLosses(statClass));
  }
  return text;
}

// A player's purchase of a company as the reinforcement panel sends it: paid, not free, to stand
// at (x, y); the tracker picks the reinforcement point it arrives at.
logic::TimedOrder PurchaseOrder(int32_t time, int32_t combatant, const std::u16string& prototype, float x, float y) {
  return {time, [=]() -> std::unique_ptr<logic::cmd::control::ControlBase> {
            const logic::CompanyPrototype* kind = logic::GetCompanyPrototype(prototype);
            if (kind == nullptr) return nullptr;
            auto purchase = std::make_unique<logic::cmd::control::BuyCompany>();
            purchase->m_combatantID = combatant;
            purchase->m_sPrototypeName = prototype;
            purchase->m_pShape = logic::rule::LayoutManager::CreateShape(kind->prototypeID, u"default",
                                                                         static_cast<uint32_t>(kind->units_count),
                                                                         kind->GetPrimaryUnitPrototype()->radius);
            purchase->m_pShape->setPosition(x, y, 0.0f);
            return purchase;
          }};
}

class SampleMission : public test::TempHomeTest {
 protected:
  static logic::HeadlessBattleOptions Options(int32_t endMs) {
    return test::SampleBattleOptions(u"sample_mission", endMs, 4000);
  }
  static MissionRun Run(logic::HeadlessBattleOptions options) {
    MissionRun run;
    test::LogCapture log(kv::kLogChannelFile | kv::kLogChannelStatus | kv::kLogChannelConsole);
    options.atEnd = [&run, atEnd = options.atEnd] {
      run.statistics = Statistics();
      if (atEnd) atEnd();
    };
    const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
    EXPECT_TRUE(result.started);
    run.rounds = logic::FormatChecksumRounds(result.rounds);
    for (const std::u16string& line : log.Lines()) {
      if (line.rfind(u"GameClient: order ", 0) == 0 || line.find(u"sample_mission: ") != std::u16string::npos)
        run.commands.push_back(line);
    }
    return run;
  }
  static size_t Count(const std::vector<std::u16string>& lines, const std::u16string& part) {
    size_t n = 0;
    for (const std::u16string& line : lines) n += line.find(part) != std::u16string::npos;
    return n;
  }
};

TEST_F(SampleMission, TheScriptTakesTheCrossroadsAndTheTimerEndsTheMissionWithOneResult) {
  const MissionRun run = Run(Options(kEndMs));
  EXPECT_EQ(Count(run.commands, u"the axis places 1 companies"), 1u) << "the default difficulty, 1";
  EXPECT_EQ(Count(run.commands, u"the crossroads are taken"), 1u);
  EXPECT_EQ(Count(run.commands, u"Tanks became buyable"), 1u);
  // Said when the tracker first answers that the allies may buy them: with the capture, not before.
  const auto said = [&run](const std::u16string& part) {
    return std::find_if(run.commands.begin(), run.commands.end(),
                        [&part](const std::u16string& line) { return line.find(part) != std::u16string::npos; });
  };
  EXPECT_LT(said(u"the crossroads are taken"), said(u"Tanks became buyable"));
  EXPECT_EQ(Count(run.commands, u"control::CreateReinforcementPointCmd"), 1u);
  EXPECT_EQ(Count(run.commands, u"control::MoveCompaniesToPoint"), 2u) << "the riflemen, then the tanks";
  // The second rifle company rides the trucks to the house, gets off and takes it, before the
  // crossroads fall; then a truck tows the gun up and unhooks it.
  EXPECT_EQ(Count(run.commands, u"control::TransportUnloading"), 2u) << "the riflemen's trucks, then the gun's";
  EXPECT_EQ(Count(run.commands, u"control::FortificationOccupy"), 1u);
  EXPECT_EQ(Count(run.commands, u"the trucks carry the rifle company 1001 toward the house"), 1u);
  EXPECT_EQ(Count(run.commands, u"makes for the house 400"), 1u);
  EXPECT_EQ(Count(run.commands, u"the rifle company 1001 holds the house"), 1u);
  EXPECT_LT(said(u"holds the house"), said(u"the crossroads are taken"));
  EXPECT_EQ(Count(run.commands, u"a truck tows the gun 1005 to its place"), 1u);
  EXPECT_EQ(Count(run.commands, u"the gun 1005 is unhooked"), 1u);
  EXPECT_LT(said(u"holds the house"), said(u"a truck tows the gun"));
  EXPECT_EQ(Count(run.commands, u"objective 2's timer"), 1u);
  EXPECT_EQ(Count(run.commands, u"victory, rating 1"), 1u);
  EXPECT_EQ(Count(run.commands, u"defeat"), 0u);
  EXPECT_EQ(Count(run.commands, u"control::WinLoseCmd"), 1u);
  // Side 0 won (victory and finished bits), side 1 lost (finished only), with the script's rating.
  // The axis machine guns fight back, played by the computer: each turns on the company that last
  // fired at it (an attack order each time, which the gunners follow instead of their own
  // choice of target), and four of the twelve riflemen die before the three gunners do (the house's window riflemen are no deployment of their
  // own); the tanks the
  // mission brings are deployed and lose nothing, and so are the gun and the two trucks. Per
  // statistics class 1 to 8: deployed/lost (1 infantry, 2 tanks, 3 artillery, 7 transport, 8 all).
  EXPECT_EQ(run.statistics,
            "rating 1 | side 0 flags 10 captured 1 spent 0 kills 3 deploys/losses 12/4 2/0 1/0 0/0 0/0 0/0 2/0 17/4"
            " | side 1 flags 8 captured 0 spent 0 kills 4 deploys/losses 3/3 0/0 0/0 0/0 0/0 0/0 0/0 3/3");
}

// At difficulty 2 the axis holds its point with a whole line (machine guns, grenadiers, tanks, a
// field gun): both rifle companies die, the one on its way to the crossroads and the one the
// trucks bring by the house, before the crossroads are taken or the house held (so no gun is towed
// up), and the allies' script declares the defeat.
TEST_F(SampleMission, AtDifficulty2TheAxisDestroysTheAlliesAndTheMissionIsLost) {
  logic::HeadlessBattleOptions options = Options(kEndMs);
  options.params.difficulty = 2;
  const MissionRun run = Run(options);
  EXPECT_EQ(Count(run.commands, u"the axis places 4 companies"), 1u);
  EXPECT_EQ(Count(run.commands, u"the crossroads are taken"), 0u);
  EXPECT_EQ(Count(run.commands, u"Tanks became buyable"), 0u);
  EXPECT_EQ(Count(run.commands, u"defeat (the allies have no company left), rating 4"), 1u);
  EXPECT_EQ(Count(run.commands, u"victory"), 0u);
  EXPECT_EQ(Count(run.commands, u"objective 2's timer"), 0u);
  EXPECT_EQ(Count(run.commands, u"holds the house"), 0u);
  EXPECT_EQ(Count(run.commands, u"tows the gun"), 0u);
  EXPECT_EQ(Count(run.commands, u"control::WinLoseCmd"), 1u);
  // Side 0 lost (finished only) with the mediocre rating, side 1 won; the twelve riflemen are the
  // allies' whole loss (the truck drops its company and is no loss), the axis's twelve units (nine
  // infantry, two tanks, a gun) all live.
  EXPECT_EQ(run.statistics,
            "rating 4 | side 0 flags 8 captured 0 spent 0 kills 0 deploys/losses 12/12 0/0 0/0 0/0 0/0 0/0 1/0 13/12"
            " | side 1 flags 10 captured 0 spent 0 kills 12 deploys/losses 9/0 2/0 1/0 0/0 0/0 0/0 0/0 12/0");
}

// The timer's other answer: the crossroads handed to the axis (as a host's script may) 5 s before
// objective 2's timer, too late for the riflemen to take them back, lose the mission.
TEST_F(SampleMission, CrossroadsNotHeldAtTheTimerLoseTheMission) {
  logic::HeadlessBattleOptions options = Options(kEndMs);
  options.orders = {{45000, [] {
                       auto handOver = std::make_unique<logic::cmd::control::ChangeCPCombatant>();
                       handOver->m_controlPointID = 1;
                       handOver->m_combatantID = 1;
                       return std::unique_ptr<logic::cmd::control::ControlBase>(std::move(handOver));
                     }}};
  const MissionRun run = Run(options);
  EXPECT_EQ(Count(run.commands, u"the crossroads are taken"), 1u);
  EXPECT_EQ(Count(run.commands, u"crossroads held: false"), 1u);
  EXPECT_EQ(Count(run.commands, u"defeat (the crossroads are not held), rating 4"), 1u);
  EXPECT_EQ(Count(run.commands, u"victory"), 0u);
  EXPECT_EQ(Count(run.commands, u"control::WinLoseCmd"), 1u);
  EXPECT_EQ(run.statistics.substr(0, run.statistics.find(" spent")), "rating 4 | side 0 flags 8 captured 1")
      << run.statistics;
  EXPECT_NE(run.statistics.find("| side 1 flags 10 captured 1"), std::string::npos) << run.statistics;
}

// A player buys Tanks as the reinforcement panel does: refused before the crossroads are held
// (not enabled yet), paid with the price once they are, arriving at the reinforcement point nearest
// to where the player placed them (the mission's point 5 at (20, 28)); the mission is still won.
TEST_F(SampleMission, APlayerBuysTanksWithMoneyOnceTheCrossroadsAreHeld) {
  logic::HeadlessBattleOptions options = Options(kEndMs);
  options.orders = {PurchaseOrder(5000, 0, u"Tanks", 25, 30), PurchaseOrder(35000, 0, u"Tanks", 25, 30)};
  int32_t money = -1, raised = -1, pointTime = -1, tanks = -1;
  options.atEnd = [&] {
    const logic::CombatState* state = logic::GetCurrentCombatState();
    ASSERT_NE(state, nullptr);
    money = state->m_scenarioTracker->getCurrentMoney(0);
    const logic::ReinforcementPoint* point = state->m_scenarioTracker->getReinforcementPoint(0, 5);
    ASSERT_NE(point, nullptr);
    pointTime = point->lastBuyTime;
    const logic::CombatantStatistics* allies = state->m_GameStatistics->getCombatantStatistics(0);
    ASSERT_NE(allies, nullptr);
    raised = allies->getRaiseMoney();
    tanks = allies->getUnitDeploysByName(u"MediumTank");
  };
  const MissionRun run = Run(options);
  EXPECT_EQ(Count(run.commands, u"control::BuyCompany"), 2u);
  EXPECT_EQ(Count(run.commands, u"victory, rating 1"), 1u);
  // One purchase paid: 300 spent; the money left is all the allies had less the price.
  EXPECT_NE(run.statistics.find("side 0 flags 10 captured 1 spent 300 "), std::string::npos) << run.statistics;
  EXPECT_EQ(money, raised - 300);
  EXPECT_GE(money, 1000 - 300);
  // Two tanks the mission brought, two bought; the bought ones came through point 5.
  EXPECT_EQ(tanks, 4);
  EXPECT_NE(run.statistics.find("deploys/losses 12/4 4/0 "), std::string::npos) << run.statistics;
  EXPECT_GE(pointTime, 35000);
}

// The campaign's bought armour upgrade in the sample mission: the script adds the campaign's
// upgrades to the allies, so in the campaign mode the tanks that come after the capture stand on
// the upgraded prototype with one and a half times its armour, and the victory's medal is stored
// with the campaign's progress for its reward page and achievements; a quick combat adds and
// stores nothing.
TEST_F(SampleMission, TheBoughtArmourUpgradeThickensTheAlliesTanksAndTheMedalIsStoredInTheCampaignOnly) {
  auto defaults = std::make_unique<kv::kvDMNode>(u"default_settings");
  const auto add = [](kv::kvDMNode* parent, const char16_t* name, Variant value = Variant()) {
    kv::kvDMNode* node = parent->AddChild(new kv::kvDMNode(name));
    node->setValue(value);
    return node;
  };
  kv::kvDMNode* campaigns = add(add(defaults.get(), u"settings"), u"campaigns");
  add(campaigns, u"current", Variant::fromWString(u"usa"));
  kv::kvDMNode* usa = add(campaigns, u"usa");
  add(usa, u"upgrades", Variant::fromWString(u"SAMPLE_ARMOUR_1"));
  add(usa, u"medals", Variant::fromWString(u""));
  app::Profile profile;
  ASSERT_TRUE(profile.BuildTrees(defaults.get(), kv::kvString::FromUtf8(InHome("settings"))));
  profile.SetInstance(&profile);
  struct Case {
    uint32_t rules;
    std::u16string prototype;
    float factor;
    std::u16string medals;
  };
  for (const Case& c : {Case{logic::kRuleCampaignSettings, u"MediumTank>SAMPLE_THICKER_PLATES", 1.5f, u"MEDAL_SAMPLE_CROSSROADS"},
                        Case{0u, u"MediumTank", 1.0f, u""}}) {
    SCOPED_TRACE(kv::kvString(c.prototype).ToUtf8());
    ASSERT_TRUE(profile.SetValue(u"settings/campaigns/usa/medals", Variant::fromWString(u"")));
    logic::HeadlessBattleOptions options = Options(kEndMs);
    options.ruleFlags = c.rules;
    std::vector<std::u16string> names;
    std::vector<float> fronts, sides, rears;
    float baseFront = 0.0f, baseSide = 0.0f, baseRear = 0.0f;
    options.atEnd = [&] {
      const logic::CombatState* state = logic::GetCurrentCombatState();
      ASSERT_NE(state, nullptr);
      const logic::UnitPrototype* base = logic::GetUnitPrototype(u"MediumTank", false);
      ASSERT_NE(base, nullptr);
      ASSERT_FALSE(base->m_states.empty());
      baseFront = base->m_states[0].armor_front;
      baseSide = base->m_states[0].armor_side;
      baseRear = base->m_states[0].armor_rear;
      for (const auto& [id, unit] : state->m_units) {
        if (unit == nullptr || unit->getCombatantId() != 0 || unit->getPrototype()->name.rfind(u"MediumTank", 0) != 0)
          continue;
        names.push_back(unit->getPrototype()->name);
        fronts.push_back(unit->getPrototype()->m_states[0].armor_front);
        sides.push_back(unit->getPrototype()->m_states[0].armor_side);
        rears.push_back(unit->getPrototype()->m_states[0].armor_rear);
      }
    };
    EXPECT_EQ(Count(Run(options).commands, u"victory, rating 1"), 1u);
    EXPECT_EQ(profile.GetValue(u"settings/campaigns/usa/medals", Variant::fromWString(u"<none>")).toWString(), c.medals);
    ASSERT_EQ(names, std::vector<std::u16string>(2, c.prototype)) << "the two tanks after the capture";
    EXPECT_GT(baseFront, 0.0f);
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_FLOAT_EQ(fronts[i], baseFront * c.factor);
      EXPECT_FLOAT_EQ(sides[i], baseSide * c.factor);
      EXPECT_FLOAT_EQ(rears[i], baseRear * c.factor);
    }
  }
  profile.SetInstance(nullptr);
}

TEST_F(SampleMission, TwoRunsAndARunSavedHalfwayAndLoadedGiveTheSameCommandsAndStatistics) {
  const MissionRun first = Run(Options(kEndMs));
  const MissionRun second = Run(Options(kEndMs));
  EXPECT_EQ(first.commands, second.commands);
  EXPECT_EQ(first.statistics, second.statistics);
  EXPECT_FALSE(first.rounds.empty());
  EXPECT_EQ(first.rounds, second.rounds) << "the computer plays both sides the same way every time";

  test::WorkingFolder inHome(Home());
  logic::HeadlessBattleOptions saving = Options(kSaveMs);
  bool saved = false;
  MissionRun before;
  {
    test::LogCapture log(kv::kLogChannelFile | kv::kLogChannelStatus | kv::kLogChannelConsole);
    saving.atEnd = [&saved] {
      logic::GAME_INFO info;
      saved = logic::GetCurrentGame()->FillSaveInfo(info) && logic::SaveGameArchive(u"save/mission.simple", info);
    };
    ASSERT_TRUE(RunHeadlessBattle(saving).ran);
    for (const std::u16string& line : log.Lines())
      if (line.rfind(u"GameClient: order ", 0) == 0 || line.find(u"sample_mission: ") != std::u16string::npos)
        before.commands.push_back(line);
  }
  ASSERT_TRUE(saved);
  logic::HeadlessBattleOptions loading = Options(kEndMs);
  loading.load = u"save/mission.simple";
  MissionRun after = Run(loading);
  // A loaded mission helper sends its objective markers again for the display: the crossroads'
  // control point and the opening scene's map point, commands the battle never saved does not send.
  for (const char16_t* resent : {u"control::ObjectiveAttachControlPoint", u"control::ObjectiveAttachMapPoint"}) {
    const auto restored = std::find_if(after.commands.begin(), after.commands.end(), [resent](const std::u16string& line) {
      return line.find(resent) != std::u16string::npos;
    });
    ASSERT_NE(restored, after.commands.end()) << std::string(resent, resent + std::char_traits<char16_t>::length(resent));
    after.commands.erase(restored);
  }
  std::vector<std::u16string> joined = before.commands;
  joined.insert(joined.end(), after.commands.begin(), after.commands.end());
  EXPECT_EQ(joined, first.commands);
  EXPECT_EQ(after.statistics, first.statistics);
}

}  // namespace
