// The player's mission HUD's messages to the player: the flash frames and their clicks, the
// talking head's fades, the alerts (their life, the table that raises them from events, the
// double click that moves the camera), the information manager's alerts and chat lines, the
// observer's cinematic camera and the tutorial's keys, orders and task panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/Process/MovieScreen.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Scenario/ScEvent.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "tests/ui/Hud/PlayerHudFixture.h"
#include "ui/Camera/FancyCameraModifier.h"
#include "ui/Hud/UIAlertButton.h"
#include "ui/Hud/UICombatantObserver.h"
#include "ui/Hud/UICombatantTutorial.h"
#include "ui/Hud/UIInfoManager.h"
#include "ui/Hud/UITHAllertButton.h"
#include "ui/Mission/UICompanyMarkers.h"
#include "ui/Screens/InterfaceConsoleVariables.h"
#include "ui/Screens/UIJobs.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Events/kvEventer.h"
#include "zorez/XWin/XContainer.h"

namespace player_hud_test {
namespace {

// What the tutorial HUD posts: each event's name and payload bytes, in order.
struct TutorialEventLog : kv::kvEventer {
  // Subscribes under the full name, the HUD's eventer name, a dot and the event name, so the HUD
  // must already have its eventer name when this is built.
  explicit TutorialEventLog(UICombatantTutorial& hud) {
    SetName(this, kvString(u"TutorialEventLog"));
    for (const char16_t* name : {u"TutorialKeyDown", u"TutorialControlCmd"}) {
      kv::kvEventManager::Instance()->AddListener(kvString::Format(u"%s.%s", hud.GetEventerName().c_str(), name),
                                                  GetEventerId(), this, &TutorialEventLog::Heard, 0);
    }
  }
  // Runs while the queue is being processed. It copies all of the event's size bytes out of the
  // payload, zeros included, so a test can check the terminator and the length as well as the
  // text.
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    const auto* bytes = static_cast<const char*>(event->payload);
    posted.push_back({event->eventId, std::string(bytes, event->size)});
  }
  // The HUD's events wait in the queue, so nothing reaches Heard until ProcessQueue runs here. The
  // exchange leaves the list empty, so each call returns just what was posted since the call
  // before.
  std::vector<std::pair<int32_t, std::string>> Take() {
    kv::kvEventManager::Instance()->ProcessQueue(0);
    return std::exchange(posted, {});
  }
  std::vector<std::pair<int32_t, std::string>> posted;
};

// The wait is good for one key press. A wrong key ends it without an event, and the right key
// pressed afterwards finds nothing awaited until SetScanKey is called again.
TEST_F(PlayerHud, TheTutorialsAwaitedKeyIsPostedOnlyWhenItIsTheNextKey) {
  auto* hud = new UICombatantTutorial(nullptr, 0, 1);
  root->InsertChild(hud, true);
  root->Run();
  TutorialEventLog events(*hud);
  constexpr int32_t kKeyN = 49, kKeyM = 50;
  // The code is what onKeyDown is matched against; the text is what the event will carry.
  hud->SetScanKey(kKeyN, "N");
  hud->onKeyDown(kKeyM, 0);
  hud->onKeyDown(kKeyN, 0);
  EXPECT_TRUE(events.Take().empty()) << "the wait ended with M";
  hud->SetScanKey(kKeyN, "N");
  hud->onKeyDown(kKeyN, 0);
  const auto posted = events.Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].first, hud->GetTutorialKeyDownEventId());
  // The two-argument constructor takes both bytes of the literal, 'N' and the zero. A string built
  // from "N" alone would have size 1 and could not equal the payload.
  EXPECT_EQ(posted[0].second, std::string("N", 2)) << "with its terminating zero";
  // After the match the awaited key is back to 0, so a further press of N would post nothing.
  EXPECT_EQ(hud->GetScanKey(), 0);
}

TEST_F(PlayerHud, TheTutorialReportsMoveAndRotateOrdersWithTheirDegreesAndNothingElse) {
  auto* hud = new UICombatantTutorial(nullptr, 0, 1);
  root->InsertChild(hud, true);
  root->Run();
  TutorialEventLog events(*hud);
  test::LogCapture log;
  auto rotate = std::make_unique<logic::cmd::control::RotateCompanies>();
  // The order holds radians and the posted text degrees: 1.5707964 is a quarter turn, hence 90.000
  // with three decimals.
  rotate->m_fDirection = 1.5707964f;
  hud->SendControl(std::move(rotate));
  auto posted = events.Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].first, hud->GetTutorialControlCmdEventId());
  // The payload is a buffer of fixed size whatever the text's length. That is why the text is
  // compared through c_str(), which stops at the first zero, and not with the whole string.
  ASSERT_EQ(posted[0].second.size(), UICombatantTutorial::kControlTextBytes);
  EXPECT_STREQ(posted[0].second.c_str(), "TutorialRotateCmd(getScriptHelper(), 90.000)");
  auto move = std::make_unique<logic::cmd::control::MoveCompaniesToPoint>();
  // The angle keeps its sign: -0.7853982 radians is an eighth of a turn the other way, -45.000.
  // The target point 10, 20 is not part of the posted text.
  move->m_layout.transform(10.0f, 20.0f, -0.7853982f, false);
  hud->SendControl(std::move(move));
  posted = events.Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_STREQ(posted[0].second.c_str(), "TutorialMoveToPointCmd(getScriptHelper(), -45.000)");
  // An attack order is neither a move nor a rotation, so it must leave the queue without a
  // tutorial event.
  hud->SendControl(std::make_unique<logic::cmd::control::AttackEnemy>());
  EXPECT_TRUE(events.Take().empty());
}

TEST_F(PlayerHud, TheTutorialsCinematicCameraNeverStartsByIdleness) {
  // Sets the idle time in the shared tweakables. The frames below lie on both sides of it: 10 and
  // 16 come before 20 seconds, 25 and 60 well after, and no input is given in between.
  dsp::GetGameTweakables().FANCY_MODE_TIME = 20;
  auto* hud = new UICombatantTutorial(nullptr, 0, 1);
  root->InsertChild(hud, true);
  root->Run();
  hud->SetFocus();
  for (float t : {10.0f, 16.0f, 25.0f, 60.0f}) {
    Frame(t);
    EXPECT_FALSE(hud->IsFancyWarningShown()) << t;
    EXPECT_FALSE(hud->IsFancyStarted()) << t;
  }
  EXPECT_EQ(app::MovieScreen::Current(), nullptr);
}

