// The objectives panel from its test initialisers (Tests/Data/EndGame) with a scenario node of the
// test's own and gathered objectives the test sets: the buttons built from the items (duplicate ids
// keep the first), hidden until shown; two objectives shown in one gather fly in one after the
// other; a movie screen hides the flying title and holds it; a destroyed button ends its title; a
// title without flight time lands at once; the timers count smoothly; a click posts the item's
// script function. Frames, the engine's frame time and the step clock are the test's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/Hooks/AppTime.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "tests/ui/FrontEnd/EndGameFixture.h"
#include "ui/Mission/UIScenarioInfo.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/XWin/XLabel.h"

namespace {

using kv::kvString;

// A panel whose gathered objectives are the test's.
class TestPanel : public UIScenarioInfo {
 public:
  using UIScenarioInfo::UIScenarioInfo;
  std::vector<Gathered> gathered;

 protected:
  std::vector<Gathered> ReadObjectives() override { return gathered; }
};

// A published movie screen that does nothing.
class StillMovieScreen : public app::MovieScreen {
 public:
  StillMovieScreen() { Publish(this); }
  ~StillMovieScreen() override { Withdraw(this); }
  void ShowFadePanel() override {}
  void HideFadePanel() override {}
  bool IsFadePanelShown() const override { return false; }
  void SetFadeColour(uint32_t) override {}
  uint32_t GetFadeColour() const override { return 0; }
  void ShowSkipAnimation(bool) override {}
  bool IsSkipAnimationShown() const override { return false; }
  int32_t GetState() const override { return kModeScene; }
  void PushUI(int32_t, std::unique_ptr<app::GameStatusRecord>) override {}
  void PopUI() override {}
  void ShowText(const kvString&) override {}
  void ShowHeadText(const kvString&, const kvString&) override {}
};

struct InfoListener : kv::kvEventer {
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    sizes.push_back(event->size);
    payloads.emplace_back(static_cast<const char16_t*>(event->payload));
  }
  std::vector<uint32_t> sizes;
  std::vector<std::u16string> payloads;
};

