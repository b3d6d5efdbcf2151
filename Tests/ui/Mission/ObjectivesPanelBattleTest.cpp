// The objectives panel in the player's HUD built from the sample's screen over a lock-step battle
// of two clients whose scenario carries the sample mission's two objectives: the HUD hands the
// panel the battle's scenario node and its combat-properties gatherer, so the panel builds one
// hidden button per objective; when the battle's tracker opens both, the gathered states show the
// first as a flying title that lands in the panel, then the second below it; the second's timer
// counts up to the battle's and then down with it; a click on the first posts its script function. Frames, the engine's frame time and the step clock are the test's.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/Hooks/AppTime.h"
#include "app/Localization/Localization.h"
#include "dsp/Commands/CmdQueue.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Combat/CombatState.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/ScenarioRecords.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "tests/logic/Combat/OpenFieldMap.h"
#include "tests/logic/Game/TwoClientBattle.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Mission/UIScenarioInfo.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"

namespace {

using kv::kvString;

struct InfoListener : kv::kvEventer {
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    payloads.emplace_back(static_cast<const char16_t*>(event->payload));
  }
  std::vector<std::u16string> payloads;
};

class ObjectivesPanelBattle : public test::TwoClientBattleTest {
 protected:
  void SetUp() override {
    TwoClientBattleTest::SetUp();
    graphics.SetInstance(&graphics);
    // The sample mission's objectives, as its scenario lists them.
    kv::kvDMNode* scenario = Data().GetNode(u"/root/game/scenarios/singles/scenario[@name='scen']");
    ASSERT_NE(scenario, nullptr);
    kv::kvDMNode* objectives = scenario->GetChild(u"combat")->AddChild(new kv::kvDMNode(u"objectives"));
    for (const auto& [id, type, name, function] :
         {std::tuple{u"1", u"main", u"SAMPLE_MISSION_TAKE_CROSSROADS", u"SampleMissionAboutObjective1"},
          std::tuple{u"2", u"addition", u"SAMPLE_MISSION_KEEP_THE_TANKS", u"SampleMissionAboutObjective2"}}) {
      kv::kvDMNode* item = objectives->AddChild(new kv::kvDMNode(u"item"));
      item->SetAttribute(u"id", id);
      item->SetAttribute(u"type", type);
      item->SetAttribute(u"name", name);
      item->SetAttribute(u"luaFunction", function);
    }
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    resources.SetInstance(&resources);
    app::ResetLocalization();
    kv::kvGUIRenderer::ResetScale();
    kv::UICreator::OpenLua(machine.GetState());
    kv::UICreator::Instance();
    scripts.machine = &machine;
    kv::XWinServices::Install(&scripts);
    root = new test::TestRoot();
    root->SetSize(1024, 768);
  }
  void TearDown() override {
    listener.Unregister();
    if (root != nullptr) root->Destroy();
    root = nullptr;
    kv::XWinServices::Install(nullptr);
    kv::kvGUIRenderer::ResetScale();
    corvidEngSetTimeMode(0, 1.0f);
    test::StartFreshEngineTimer();
    AppUseEngineTimer(false);
    dsp::CmdQueue::getInstance()->Clear();
    app::ResetLocalization();
    resources.SetInstance(nullptr);
    graphics.SetInstance(nullptr);
    TwoClientBattleTest::TearDown();
  }
  // The same change on both clients' trackers, so that the battles stay alike.
  void OpenObjective(int32_t id) {
    for (logic::GameClient* client : {static_cast<logic::GameClient*>(m_host), static_cast<logic::GameClient*>(m_guest)})
      BattleOf(*client).m_scenarioTracker->ChangeObjectiveState(id, logic::MOB_STATE_OPENED);
  }
  // One frame of a quarter second: the engine's timer and the step clock, then the windows.
  void Frame() {
    crv::getEngineTimer()->update();
    scripts.now += 0.25f;
    root->Run();
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  static bool Visible(const kv::XWin* window) { return window != nullptr && window->HasFlag(kv::XWin::kVisible); }

  test::NullGraphics graphics;
  kv::kvResourceManager resources;
  kv::kvLuaMachine machine;
  test::ScriptedGuiServices scripts;
  test::TestRoot* root = nullptr;
  InfoListener listener;
};

TEST_F(ObjectivesPanelBattle, TheOpenedObjectivesFlyInOneAfterTheOtherAndAClickPostsTheirFunction) {
  std::ofstream("small.map", std::ios::binary) << combat_test::OpenFieldMapFile(200);
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  AppUseEngineTimer(true);
  corvidEngResetTimer();
  corvidEngSetTimeMode(4, 1.0f);  // quarter-second frames
  logic::CurrentGameClientScope scope(m_host);
  auto* hud = new UICombatantHuman(nullptr, 0, 1);
  root->InsertChild(hud, true);
  root->Run();

  auto* panel = dynamic_cast<UIScenarioInfo*>(hud->FindChildByName(kvString(u"objectiveContainer"), true));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetParent(), hud) << "the screen's place for the panel made with the HUD";
  ASSERT_EQ(panel->GetButtonCount(), 2u);
  UIObjectiveButton* first = panel->GetButton(1);
  UIObjectiveButton* second = panel->GetButton(2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetTitle(), u"Take the crossroads") << "the sample's text";
  EXPECT_EQ(second->GetKind(), UIObjectiveButton::kAdditional);
  EXPECT_FALSE(Visible(first));
  EXPECT_FALSE(Visible(second));