// The HUD removes at most one done frame per HUD frame, so two frames finished together need two
// passes: the list goes from 2 to 1 to 0.
TEST_F(PlayerHud, TwoFlashFramesDoneInOneFrameGoOnTwoHudFrames) {
  NotingHud* hud = MakeHud();
  ASSERT_TRUE(hud->AddFlashControl(u"Blink", u"first", u"btnMenu"));
  ASSERT_TRUE(hud->AddFlashControl(u"Blink", u"second", u"btnRecording"));
  // This is a copy of the list. It does not shrink when the HUD removes a frame, so its pointers
  // must not be used once a Frame call has removed what they point to.
  const std::vector<UIFlashControl*> frames = hud->GetFlashControls();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->GetParent()->GetWindowName(), u"btnMenu");
  // The effect file's "Blink" set the frame up over its button.
  EXPECT_EQ(frames[0]->GetMode(), UIFlashControl::kNormal);
  EXPECT_EQ(frames[0]->GetBorders().size(), 3u);
  EXPECT_EQ(frames[0]->GetRect(), frames[0]->GetParent()->GetRect());
  // The cinematic camera's warning frame is kept apart from the list: the list ends empty although
  // this frame is never set done.
  UIFlashControl* warning = hud->GetFancyWarningFrame();
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->GetWindowName(), u"switchFancyCameraBorder");
  EXPECT_EQ(warning->GetMode(), UIFlashControl::kFlash);
  // SetDone only marks the frame; it stays in the list until the HUD's next frame takes it out.
  frames[0]->SetDone();
  frames[1]->SetDone();
  Frame(1.0f);
  EXPECT_EQ(hud->GetFlashControls().size(), 1u);
  Frame(1.1f);
  EXPECT_TRUE(hud->GetFlashControls().empty());
}

// What the HUD's "PressFlashBotton" carries: the sender and the payload's bytes, in order.
struct FlashClicks : kv::kvEventer {
  // Listens to the HUD's event by its full name. The event belongs to the HUD, while its sender is
  // the flash frame that was clicked.
  explicit FlashClicks(UICombatantHuman& hud) {
    SetName(this, kvString(u"FlashClicks"));
    kv::kvEventManager::Instance()->AddListener(kvString::Format(u"%s.PressFlashBotton", hud.GetEventerName().c_str()),
                                                GetEventerId(), this, &FlashClicks::Heard, 0);
  }
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    // The payload is UTF-16 text, so it is copied by its byte size: every ASCII character has a
    // zero byte that would end a C string early.
    const auto* bytes = static_cast<const char*>(event->payload);
    heard.push_back({event->eventId, event->sender, std::string(bytes, event->size)});
  }
  struct Heard_ {
    int32_t eventId;
    int32_t sender;
    std::string bytes;
  };
  // Grows over the whole test and is never cleared, so the tests compare its total size.
  std::vector<Heard_> heard;
};

// A click on the frame the HUD put over a control, given through the window layer, posts the
// HUD's flash event with the click text (two bytes a character and the terminating zero), ends
// the frame and goes on to the control below; a frame without a click text only ends.
TEST_F(PlayerHud, AClickOnAFlashFramePostsItsClickTextAndTheHudRemovesTheFrame) {
  NotingHud* hud = MakeHud();
  FlashClicks clicks(*hud);
  ASSERT_TRUE(hud->AddFlashControl(u"Blink", u"OnMenuFlashed", u"btnMenu"));
  ASSERT_TRUE(hud->AddFlashControl(u"Blink", u"", u"btnQuickHelp"));
  const std::vector<UIFlashControl*> frames = hud->GetFlashControls();
  ASSERT_EQ(frames.size(), 2u);
  // The ids are taken while both frames live. After a frame is removed its pointer is of no use,
  // but FindById can still be asked whether the window exists.
  const int32_t texted = frames[0]->GetId(), silent = frames[1]->GetId();
  Frame(1.0f);
  Click(frames[0]);
  // The click only queues the event; the listener hears it in this call.
  kv::kvEventManager::Instance()->ProcessQueue(0);
  ASSERT_EQ(clicks.heard.size(), 1u);
  EXPECT_EQ(clicks.heard[0].eventId, hud->GetPressFlashBottonEventId());
  EXPECT_EQ(clicks.heard[0].sender, frames[0]->GetEventerId());
  const std::u16string text = u"OnMenuFlashed";
  std::string expected;
  // Each character becomes its low byte and then its high byte, so 'O' gives 4F 00. The 13
  // characters make 26 bytes, and the terminating zero character brings the payload to 28.
  for (char16_t c : text) expected += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  expected += std::string(2, '\0');
  EXPECT_EQ(clicks.heard[0].bytes, expected);
  // The pointers are still good here, because no HUD frame has run since the click and the done
  // frame is not removed yet.
  EXPECT_TRUE(frames[0]->IsDone());
  EXPECT_FALSE(frames[1]->IsDone());
  Frame(1.1f);
  EXPECT_EQ(OpenMenus(), 1) << "the frame passes the click on: the flashed button does its own work too";
  EXPECT_EQ(XWin::FindById(texted), nullptr) << "the done frame went on the next HUD frame";
  ASSERT_EQ(hud->GetFlashControls().size(), 1u);

  // The second frame is looked up again by its id, which also shows that removing the first frame
  // left this one alone.
  auto* other = dynamic_cast<UIFlashControl*>(XWin::FindById(silent));
  ASSERT_NE(other, nullptr);
  Click(other);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  // The size is still the 1 left by the first click.
  EXPECT_EQ(clicks.heard.size(), 1u) << "no click text, no event";
  EXPECT_TRUE(other->IsDone());
  Frame(1.2f);
  EXPECT_TRUE(hud->GetFlashControls().empty());
}

