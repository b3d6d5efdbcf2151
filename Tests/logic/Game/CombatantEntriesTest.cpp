// The combatant entries: which sides run their script, the human HUD's events calling script
// functions by name, the observer's HUD and end button, and sides whose HUD was not built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/Game/AICombatant.h"
#include "logic/Game/GameInfo.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/Observer.h"
#include "logic/Game/ScriptHelper.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Game/SidesFixture.h"
#include "tests/ui/ScreenFactory/InGameScreensForTests.h"
#include "zorez/Settings/kvEnvironmentVariables.h"

namespace {

// Each LogicMain call appends its side's id, so "0;" means that side 0 ran once and no other side
// ran. Shown records the helper it was given and whether that is the current one, as in "1 true".
// The global runs is a string, which a later test uses as a name that cannot be called.
constexpr const char* kCounter =
    "runs = ''\n"
    "function LogicMain(id, first) runs = runs .. id .. ';' end\n"
    "function Shown(h) shown = string.format('%d %s', h:getCombatantID(), tostring(h == getScriptHelper())) end\n";

// A test loads a scenario and script with Battle, creates sides with Add, and then ticks them or
// raises HUD events. The effects are read back from Lua globals.
class CombatantEntries : public sides_test::SidesTest {
 protected:
  void TearDown() override {
    // The variable belongs to a process-wide instance, so without this reset an observer in a
    // later test would get the player's HUD.
    kv::kvEnvironmentVariables::getInstance()->Set(u"dev_gui", u"0");
    sides_test::SidesTest::TearDown();
  }
  // A member rather than a local, because its address is handed to SetCurrentCombatParams and must
  // stay valid through TearDown.
  logic::COMBAT_PARAMS params;
};

TEST_F(CombatantEntries, ANeutralSideWithAScriptRunsItLikeAComputerSide) {
  Battle("<item id=\"0\" script=\"scripts/side.lua\"/><item id=\"1\"/>", kCounter);
  logic::GameCombatant* neutral = Add(u"neutral", 0);
  logic::GameCombatant* plain = Add(u"neutral", 1);
  TickAt(neutral, 1);
  TickAt(plain, 1);
  EXPECT_EQ(Global("runs"), "0;");
  // Side 1 names no script, so it gets no helper, though it is the same kind of combatant as side
  // 0.
  EXPECT_EQ(static_cast<logic::AICombatant*>(plain)->GetScriptHelper(), nullptr);
  EXPECT_EQ(static_cast<logic::AICombatant*>(neutral)->GetScriptHelper()->getCombatantType(), "neutral");
}

TEST_F(CombatantEntries, AdditionalFlagsBitZeroLoadsNoScriptAndMakesNoHelper) {
  // The value 1 sets bit zero alone. It is in place before the battle and its side are created.
  params.additional_flags = 1;
  logic::SetCurrentCombatParams(&params);
  Battle("<item id=\"0\" script=\"scripts/side.lua\"/>", kCounter);
  logic::GameCombatant* side = Add(u"ai", 0);
  TickAt(side, 1);
  EXPECT_EQ(static_cast<logic::AICombatant*>(side)->GetScriptHelper(), nullptr);
  EXPECT_EQ(Global("runs"), "");
}

TEST_F(CombatantEntries, HudPayloadsCallTheNamedFunctionWithTheHelperAndRefuseAnythingElse) {
  Battle("<item id=\"0\"/><item id=\"1\" script=\"scripts/side.lua\"/>", kCounter);
  auto* human = static_cast<logic::Human*>(Add(u"human", 1));
  app::HumanHud* hud = human->GetHud();
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->GetViewerRecord(), nullptr);
  kv::XWin* container = hud->GetHudWindow().FindChildByName(u"objectiveContainer", false);
  ASSERT_NE(container, nullptr);

  // An empty payload names no function, so nothing is called and nothing is changed.
  RaiseWide(*container, hud->GetShowObjectiveInfoEventId(), u"");
  EXPECT_EQ(Global("shown"), "");
  RaiseWide(*container, hud->GetShowObjectiveInfoEventId(), u"Shown");
  // Side 1 owns the HUD, and the helper passed to the function is the one that getScriptHelper
  // returns during the call.
  EXPECT_EQ(Global("shown"), "1 true");