class ObjectivesPanelTest : public test::EndGameFixture {
 protected:
  void SetUp() override {
    EndGameFixture::SetUp();
    AppUseEngineTimer(true);
    corvidEngResetTimer();
    corvidEngSetTimeMode(4, 1.0f);  // quarter-second frames
    scenario = data.GetRoot()->AddChild(new kv::kvDMNode(u"scenario"));
    kv::kvDMNode* objectives = scenario->AddChild(new kv::kvDMNode(u"combat"))->AddChild(new kv::kvDMNode(u"objectives"));
    for (const auto& [id, type, name, function] :
         {std::tuple{u"1", u"main", u"OBJ_FIRST", u"ExplainFirst"}, std::tuple{u"2", u"addition", u"OBJ_SECOND", u""},
          std::tuple{u"1", u"main", u"OBJ_DUPLICATE", u"Duplicate"}, std::tuple{u"3", u"addition", u"OBJ_THIRD", u"-"}}) {
      kv::kvDMNode* item = objectives->AddChild(new kv::kvDMNode(u"item"));
      item->SetAttribute(u"id", id);
      item->SetAttribute(u"type", type);
      item->SetAttribute(u"name", name);
      if (std::u16string_view(function) != u"-") item->SetAttribute(u"luaFunction", function);
    }
  }
  void TearDown() override {
    listener.Unregister();
    corvidEngSetTimeMode(0, 1.0f);
    // A fresh timer: a reset keeps the real total its quarter-second frames ran up, which the
    // next test's gatherers would start from.
    test::StartFreshEngineTimer();
    AppUseEngineTimer(false);
    EndGameFixture::TearDown();
  }
  TestPanel* MakePanel() {
    auto* panel = new TestPanel(main, kvString(u"objectiveContainer"));
    panel->SetScenarioNodeId(scenario->GetNodeId());
    panel->onGUICreate();
    return panel;
  }
  // One frame of a quarter second: the engine's timer and the step clock, then the windows.
  void Frame() {
    crv::getEngineTimer()->update();
    services.now += 0.25f;
    main->Run();
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  static bool Visible(const kv::XWin* window) { return window != nullptr && window->HasFlag(kv::XWin::kVisible); }

  kv::kvDMNode* scenario = nullptr;
  InfoListener listener;
};

TEST_F(ObjectivesPanelTest, TheItemsGiveHiddenButtonsAndTheFirstOfAnIdStays) {
  TestPanel* panel = MakePanel();
  EXPECT_EQ(panel->GetButtonCount(), 3u);
  EXPECT_EQ(panel->GetChildren().size(), 4u) << "the duplicate stays a hidden child";
  UIObjectiveButton* first = panel->GetButton(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetTitle(), u"OBJ_FIRST");
  EXPECT_EQ(first->GetKind(), UIObjectiveButton::kMain);
  EXPECT_EQ(first->GetObjectiveState(), UIObjectiveButton::kStateBuilt);
  EXPECT_EQ(panel->GetButton(2)->GetKind(), UIObjectiveButton::kAdditional);
  for (kv::XWin* child : panel->GetChildren()) EXPECT_FALSE(Visible(child));
  panel->onGUICreate();
  EXPECT_EQ(panel->GetChildren().size(), 4u) << "built once";
}

TEST_F(ObjectivesPanelTest, TwoObjectivesShownTogetherFlyInOneAfterTheOther) {
  TestPanel* panel = MakePanel();
  UIObjectiveButton* first = panel->GetButton(1);
  UIObjectiveButton* second = panel->GetButton(2);
  panel->gathered = {{1, 3, 0}, {2, 3, 0}};
  Frame();  // the panel takes the states
  Frame();  // the button starts its fly-in
  ASSERT_NE(UIObjectiveVisualizer::GetCurrent(), nullptr);
  EXPECT_EQ(UIObjectiveVisualizer::GetCurrent()->GetButton(), first);
  EXPECT_EQ(second->GetObjectiveState(), UIObjectiveButton::kStateBuilt) << "its change waits";
  auto* title = dynamic_cast<kv::XLabel*>(UIObjectiveVisualizer::GetCurrent()->FindChildByName(kvString(u"txtTitle"), false));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetText(), u"OBJ_FIRST");
  // 1 s to live and 2 s of flight: the first lands within 13 frames, and only then the second goes.
  int frames = 0;
  while (!Visible(first) && frames < 20) {
    EXPECT_EQ(second->GetObjectiveState(), UIObjectiveButton::kStateBuilt);
    Frame();
    ++frames;
  }
  EXPECT_TRUE(Visible(first));
  EXPECT_GE(frames, 12);
  EXPECT_LE(frames, 14);
  EXPECT_EQ(UIObjectiveVisualizer::GetCurrent(), nullptr);
  Frame();
  Frame();
  EXPECT_EQ(second->GetObjectiveState(), 3);
  ASSERT_NE(UIObjectiveVisualizer::GetCurrent(), nullptr);
  EXPECT_EQ(UIObjectiveVisualizer::GetCurrent()->GetButton(), second);

  // A hidden state hides the shown button again.
  panel->gathered = {{1, 1, 0}, {2, 3, 0}};
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_FALSE(Visible(first));
  EXPECT_TRUE(Visible(second));
}

TEST_F(ObjectivesPanelTest, AMovieScreenHidesAndHoldsTheTitleAndADestroyedButtonEndsIt) {
  TestPanel* panel = MakePanel();
  panel->gathered = {{1, 3, 0}};
  Frame();
  Frame();
  UIObjectiveVisualizer* flying = UIObjectiveVisualizer::GetCurrent();
  ASSERT_NE(flying, nullptr);
  {
    StillMovieScreen movie;
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(UIObjectiveVisualizer::GetCurrent(), flying) << "it stands still";
    EXPECT_FALSE(Visible(flying));
    EXPECT_FALSE(Visible(panel->GetButton(1)));
  }
  Frame();
  EXPECT_TRUE(Visible(flying));
  panel->GetButton(1)->Destroy();
  Frame();
  EXPECT_EQ(UIObjectiveVisualizer::GetCurrent(), nullptr);
}

TEST_F(ObjectivesPanelTest, ATitleWithoutFlightTimeLandsAtOnce) {
  for (const char* flight : {"0", "-1", "0/0"}) {
    services.machine.ExecString(kvString::FromUtf8(std::string("objective_flight = ") + flight));
    TestPanel* panel = MakePanel();
    panel->gathered = {{1, 3, 0}};
    int frames = 0;
    while (!Visible(panel->GetButton(1)) && frames < 20) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames, 5) << flight << ": lands when its second of life is over";
    EXPECT_EQ(UIObjectiveVisualizer::GetCurrent(), nullptr) << flight;
    panel->Destroy();
  }
  services.machine.ExecString(kvString(u"objective_flight = nil"));
}