// The head is made at 100 and hidden at 105, with half a second of fade at each end. At 100.25 a
// quarter second has passed, so the fade is 0.25 / 0.5 = 0.5; at 104.75 a quarter second is left,
// which gives 0.5 again.
TEST_F(PlayerHud, TheTalkingHeadFadesInOverHalfASecondAndOutBeforeItsEndTime) {
  NotingHud* hud = MakeHud();
  scripts.now = 100.0f;
  auto* head = new UITHAllertButton(hud);
  ASSERT_NE(head->GetFrame(), nullptr);
  ASSERT_NE(head->GetIcon(), nullptr);
  ASSERT_NE(head->GetLabel(), nullptr);
  // The alpha is the top byte of the colour. At half fade the label's is 255 * 0.5 = 127.5, cut to
  // 127.
  const auto alpha = [](kv::XWin* w) { return w->GetColour() >> 24; };
  EXPECT_EQ(alpha(head->GetFrame()), 0u);
  head->SetHideTime(105.0f);
  scripts.now = 100.25f;
  head->Run();
  EXPECT_NEAR(head->GetFade(), 0.5f, 1e-4f);
  EXPECT_EQ(alpha(head->GetLabel()), 127u);
  // Kept until the frame's full alpha is known, because only then can its half be worked out.
  const uint32_t halfFrame = alpha(head->GetFrame());
  scripts.now = 101.0f;
  head->Run();
  EXPECT_EQ(alpha(head->GetLabel()), 255u);
  // The full alpha comes from the screen and is read back, not written into the test. The two
  // bounds only make sure that it is neither half faded nor fully opaque.
  const uint32_t full = alpha(head->GetFrame());
  EXPECT_GT(full, 0x80u);
  EXPECT_LT(full, 0xFFu) << "the screen's own frame alpha";
  // The product is cut to a whole number, not rounded, so an odd full alpha loses its half here as
  // well.
  EXPECT_EQ(halfFrame, static_cast<uint32_t>(static_cast<float>(full) * 0.5f));
  scripts.now = 104.75f;
  head->Run();
  EXPECT_NEAR(head->GetFade(), 0.5f, 1e-4f);
  EXPECT_EQ(alpha(head->GetFrame()), full / 2);
  // The label was at 255 a moment ago, yet it follows the frame's alpha on the way out. It
  // therefore gets half of the frame's value and not 127.
  EXPECT_EQ(alpha(head->GetLabel()), full / 2) << "the fade-out starts from the frame's present alpha";
  scripts.now = 106.0f;  // past its end: shown again until its command destroys it
  head->Run();
  EXPECT_EQ(alpha(head->GetLabel()), 255u);
}

// Run must check each part by itself: with the label destroyed the frame still has to reach its
// alpha, and nothing may touch the missing window.
TEST_F(PlayerHud, ATalkingHeadThatLostItsLabelStillFadesTheOthers) {
  // A bare window as the parent shows that the head does not need the HUD above it.
  auto* parent = new kv::XWinLua(root, kvString(u"bare"));
  auto* head = new UITHAllertButton(parent);
  ASSERT_NE(head->GetLabel(), nullptr);
  head->GetLabel()->Destroy();
  // One second is twice the fade-in, so the frame should be at its full alpha.
  scripts.now += 1.0f;
  head->Run();
  EXPECT_GT(head->GetFrame()->GetColour() >> 24, 0x80u);
}

// Fixture for the alerts alone, without a HUD: two columns under the root, a clock that starts at
// 50 and a list of pending events. A test fills the list with Add, changes the last event's fields
// if it needs to, and hands everything over with Show.
class Alerts : public PlayerHud {
 public:
  void SetUp() override {
    PlayerHud::SetUp();
    scripts.now = 50.0f;
    alerts = new kv::XContainer(root, kvString(u"allertContainer"));
    chat = new kv::XContainer(root, kvString(u"chatMsgContainer"));
  }
  // Returns the alerts in the column's child order, oldest first, and skips children of other
  // types. The result is a separate list, so a test may destroy the alerts while it walks through
  // it.
  std::vector<UIAlertButton*> Shown(kv::XWin* column) const {
    std::vector<UIAlertButton*> shown;
    for (kv::XWin* child : column->GetChildren())
      if (auto* alert = dynamic_cast<UIAlertButton*>(child)) shown.push_back(alert);
    return shown;
  }
  // N is the event kind. The list holds base pointers, so a test that sets fields afterwards must
  // cast events.back() to the same ScEvent<N> that it added.
  template <int N, class... Args>
  void Add(Args... args) {
    events.push_back(std::make_unique<logic::ScEvent<N>>(args...));
  }
  // Takes the side we play as "us" and counts combatant 1 as the only enemy. With us at 0,
  // combatant 2 is therefore an ally. The call empties the event list whether or not it makes
  // alerts.
  void Show(int32_t us, bool visible = true) {
    UIAlertButton::ShowScenarioAlerts(events, visible, us, [](int32_t c) { return c == 1; }, {alerts, chat});
  }
  ShadowLabels labels;
  kv::XContainer* alerts = nullptr;
  kv::XContainer* chat = nullptr;
  // Owns the events until Show. An alert that keeps its event takes it over; the others are gone
  // after the call.
  std::vector<std::unique_ptr<logic::ScEventBasic>> events;
};

// The first alert is raised at 50 and the second at 51, each living ten seconds. At 60.01 the
// first has ended while the second still has almost a second to go.
TEST_F(Alerts, AnAlertFadesInStaysFadesOutAndGoesAtTenSecondsAndTheNextMovesUp) {
  Add<12>();
  Show(0);
  scripts.now = 51.0f;
  Add<13>();
  Show(0);
  std::vector<UIAlertButton*> shown = Shown(alerts);
  ASSERT_EQ(shown.size(), 2u);
  ASSERT_NE(shown[0]->GetLabel(), nullptr);
  const int32_t firstTop = shown[0]->GetRect().top;
  const int32_t secondTop = shown[1]->GetRect().top;
  EXPECT_NE(secondTop, firstTop) << "stacked";
  const auto alpha = [](kv::XWin* w) { return w->GetColour() >> 24; };
  struct Step {
    float t;
    uint32_t label;
  };
  // With 50 as the start, 50.5 is half way through the fade-in, 55 lies in the steady part and
  // 59.5 is half a second before the end. Half of 255 is cut to 127.
  for (const Step& step : {Step{50.5f, 127u}, Step{55.0f, 255u}, Step{59.5f, 127u}}) {
    scripts.now = step.t;
    shown[0]->Run();
    EXPECT_EQ(alpha(shown[0]->GetLabel()), step.label) << step.t;
    EXPECT_EQ(alpha(shown[0]), step.label) << step.t;
  }
  // Just past the tenth second rather than on it, so the result does not hang on how an exact 60
  // compares.
  scripts.now = 60.01f;
  const int32_t second = shown[1]->GetId();
  // This Run removes the alert, so the old pointer is dead afterwards. The list is read again and
  // the survivor is recognised by its id.
  shown[0]->Run();
  shown = Shown(alerts);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->GetId(), second);
  EXPECT_NE(shown[0]->GetRect().top, secondTop) << "the column closed up";
}