  struct Refused {
    std::u16string payload;
    std::u16string line;
  };
  // A payload must be one plain identifier. These cases fail on appended code, on a dot and on a
  // leading digit.
  const std::vector<Refused> refused = {
      {u"Shown(nil) shown = 'hijacked' --", u"ERROR: LuaState::CallByName: 'Shown(nil) shown = 'hijacked' --' is not a function name; refused"},
      {u"os.exit", u"ERROR: LuaState::CallByName: 'os.exit' is not a function name; refused"},
      {u"9lives", u"ERROR: LuaState::CallByName: '9lives' is not a function name; refused"},
  };
  for (const Refused& r : refused) {
    // A fresh capture per case keeps the expected log down to that case's single line.
    test::LogCapture log;
    // Clears the "1 true" left by the earlier call, so an empty value afterwards shows that Shown
    // did not run.
    Lua().ExecuteString("shown = ''", false);
    RaiseWide(hud->GetHudWindow(), hud->GetPressFlashBottonEventId(), r.payload);
    EXPECT_EQ(Global("shown"), "");
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{r.line});
  }
  // A refusal happens before the script is entered, so scripts stay enabled and the next proper
  // name still works.
  EXPECT_TRUE(Lua().IsEnabled());
  RaiseWide(hud->GetHudWindow(), hud->GetPressFlashBottonEventId(), u"Shown");
  EXPECT_EQ(Global("shown"), "1 true");

  // A plain name whose global is no function is the script's own error, as calling it would be:
  // reported, and the battle's scripts stop.
  test::LogCapture log;
  RaiseWide(hud->GetHudWindow(), hud->GetPressFlashBottonEventId(), u"runs");
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"SCRIPT ERROR: attempt to call global 'runs' (a string value)"});
  // Scripts are off from here on, so this case has to come last in the test.
  EXPECT_FALSE(Lua().IsEnabled());
}

TEST_F(CombatantEntries, AMissingObjectiveContainerIsLoggedAndTheSideStillStarts) {
  test::SetHudsWithObjectiveContainer(false);
  Battle("<item id=\"0\" script=\"scripts/side.lua\"/>", kCounter);
  // Capturing starts after Battle, so the single expected line comes from creating the side.
  test::LogCapture log;
  auto* human = static_cast<logic::Human*>(Add(u"human", 0));
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: UI control not found - objectiveContainer"});
  ASSERT_NE(human->GetHud(), nullptr);
  // Only the container is missing. Events raised on the HUD window itself still reach the script.
  RaiseWide(human->GetHud()->GetHudWindow(), human->GetHud()->GetPressFlashBottonEventId(), u"Shown");
  EXPECT_EQ(Global("shown"), "0 true");
}

TEST_F(CombatantEntries, ASideWhoseHudWasNotBuiltStartsWithoutOne) {
  test::SetHudsBuilt(false);
  Battle("<item id=\"0\" script=\"scripts/side.lua\"/><item id=\"1\"/><item id=\"2\"/>", kCounter);
  test::LogCapture log;
  auto* human = static_cast<logic::Human*>(Add(u"human", 0));
  auto* observer = static_cast<logic::Observer*>(Add(u"observer", 1));
  // Switched on between the two observers, so side 1 covers the observer's own HUD and side 2 the
  // player HUD it gets instead, with neither built.
  kv::kvEnvironmentVariables::getInstance()->Set(u"dev_gui", u"1");
  auto* developer = static_cast<logic::Observer*>(Add(u"observer", 2));
  EXPECT_EQ(human->GetHud(), nullptr);
  EXPECT_EQ(observer->GetHud(), nullptr);
  EXPECT_EQ(developer->GetHud(), nullptr);
  EXPECT_TRUE(log.Lines().empty());
  TickAt(human, 1);
  EXPECT_EQ(Global("runs"), "0;") << "the side plays on";
}

// A game mode that counts its stops.
class CountingMode : public logic::LGameBase {
 public:
  explicit CountingMode(hrxLogicEntry* parent) : logic::LGameBase(parent, u"counting") {}
  bool FillSaveInfo(logic::GAME_INFO&) override { return false; }
  // The comma operator counts the stop first and then returns true.
  bool StopGame() override { return ++stops, true; }
  int stops = 0;
};

TEST_F(CombatantEntries, TheObserverGetsItsHudAndItsEndButtonStopsTheGame) {
  auto* mode = new CountingMode(m_root);
  Battle("<item id=\"0\"/><item id=\"1\"/>", kCounter);
  auto* observer = static_cast<logic::Observer*>(Add(u"observer", 1));
  // The cast gives null for any other HUD type, so the next check also proves which HUD was made.
  auto* hud = dynamic_cast<app::ObserverHud*>(observer->GetHud());
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->GetViewerRecord(), nullptr);
  kv::XWin* button = hud->GetHudWindow().FindChildByName(u"btnEndGame", false);
  ASSERT_NE(button, nullptr);
  // The click carries no payload. It must reach the current game mode's StopGame exactly once.
  Raise(*button, hud->GetEndGameClickEventId(), nullptr, 0);
  EXPECT_EQ(mode->stops, 1);
}

TEST_F(CombatantEntries, WithDevGuiTheObserverGetsThePlayerHud) {
  // Set before Add, because the HUD has already been chosen when Add returns.
  kv::kvEnvironmentVariables::getInstance()->Set(u"dev_gui", u"1");
  Battle("<item id=\"0\"/>", kCounter);
  auto* observer = static_cast<logic::Observer*>(Add(u"observer", 0));
  EXPECT_NE(dynamic_cast<app::HumanHud*>(observer->GetHud()), nullptr);
}

}  // namespace