TEST_F(ObjectivesPanelTest, TimersCountSmoothlyTowardRaisedValuesAndJumpDownSmallDrops) {
  TestPanel* panel = MakePanel();
  UIObjectiveButton* button = panel->GetButton(1);
  // The drawing counts the timer; a step of the clock, then a draw.
  const auto draw = [&](float seconds) {
    services.now += seconds;
    button->onDraw();
  };
  button->SetTimer(90000);
  EXPECT_TRUE(button->IsTimerActive());
  draw(0.0f);
  EXPECT_EQ(button->GetTimerText(), u"00:00");
  draw(1.0f);
  EXPECT_EQ(button->GetDisplayedTime(), 45000);
  draw(1.0f);
  EXPECT_EQ(button->GetTimerText(), u"01:30");
  draw(0.5f);
  EXPECT_EQ(button->GetDisplayedTime(), 90000) << "it follows the latest value";

  button->SetTimer(100000);  // +10 s: up in 2 s
  draw(1.0f);
  EXPECT_EQ(button->GetDisplayedTime(), 95000);
  draw(1.0f);
  EXPECT_EQ(button->GetDisplayedTime(), 100000);
  button->SetTimer(98000);  // -2 s: a jump
  draw(0.1f);
  EXPECT_EQ(button->GetDisplayedTime(), 98000);
  button->SetTimer(94000);  // -4 s: down in 2 s
  draw(1.0f);
  EXPECT_EQ(button->GetDisplayedTime(), 96000);
  draw(1.5f);
  EXPECT_EQ(button->GetDisplayedTime(), 94000) << "never past the target";

  button->ClearTimer();
  EXPECT_FALSE(button->IsTimerActive());
  EXPECT_EQ(button->GetDisplayedTime(), 0);
  button->SetTimer(3600000);
  draw(5.0f);
  EXPECT_EQ(button->GetTimerText(), u"60:00");

  // Through the panel: 0 or less clears the timer.
  panel->gathered = {{1, 4, 0}};
  Frame();
  EXPECT_FALSE(button->IsTimerActive());
  panel->gathered = {{1, 4, 5000}};
  Frame();
  EXPECT_TRUE(button->IsTimerActive());
  panel->gathered = {{1, 4, -1}};
  Frame();
  EXPECT_FALSE(button->IsTimerActive());
}

TEST_F(ObjectivesPanelTest, AClickPostsTheItemsScriptFunction) {
  TestPanel* panel = MakePanel();
  listener.SetName(&listener, kvString(u"InfoListener"));
  kv::kvEventManager::Instance()->AddListener(panel->GetEventId(), listener.GetEventerId(), &listener,
                                              &InfoListener::Heard, 0);
  const auto click = [&](int32_t objective) {
    kv::XWin* panelChild = panel->GetButton(objective)->FindChildByName(kvString(u"clickPanel"), false);
    ASSERT_NE(panelChild, nullptr);
    kv::kvEventManager::Instance()->PostEventByName(
        kvString::Format(u"%s.OnClick", panelChild->GetEventerName().c_str()), panelChild->GetEventerId(), nullptr, 0);
    kv::kvEventManager::Instance()->ProcessQueue(0);
    kv::kvEventManager::Instance()->ProcessQueue(0);
  };
  click(1);
  click(2);  // an empty function
  click(3);  // none
  ASSERT_EQ(listener.payloads.size(), 3u);
  EXPECT_EQ(listener.payloads[0], u"ExplainFirst");
  EXPECT_EQ(listener.sizes[0], 2u * 12u + 2u);
  EXPECT_EQ(listener.payloads[1], u"");
  EXPECT_EQ(listener.sizes[1], 2u) << "the terminator alone";
  EXPECT_EQ(listener.payloads[2], u"");

  // A node that is gone posts nothing.
  kv::kvDMNode* objectives = scenario->GetChildByPath(u"combat/objectives");
  ASSERT_NE(objectives, nullptr);
  objectives->Clear();
  click(1);
  EXPECT_EQ(listener.payloads.size(), 3u);
}

}  // namespace