// Unlike an alert, a chat line leaves its button's alpha alone and fades the label only. The given
// colour fills the low 24 bits; the top byte stays free for the fade.
TEST_F(Alerts, AChatLineFadesOnlyItsTextAndTakesItsColour) {
  UIAlertButton* line = UIAlertButton::AddChatMessage(chat, u"hello", 0x00FF00);
  ASSERT_NE(line, nullptr);
  ASSERT_NE(line->GetLabel(), nullptr);
  EXPECT_EQ(line->GetLabel()->GetColour() & 0xFFFFFFu, 0x00FF00u);
  // Read before the line runs, to be compared with the value half way through the fade-in.
  const uint32_t button = line->GetColour() >> 24;
  scripts.now = 50.5f;
  line->Run();
  EXPECT_EQ(line->GetLabel()->GetColour() >> 24, 127u);
  EXPECT_EQ(line->GetColour() >> 24, button) << "is_alpha_button false";
  // An empty text makes no window at all, so callers have to expect null.
  EXPECT_EQ(UIAlertButton::AddChatMessage(chat, u"", 0), nullptr);
}

// Each row adds one event, names the side we play and gives the text key expected, or null when
// the event must pass without an alert.
TEST_F(Alerts, EventsBecomeAlertsByTheTable) {
  struct Case {
    const char* what;
    std::function<void(Alerts&)> add;
    int32_t us;
    const char16_t* text;  // null: no alert
    // Whether the alert still holds its event. The double click needs it, since the point's
    // position is read from there.
    bool kept;
  };
  const Case cases[] = {
      {"we capture", [](Alerts& a) { a.Add<1>(); static_cast<logic::ScEvent<1>&>(*a.events.back()).newOwner = 0; }, 0,
       u"SE_CONTROL_POINT_CAPTURE", true},
      {"enemy from nobody",
       [](Alerts& a) {
         a.Add<1>();
         auto& e = static_cast<logic::ScEvent<1>&>(*a.events.back());
         // An owner of -1 means nobody. The enemy taking a free point raises the enemy alert.
         e.prevOwner = -1, e.newOwner = 1;
       },
       0, u"SE_CONTROL_POINT_ENEMY_CAPTURE", true},
      {"enemy from us",
       [](Alerts& a) {
         a.Add<1>();
         auto& e = static_cast<logic::ScEvent<1>&>(*a.events.back());
         // The same enemy capture, but the point was ours. This event raises no alert, so the
         // previous owner matters as much as the new one.
         e.prevOwner = 0, e.newOwner = 1;
       },
       0, nullptr, false},
      {"attack", [](Alerts& a) { a.Add<2>(); }, 0, u"SE_CONTROL_POINT_ATTACK", false},
      {"script for all", [](Alerts& a) { a.Add<11>(kvString(u"MSG")); static_cast<logic::ScEvent<11>&>(*a.events.back()).combatantId = -2; }, 3,
       u"MSG", true},
      {"script for another", [](Alerts& a) { a.Add<11>(kvString(u"MSG")); static_cast<logic::ScEvent<11>&>(*a.events.back()).combatantId = 2; }, 3,
       nullptr, false},
  };
  for (const Case& c : cases) {
    // Clears what the row before left, so the count below is this row's alone. Shown hands out its
    // own list, which makes destroying inside the loop possible.
    for (UIAlertButton* old : Shown(alerts)) old->Destroy();
    c.add(*this);
    Show(c.us);
    // Holds for the rows without an alert too: an event that raises nothing is dropped, not left
    // for the next call.
    EXPECT_TRUE(events.empty()) << c.what;
    const std::vector<UIAlertButton*> shown = Shown(alerts);
    ASSERT_EQ(shown.size(), c.text != nullptr ? 1u : 0u) << c.what;
    // A row without a text has no alert to look at, and shown[0] would read past the end of an
    // empty list.
    if (c.text == nullptr) continue;
    // The expected text goes through the same lookup as the alert's, so the check does not depend
    // on which table is loaded.
    EXPECT_EQ(shown[0]->GetLabel()->GetText(), app::Localize(kvString(c.text))) << c.what;
    EXPECT_EQ(shown[0]->GetEvent() != nullptr, c.kept) << c.what;
  }
  for (UIAlertButton* old : Shown(alerts)) old->Destroy();
  Add<12>();
  Show(0, false);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(Shown(alerts).empty()) << "dropped while hidden, not shown later";
  // The second call gets the emptied list and must find nothing remembered from the hidden one.
  Show(0);
  EXPECT_TRUE(Shown(alerts).empty());
}

// Every alert the sample can raise reads as a sentence of the sample's table, not as its key: the
// reader's own alerts for each event kind, and the texts the sample mission's script shows.
TEST_F(Alerts, TheSamplesTableHoldsATextForEveryAlertItCanRaise) {
  // Reads a whole file as bytes. A file that cannot be opened gives an empty string, which the
  // checks on the table and on the scripted keys turn into a failure.
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string table = read(std::string(FIELDRUN_SAMPLE_DATA) + "/local/english.txt");
  ASSERT_FALSE(table.empty());
  // The localization tables are shared by the whole program, so they are reset before the sample's
  // text is parsed and again at the end, to keep it out of other tests.
  app::ResetLocalization();
  app::LoadLocalizationTables();
  // Every byte becomes one 16-bit character without decoding, which is right for plain ASCII text
  // only.
  app::ParseLocalizationText(std::u16string(table.begin(), table.end()));
  // The script's alerts: mob:ShowAlert(side, kind, "KEY").
  const std::string script = read(std::string(FIELDRUN_SAMPLE_DATA) + "/../../game/scenarios/sample_mission.lua");
  std::vector<std::string> scripted;
  // For each call found, takes what stands between the next two quotes. Searching on from at + 1
  // moves past the present match; without it the loop would find the same call for ever.
  for (size_t at = script.find("ShowAlert("); at != std::string::npos; at = script.find("ShowAlert(", at + 1)) {
    const size_t open = script.find('"', at);
    // When no opening quote is found, open is npos and open + 1 would wrap to 0, starting the
    // search at the top of the script. The test on open prevents that, and close becomes npos as
    // well.
    const size_t close = open == std::string::npos ? open : script.find('"', open + 1);
    if (close != std::string::npos) scripted.push_back(script.substr(open + 1, close - open - 1));
  }
  // Without this a script with no matching calls would pass with none of its texts checked.
  EXPECT_FALSE(scripted.empty());
  Add<1>();
  static_cast<logic::ScEvent<1>&>(*events.back()).newOwner = 0;  // we take a point
  Add<1>();
  static_cast<logic::ScEvent<1>&>(*events.back()).prevOwner = 0;  // we lose one
  Add<1>();
  static_cast<logic::ScEvent<1>&>(*events.back()).newOwner = 2;  // an ally takes one
  Add<1>();
  static_cast<logic::ScEvent<1>&>(*events.back()).newOwner = 1;  // the enemy takes one
  Add<2>();
  Add<3>();
  // Addressed to side 0, the side that Show(0) plays below.
  static_cast<logic::ScEvent<3>&>(*events.back()).combatantId = 0;
  Add<4>();
  Add<7>();
  static_cast<logic::ScEvent<7>&>(*events.back()).combatantId = 0;
  Add<12>();
  Add<13>();
  for (const std::string& key : scripted) {
    Add<11>(kvString::FromUtf8(key.c_str()));
    // A combatant of -2 addresses every side, so the alert is shown whoever we are.
    static_cast<logic::ScEvent<11>&>(*events.back()).combatantId = -2;
  }
  // Counted before Show, which empties the list. Comparing it with the alerts shown makes an event
  // that raises nothing fail the test.
  const size_t raised = events.size();
  Show(0);
  const std::vector<UIAlertButton*> shown = Shown(alerts);
  EXPECT_EQ(shown.size(), raised);
  for (UIAlertButton* alert : shown) {
    const std::u16string text = alert->GetLabel()->GetText();
    // The keys are written in capitals with underscores, so a text without any lower-case letter
    // is taken for a key that was not found.
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= u'a' && c <= u'z'; }))
        << "no text for " << kvString(text).ToUtf8();
  }
  app::ResetLocalization();
}