  // Both open in one turn of the battle; the HUD's gatherer copies them.
  OpenObjective(1);
  OpenObjective(2);
  Turn();
  hud->GetGatherers().GetCombatProperties().Gather(BattleOf(*m_host));
  Frame();
  Frame();
  ASSERT_NE(UIObjectiveVisualizer::GetCurrent(), nullptr);
  EXPECT_EQ(UIObjectiveVisualizer::GetCurrent()->GetButton(), first);
  auto* title = dynamic_cast<kv::XLabel*>(UIObjectiveVisualizer::GetCurrent()->FindChildByName(kvString(u"txtTitle"), false));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetText(), first->GetTitle());
  EXPECT_FALSE(Visible(second)) << "its change waits for the first's flight";

  // The sample's title lives 3 s and flies 1 s; then the second flies in the same way.
  int frames = 0;
  while (!Visible(first) && frames++ < 40) Frame();
  EXPECT_TRUE(Visible(first));
  EXPECT_FALSE(Visible(second));
  while (!Visible(second) && frames++ < 80) Frame();
  ASSERT_TRUE(Visible(second));
  Frame();
  EXPECT_EQ(UIObjectiveVisualizer::GetCurrent(), nullptr);
  // The title fills its button less 4 on each side (a running timer shows left of the padded
  // title); the click panel fills the whole button, so the skin draws one frame, the button's.
  const kv::XRect& label = first->GetTitleLabel()->GetRect();
  EXPECT_EQ(label.left, first->GetRect().left + 4);
  EXPECT_EQ(label.right, first->GetRect().right - 4);
  kv::XWin* clickPanel = first->FindChildByName(u"clickPanel", false);
  ASSERT_NE(clickPanel, nullptr);
  EXPECT_EQ(clickPanel->GetRect(), first->GetRect());
  // A title wider than the button keeps one line and ends with an ellipsis (the label's fixed
  // layout with the ellipsis; the cut itself is the label's, measured where a font draws).
  const uint32_t layout = first->GetTitleLabel()->GetLayout();
  EXPECT_EQ(layout & kv::XLabel::kModeMask, kv::XLabel::kFixed);
  EXPECT_NE(layout & kv::XLabel::kUseEllipsis, 0u);
  EXPECT_EQ(label.bottom - label.top, first->GetRect().bottom - first->GetRect().top);
  // One under the other at the panel's place.
  EXPECT_EQ(first->GetRect().left, 10);
  EXPECT_EQ(first->GetRect().top, 40);
  EXPECT_EQ(second->GetRect().top, first->GetRect().bottom + 2);

  // Objective 2's timer of 20 s, counted down by the battle: the button counts up to it within
  // 2 s of its drawing, then follows the battle's count.
  for (logic::GameClient* client : {static_cast<logic::GameClient*>(m_host), static_cast<logic::GameClient*>(m_guest)})
    BattleOf(*client).m_scenarioTracker->setTimer(2, 20.0f, nullptr);
  Turn();
  hud->GetGatherers().GetCombatProperties().Gather(BattleOf(*m_host));
  const auto drawn = [&] {
    Frame();
    second->onDraw();
  };
  drawn();
  ASSERT_TRUE(second->IsTimerActive());
  EXPECT_TRUE(Visible(second->FindChildByName(kvString(u"timerPanel"), false)));
  for (int i = 0; i < 3; ++i) drawn();
  EXPECT_GT(second->GetDisplayedTime(), 5000);
  EXPECT_LT(second->GetDisplayedTime(), 15000) << "half way after 1 s";
  for (int i = 0; i < 5; ++i) drawn();
  EXPECT_EQ(second->GetTimerText(), u"00:20") << "within 2 s";
  for (int i = 0; i < 10; ++i) Turn();
  hud->GetGatherers().GetCombatProperties().Gather(BattleOf(*m_host));
  drawn();
  EXPECT_EQ(second->GetTimerText(), u"00:19") << "a second less: at once";
  EXPECT_FALSE(first->IsTimerActive());

  listener.SetName(&listener, kvString(u"InfoListener"));
  kv::kvEventManager::Instance()->AddListener(panel->GetEventId(), listener.GetEventerId(), &listener, &InfoListener::Heard, 0);
  kv::XWin* click = first->FindChildByName(kvString(u"clickPanel"), false);
  ASSERT_NE(click, nullptr);
  kv::kvEventManager::Instance()->PostEventByName(kvString::Format(u"%s.%s", click->GetEventerName().c_str(), u"OnClick"),
                                                  click->GetEventerId(), nullptr, 0);
  Frame();
  Frame();
  EXPECT_EQ(listener.payloads, std::vector<std::u16string>{u"SampleMissionAboutObjective1"});
  EXPECT_EQ(m_game->errors.size(), 0u);
}

}  // namespace