// Looking straight down, the camera's view meets the ground right below it. Centring on a point
// therefore needs no sideways offset, and the camera's x and z become the point's own 120 and 80.
TEST_F(Alerts, ACameraLookingStraightDownJumpsAboveThePoint) {
  // The engine facade is shared state, so it is reset before the start and again after the checks.
  test::ResetEngineFacade();
  ASSERT_TRUE(test::StartEngineFacade(64, 48));
  crvMat34 down;
  // The z axis is the view direction, here straight down. The y axis must be at right angles to
  // it, so it points along world z instead of up.
  down.z = {0.0f, -1.0f, 0.0f};
  down.y = {0.0f, 0.0f, 1.0f};
  down.translation = {5.0f, 300.0f, 7.0f};
  corvidEngSetCameraTransformation(down);
  UIAlertButton::MoveCameraTo(120.0f, 80.0f);
  crvMat34 moved;
  corvidEngGetCameraLocalTransformation(moved);
  EXPECT_FLOAT_EQ(moved.translation.x, 120.0f);
  EXPECT_FLOAT_EQ(moved.translation.z, 80.0f);
  test::ResetEngineFacade();
}

// Two presses on an alert through the window layer, the camera looking straight down from
// (5, 300, 7): an alert about a control point (captured, exhausted) moves it above the point when
// the second press comes within the double-click time; an attack alert keeps no event and never
// moves it; presses further apart than the double-click time do not either.
TEST_F(Alerts, ADoubleClickOnAControlPointAlertMovesTheCameraToThePoint) {
  test::ResetEngineFacade();
  ASSERT_TRUE(test::StartEngineFacade(64, 48));
  // The presses below aim at the middle of an alert on the screen, so the column needs a place and
  // a size of its own.
  alerts->MoveTo(600, 100);
  alerts->SetSize(300, 200);
  struct Case {
    const char* what;
    std::function<void(Alerts&)> add;
    // The values 0.3 and 0.6 lie on either side of the double-click time.
    float secondPress;  // seconds after the first
    bool moves;
  };
  const auto captured = [](Alerts& a) {
    a.Add<1>();
    auto& e = static_cast<logic::ScEvent<1>&>(*a.events.back());
    // The event's x and y are map coordinates: y becomes the camera's z, as the checks at the end
    // of the loop show.
    e.newOwner = 0, e.x = 120.0f, e.y = 80.0f;
  };
  const Case cases[] = {
      {"captured", captured, 0.3f, true},
      {"exhausted",
       [](Alerts& a) {
         a.Add<3>();
         auto& e = static_cast<logic::ScEvent<3>&>(*a.events.back());
         e.combatantId = 0, e.x = 120.0f, e.y = 80.0f;
       },
       0.3f, true},
      {"captured, pressed too slowly", captured, 0.6f, false},
      {"attack", [](Alerts& a) { a.Add<2>(); }, 0.3f, false},
  };
  for (const Case& c : cases) {
    for (UIAlertButton* old : Shown(alerts)) old->Destroy();
    // Set again for every row, since a row that moves the camera would leave it above the point
    // and the next row's check after one press would fail.
    crvMat34 down;
    down.z = {0.0f, -1.0f, 0.0f};
    down.y = {0.0f, 0.0f, 1.0f};
    down.translation = {5.0f, 300.0f, 7.0f};
    corvidEngSetCameraTransformation(down);
    c.add(*this);
    Show(0);
    const std::vector<UIAlertButton*> shown = Shown(alerts);
    ASSERT_EQ(shown.size(), 1u) << c.what;
    const kv::XRect& r = shown[0]->GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    // One second on from the present clock, which is well inside the alert's ten seconds even with
    // the second press added.
    const float first = scripts.now + 1.0f;
    Frame(first);
    MoveMouse(x, y);
    Press(x, y);
    Release(x, y);
    crvMat34 camera;
    corvidEngGetCameraLocalTransformation(camera);
    // Checked between the presses, so a camera that moves on the first press cannot pass as a
    // double click.
    EXPECT_FLOAT_EQ(camera.translation.x, 5.0f) << c.what << ": one press";
    Frame(first + c.secondPress);
    Press(x, y);
    Release(x, y);
    corvidEngGetCameraLocalTransformation(camera);
    EXPECT_FLOAT_EQ(camera.translation.x, c.moves ? 120.0f : 5.0f) << c.what;
    EXPECT_FLOAT_EQ(camera.translation.z, c.moves ? 80.0f : 7.0f) << c.what;
    // The height stays at 300 in every row, whether or not the camera moves.
    EXPECT_FLOAT_EQ(camera.translation.y, 300.0f) << c.what;
  }
  test::ResetEngineFacade();
}

// Follows the observer through its life: outside the tree nothing is bound, in the tree onDraw
// finds the backplane and Run starts the camera, C switches it, and the close event ends the
// screen. The steps build on one another, so their order matters.
TEST_F(PlayerHud, TheObserverStartsTheCinematicCameraAndCWithoutModifiersTogglesIt) {
  // Made before the observer, because the observer's Run switches this modifier on. It is released
  // at the end of the test and must not be used after that.
  app::FancyCameraModifier* fancy = app::FancyCameraModifier::Create(false);
  ASSERT_NE(fancy, nullptr);
  auto* observer = new UICombatantObserver(nullptr, 3, 1);
  // Its own screen: the backplane and the end button the observer's side listens to.
  kv::XWin* end = observer->FindChildByName(u"btnEndGame", false);
  ASSERT_NE(end, nullptr);
  EXPECT_GE(observer->GetEndGameClickEventId(), 0);
  // Registering a name that the button already has gives back the same id, so equal ids show that
  // the observer took the button's event and made none of its own.
  EXPECT_EQ(observer->GetEndGameClickEventId(), end->RegisterEvent(u"OnClick")) << "the button's own OnClick";
  ASSERT_NE(observer->FindChildByName(u"gui_backplane", false), nullptr);
  {
    test::LogCapture log;
    observer->onDraw();
    observer->Run();
    EXPECT_FALSE(observer->IsCameraStarted()) << "not bound outside the window tree";
    EXPECT_TRUE(log.Lines().empty());
  }
  root->InsertChild(observer, true);
  // The first argument holds the flags to set, the second the flags to clear.
  observer->ModifyFlags(kv::XWin::kVisible, 0);
  observer->onDraw();
  EXPECT_EQ(observer->GetBackplane(), observer->FindChildByName(u"gui_backplane", false));
  observer->Run();
  EXPECT_TRUE(observer->IsCameraStarted());
  EXPECT_TRUE(fancy->IsActive());
  constexpr int32_t kLeftShiftMask = 0x20;
  // The return value tells the two cases apart: 1 for a key press the observer leaves alone, 0 for
  // one it has acted on.
  EXPECT_EQ(observer->onKeyDown(UICombatantObserver::kKeyC, kLeftShiftMask), 1);
  EXPECT_TRUE(fancy->IsActive()) << "Shift+C does nothing";
  EXPECT_EQ(observer->onKeyDown(UICombatantObserver::kKeyC, 0), 0);
  EXPECT_FALSE(fancy->IsActive());
  EXPECT_EQ(observer->onKeyDown(UICombatantObserver::kKeyC, 0), 0);
  EXPECT_TRUE(fancy->IsActive());
  observer->Run();
  EXPECT_TRUE(fancy->IsActive()) << "started once";
  ui::GetInterfaceConsoleVariables().hide_combat_ui.Set(true);
  observer->onDraw();
  EXPECT_FALSE(observer->GetBackplane()->HasFlag(kv::XWin::kVisible)) << "hide_combat_ui hides the backplane";
  // The console variable is shared, so it must be false again before other tests draw a HUD.
  ui::GetInterfaceConsoleVariables().hide_combat_ui.Set(false);
  observer->onDraw();
  EXPECT_TRUE(observer->GetBackplane()->HasFlag(kv::XWin::kVisible));
  // A screen as every HUD is: its jobs run with it, and an event queued to it is handled there
  // (1 closes it).
  struct Counted : UIJobBase {
    explicit Counted(int* runs) : m_runs(runs) {}
    // Returning true means that the job is done. The first run makes the count 1 and returns
    // false, the second makes it 2 and returns true.
    bool Execute() override { return ++*m_runs >= 2; }
    // The count lives in the test and not in the job, so it can be read after the job is gone.
    int* m_runs;
  };
  int runs = 0;
  observer->AddJob(new Counted(&runs));
  observer->Run();
  observer->Run();
  // A third run with the job finished: the count would reach 3 if the job were still in the list.
  observer->Run();
  EXPECT_EQ(runs, 2) << "run until it was done, then gone";
  EXPECT_EQ(observer->GetJobCount(), 0u);
  // Closing destroys the observer, so its id is kept and the last check asks for the window by id
  // instead of using the pointer.
  const int32_t id = observer->GetId();
  observer->QueueEvent(1, 0);
  EXPECT_FALSE(observer->Run()) << "the close event ends the screen";
  EXPECT_EQ(kv::XWin::FindById(id), nullptr);
  // Switched off before the release, because the pointer is not valid afterwards.
  fancy->SetActive(false);
  app::FancyCameraModifier::Release();
}

// The HUD's information manager takes the gathered events over: alerts in the sample screen's
// "allertContainer", chat lines in its "chatMsgContainer", the list emptied; hidden, it drops them.
TEST_F(PlayerHud, TheInformationManagerMakesTheGatheredEventsAlertsAndChatLinesOfTheSampleScreen) {
  ShadowLabels labels;
  NotingHud* hud = MakeHud(0);
  UIInfoManager* info = hud->GetInfoManager();
  ASSERT_NE(info, nullptr);
  kv::XWin* alerts = hud->FindChildByName(u"allertContainer", false);
  kv::XWin* chat = hud->FindChildByName(u"chatMsgContainer", false);
  ASSERT_NE(alerts, nullptr);
  ASSERT_NE(chat, nullptr);
  // Counts the alert windows only, as a column of the sample screen may have other children.
  const auto count = [](kv::XWin* column) {
    size_t n = 0;
    for (kv::XWin* child : column->GetChildren()) n += dynamic_cast<UIAlertButton*>(child) != nullptr ? 1 : 0;
    return n;
  };
  std::vector<std::unique_ptr<logic::ScEventBasic>> events;
  // The second argument is the addressee: -2 is everybody, otherwise one combatant.
  events.push_back(std::make_unique<logic::ScEvent<14>>(kvString(u"hi"), -2));
  info->ShowScenarioAlerts(events, false);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(count(chat), 0u) << "dropped while hidden, not shown later";
  auto captured = std::make_unique<logic::ScEvent<1>>();
  captured->newOwner = 0;
  // The address is noted before the event is moved into the list, so that it can be compared with
  // the one the alert holds later.
  const logic::ScEventBasic* kept = captured.get();
  events.push_back(std::move(captured));
  events.push_back(std::make_unique<logic::ScEvent<14>>(kvString(u"hello"), -2));
  // Addressed to combatant 3 while the HUD plays side 0, so no line appears for it, though it
  // leaves the list like the rest.
  events.push_back(std::make_unique<logic::ScEvent<14>>(kvString(u"not for us"), 3));
  info->ShowScenarioAlerts(events, true);
  EXPECT_TRUE(events.empty());
  ASSERT_EQ(count(alerts), 1u);
  EXPECT_EQ(dynamic_cast<UIAlertButton*>(alerts->GetChildren().back())->GetEvent(), kept) << "the alert owns it";
  ASSERT_EQ(count(chat), 1u);
  auto* line = dynamic_cast<UIAlertButton*>(chat->GetChildren().back());
  ASSERT_NE(line->GetLabel(), nullptr);
  EXPECT_EQ(line->GetLabel()->GetText(), u"hello");
  info->AddChatMessage(u"", 0xFF0000);
  EXPECT_EQ(count(chat), 1u) << "an empty line is none";
  info->AddChatMessage(u"from the messenger", 0x00FF00);
  ASSERT_EQ(count(chat), 2u);
  // New lines go to the end of the column, so the last child is the one just added.
  line = dynamic_cast<UIAlertButton*>(chat->GetChildren().back());
  EXPECT_EQ(line->GetLabel()->GetColour() & 0xFFFFFFu, 0x00FF00u);
}

// The tutorial HUD's task panel from its screen, and the locks on the HUD's controls.
// The tutorial's selection, marker and fire-range operations act on the player HUD's own
// windows: the HUD's selection, the floating markers control with its manager, the fire-range
// control and the switches the player would use; nothing is only remembered.
TEST_F(PlayerHud, TheTutorialsSelectionMarkersAndFireRangesActOnTheHudsWindows) {
  auto* hud = new UICombatantTutorial(nullptr, 0, 1);
  root->InsertChild(hud, true);
  root->Run();
  GiveCompanies(*hud, 0, {3, 5, 9});
  // The calls go through the tutorial's interface, while most checks read the HUD's own windows
  // and state. That shows the call reached them.
  app::TutorialHud& tutorial = *hud;
  for (int32_t id : {3, 5, 9}) tutorial.SelectCompany(id);
  EXPECT_EQ(hud->GetSelection(), std::vector<int32_t>{9}) << "each call replaces the selection";

  // Looked up by name first; a control without that name is found by its type among the HUD's
  // direct children.
  XWin* markers = hud->FindChildByName(u"UIFloatingMarkersCtrl", true);
  if (markers == nullptr) {
    for (XWin* child : hud->GetChildren())
      if (dynamic_cast<UIFloatingMarkersCtrl*>(child) != nullptr) markers = child;
  }
  ASSERT_NE(markers, nullptr);
  tutorial.ShowFloatingMarkers(true);
  EXPECT_TRUE(markers->HasFlag(XWin::kVisible));
  EXPECT_TRUE(tutorial.GetFloatingMarkersVisible());
  tutorial.SetFloatingMarkersOn(true);
  // Switching the floating markers on shows up in the control as all markers being large.
  EXPECT_TRUE(dynamic_cast<UIFloatingMarkersCtrl*>(markers)->IsAllLarge());
  tutorial.ShowFloatingMarkers(false);
  EXPECT_FALSE(markers->HasFlag(XWin::kVisible));
  EXPECT_FALSE(tutorial.GetFloatingMarkersVisible());
  tutorial.EnableMarkersSwitch(false);
  // The switch is three buttons, one for each mode from 0 to 2, and the lock has to reach all of
  // them.
  for (int32_t mode = 0; mode < 3; ++mode) {
    XWin* button = hud->FindChildByName(kvString::Format(u"switchMarkers%d", mode), false);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->HasFlag(XWin::kDisabled)) << mode;
  }
  tutorial.EnableMarkersSwitch(true);
  EXPECT_FALSE(hud->FindChildByName(u"switchMarkers0", false)->HasFlag(XWin::kDisabled));

  tutorial.ShowFireRangesWindow(true);
  EXPECT_TRUE(tutorial.GetFireRangesVisible());
  EXPECT_TRUE(hud->IsFireRangesVisible()) << "the fire-range control itself";
  tutorial.ShowFireRangesWindow(false);
  EXPECT_FALSE(hud->IsFireRangesVisible());
  XWin* rangesBox = hud->FindChildByName(u"switchFireRanges", false);
  ASSERT_NE(rangesBox, nullptr);
  tutorial.EnableFireRangesSwitch(false);
  EXPECT_TRUE(rangesBox->HasFlag(XWin::kDisabled));
  tutorial.EnableFireRangesSwitch(true);
  EXPECT_FALSE(rangesBox->HasFlag(XWin::kDisabled));
}

TEST_F(PlayerHud, TheTutorialsTaskPanelShowsTheTaskAndItsButtonsFollowTheCountedLocks) {
  auto* hud = new UICombatantTutorial(nullptr, 0, 1);
  EXPECT_FALSE(hud->HasTaskPanel()) << "made when the HUD is bound";
  root->InsertChild(hud, true);
  root->Run();
  ASSERT_TRUE(hud->HasTaskPanel());
  TutorialTaskPanel* panel = hud->GetTaskPanel();
  EXPECT_EQ(panel->GetWindowName(), u"tutorTaskPanel");
  EXPECT_TRUE(panel->HasFlag(XWin::kVisible));
  ASSERT_NE(panel->GetNextButton(), nullptr);
  ASSERT_NE(panel->GetRollbackButton(), nullptr);
  ASSERT_NE(panel->GetTextLabel(), nullptr);
  ASSERT_NE(panel->GetIcon(), nullptr);
  hud->SetTaskText(u"Move to the bridge");
  EXPECT_EQ(panel->GetTextLabel()->GetText(), u"Move to the bridge");
  hud->ShowTaskPanel(false);
  EXPECT_FALSE(panel->HasFlag(XWin::kVisible));
  hud->ShowTaskPanel(true);

  const auto enabled = [](XWin* w) { return !w->HasFlag(XWin::kDisabled); };
  XWin* back = panel->GetRollbackButton();
  // Two locks and one unlock: still locked; the second unlock frees it; an unmatched unlock is
  // ignored, so the next lock locks it again.
  struct Call {
    bool enable;
    bool after;
  };
  // The lock count after each call runs 1, 2, 1, 0, 0, 1, 0, and the button is enabled just where
  // it is 0. The fifth call finds the count at 0 and must not take it to -1, or the lock after it
  // would only bring it back to 0.
  for (const Call& call : {Call{false, false}, Call{false, false}, Call{true, false}, Call{true, true},
                           Call{true, true}, Call{false, false}, Call{true, true}}) {
    hud->EnableRollbackButton(call.enable);
    EXPECT_EQ(enabled(back), call.after);
    EXPECT_EQ(hud->IsRollbackButtonEnabled(), call.after);
  }
  // Adds one lock to both buttons. The rollback button's count was left at 0 by the calls above,
  // so one lock and one unlock are enough for it too.
  hud->EnableTaskButtons(false);
  EXPECT_FALSE(enabled(panel->GetNextButton()));
  EXPECT_FALSE(enabled(back));
  hud->EnableTaskButtons(true);
  EXPECT_TRUE(enabled(panel->GetNextButton()));
  EXPECT_TRUE(enabled(back));

  XWin* fancy = hud->FindChildByName(u"switchFancyCamera", false);
  XWin* fancyLock = hud->FindChildByName(u"spriteFancyLock", false);
  XWin* minimapLock = hud->FindChildByName(u"spriteMinimapLock", false);
  ASSERT_NE(fancy, nullptr);
  ASSERT_NE(fancyLock, nullptr);
  ASSERT_NE(minimapLock, nullptr);
  hud->EnableFancyCameraButton(false);
  EXPECT_FALSE(enabled(fancy));
  EXPECT_TRUE(fancyLock->HasFlag(XWin::kVisible));
  hud->EnableFancyCameraButton(true);
  EXPECT_TRUE(enabled(fancy));
  EXPECT_FALSE(fancyLock->HasFlag(XWin::kVisible));
  // The lock picture lies over the minimap: while the minimap is off it must be both visible and
  // enabled, and afterwards it is disabled as well as hidden.
  hud->EnableMinimap(false);
  EXPECT_TRUE(minimapLock->HasFlag(XWin::kVisible));
  EXPECT_TRUE(enabled(minimapLock)) << "the cover takes the minimap's clicks";
  hud->EnableMinimap(true);
  EXPECT_FALSE(minimapLock->HasFlag(XWin::kVisible));
  EXPECT_FALSE(enabled(minimapLock));
}

// What the task panel's buttons post, from the panel, under the HUD's event names.
struct TaskPanelClicks : kv::kvEventer {
  explicit TaskPanelClicks(UICombatantTutorial& hud) {
    SetName(this, kvString(u"TaskPanelClicks"));
    for (const char16_t* name : {u"NextTutorialStep", u"RollbackTutorialStep"}) {
      kv::kvEventManager::Instance()->AddListener(kvString::Format(u"%s.%s", hud.GetEventerName().c_str(), name),
                                                  GetEventerId(), this, &TaskPanelClicks::Heard, 0);
    }
  }
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    // The sender is stored beside the id, since the event carries the HUD's name but has to come
    // from the panel.
    heard.push_back({event->eventId, event->sender});
  }
  std::vector<std::pair<int32_t, int32_t>> heard;
};

TEST_F(PlayerHud, TheTaskPanelsButtonsPostTheNextAndRollbackSteps) {
  auto* hud = new UICombatantTutorial(nullptr, 0, 1);
  root->InsertChild(hud, true);
  // The clicks go through the window layer, so the HUD is made visible before they are given.
  hud->ModifyFlags(XWin::kVisible, 0);
  root->Run();
  ASSERT_TRUE(hud->HasTaskPanel());
  TaskPanelClicks clicks(*hud);
  TutorialTaskPanel* panel = hud->GetTaskPanel();
  Click(panel->GetNextButton());
  kv::kvEventManager::Instance()->ProcessQueue(0);
  Click(panel->GetRollbackButton());
  kv::kvEventManager::Instance()->ProcessQueue(0);
  // One more pass without a click before it: an event posted twice or late would arrive here and
  // spoil the comparison.
  kv::kvEventManager::Instance()->ProcessQueue(0);
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {hud->GetNextTutorialStepEventId(), panel->GetEventerId()},
      {hud->GetRollbackTutorialStepEventId(), panel->GetEventerId()}};
  EXPECT_EQ(clicks.heard, expected);
}

// The task dialog ends 10 pixels left of the opened reinforcement panel and gets both widths
// back when it closes.
TEST_F(PlayerHud, TheTaskDialogNarrowsBesideTheOpenReinforcementPanel) {
  auto* hud = new UICombatantTutorial(nullptr, 0, 1);
  root->InsertChild(hud, true);
  root->Run();
  TutorialTaskPanel* panel = hud->GetTaskPanel();
  ASSERT_NE(panel, nullptr);
  XWin* dialog = panel->FindChildByName(u"tutorialDlg", false);
  XWin* label = panel->FindChildByName(u"lbTextTutorial", false);
  XWin* reinforcement = hud->FindChildByName(u"reinforcement_instance", false);
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(label, nullptr);
  ASSERT_NE(reinforcement, nullptr);
  const auto width = [](XWin* w) { return w->GetRect().right - w->GetRect().left; };
  // Both full widths are noted while the dialog is untouched; the narrowing is measured against
  // them and they must come back exactly.
  const int32_t dialogWidth = width(dialog), labelWidth = width(label);
  EXPECT_EQ(hud->GetDialogWidth(), dialogWidth);
  EXPECT_EQ(hud->GetLabelWidth(), labelWidth);
  reinforcement->ModifyFlags(0, XWin::kVisible);
  root->Run();
  EXPECT_FALSE(hud->IsDialogNarrowed());
  // The panel moved over the dialog's right end.
  const int32_t panelLeft = dialog->GetRect().left + dialogWidth - 100;
  reinforcement->MoveTo(panelLeft, reinforcement->GetRect().top);
  reinforcement->ModifyFlags(XWin::kVisible, 0);
  // The HUD compares the panel with the dialog when it runs, so the new place and visibility have
  // no effect before this call.
  root->Run();
  EXPECT_TRUE(hud->IsDialogNarrowed());
  EXPECT_EQ(dialog->GetRect().right, panelLeft - UICombatantTutorial::kDialogGap);
  // The label loses as many pixels as the dialog, which keeps the margin between them.
  EXPECT_EQ(width(label), labelWidth - (dialogWidth - width(dialog)));
  reinforcement->ModifyFlags(0, XWin::kVisible);
  root->Run();
  EXPECT_FALSE(hud->IsDialogNarrowed());
  EXPECT_EQ(width(dialog), dialogWidth);
  EXPECT_EQ(width(label), labelWidth);
}

}  // namespace
}  // namespace player_hud_test
