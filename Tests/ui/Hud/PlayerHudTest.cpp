// The player's mission HUD built from the sample's screen file under the interface's root, its
// input injected through the window layer (the input handler's events): a press moved by at most
// 10 pixels is a click, a drag of no width hides the box, a wider one selects by rectangle;
// Escape opens the in-game menu once per second; the cinematic camera's idle watch (the warning,
// the start, never with "dev_gui" or a pause); the marker mode cycling by its key and surviving a
// new HUD through the profile; the player's label and its colours; the developer's buttons, the
// minimap and the playable zone through the HUD; the shortcut groups in the battle's data; the
// quick help.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <list>

#include "app/Process/MovieScreen.h"
#include "logic/Orders/BattleCommands.h"
#include "logic/Orders/Layout.h"
#include "logic/Scenario/ScEvent.h"
#include "tests/Support/LogCapture.h"
#include "tests/ui/Hud/PlayerHudFixture.h"
#include "ui/Hud/UIAlertButton.h"
#include "ui/Hud/UICombat.h"
#include "ui/Hud/UIFullscreenHelp.h"
#include "ui/Hud/UIInfoManager.h"
#include "ui/Mission/UIReinforcementDev.h"
#include "ui/Mission/UISelectionDbgInfoCtrl.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/XWin/XLabel.h"

namespace player_hud_test {
namespace {

class StillPaused : public app::PauseOverlay {
 public:
  void QueueRequest(uint32_t) override {}
  bool IsPaused() const override { return paused; }
  bool paused = true;
};

TEST_F(PlayerHud, TheScreenFileGivesEveryControlItBindsAndTheLabelShowsThePlayersNumber) {
  test::LogCapture log;
  NotingHud* hud = MakeHud(1);
  EXPECT_TRUE(hud->IsGuiCreated());
  for (const auto& line : log.Lines()) EXPECT_EQ(line.find(u"not found"), std::u16string::npos) << kvString(line).ToUtf8();
  EXPECT_EQ(hud->GetWindowName(), u"UICombatantHuman_1");
  EXPECT_EQ(hud->GetState() & UICombatantHuman::kBattlefieldBit, UICombatantHuman::kBattlefieldBit);
  EXPECT_NE(dynamic_cast<UIMinimap*>(hud->FindChildByName(kvString(u"minimap"), false)), nullptr);
  EXPECT_EQ(hud->FindChildByName(kvString(u"developer_gui"), false), nullptr) << "destroyed at once";
  EXPECT_TRUE(hud->FindChildByName(kvString(u"gui_backplane"), false)->HasFlag(XWin::kTransparent));
  auto* label = dynamic_cast<kv::XLabel*>(hud->FindChildByName(kvString(u"lbCombatandID"), false));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), u" 2");
  EXPECT_EQ(label->GetColour(), 0xFF00FF00u);
  const uint32_t colours[] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFE000000u, 0xFF0000FFu};
  for (int32_t index = 0; index < 5; ++index) EXPECT_EQ(UICombatantHuman::LabelColour(index), colours[index]) << index;
}

TEST_F(PlayerHud, APressMovedByTenPixelsIsAClickAndAWiderDragSelectsByItsBox) {
  NotingHud* hud = MakeHud();
  XWin* box = hud->GetSelectionBox();
  ASSERT_NE(box, nullptr);
  // The middle of the screen is the battlefield: the HUD itself is the window there.
  MoveMouse(600, 300);
  Press(600, 300);
  MoveMouse(610, 290);
  EXPECT_FALSE(box->HasFlag(XWin::kVisible)) << "10 pixels: still a click";
  Release(610, 290);
  ASSERT_EQ(hud->clicks.size(), 1u);
  EXPECT_EQ(hud->clicks[0], (kv::XPoint{610, 290}));
  EXPECT_TRUE(hud->boxes.empty());

  Press(600, 300);
  MoveMouse(700, 300);
  EXPECT_FALSE(box->HasFlag(XWin::kVisible)) << "no height: no box";
  MoveMouse(540, 380);
  ASSERT_TRUE(box->HasFlag(XWin::kVisible));
  EXPECT_EQ(box->GetRect(), (kv::XRect{540, 300, 600, 380}));
  MoveMouse(540, 300);
  EXPECT_FALSE(box->HasFlag(XWin::kVisible)) << "the box hides again at a height of 0";
  MoveMouse(500, 250);
  Release(500, 250);
  ASSERT_EQ(hud->boxes.size(), 1u);
  EXPECT_EQ(hud->boxes[0], (kv::XRect{500, 250, 600, 300}));
  EXPECT_FALSE(box->HasFlag(XWin::kVisible));
  EXPECT_EQ(hud->clicks.size(), 1u) << "a box selection is no click";
  EXPECT_EQ(XWin::GetCaptureWindow(), nullptr);
}

TEST_F(PlayerHud, EscapeTwiceWithinASecondOpensTheMenuOnce) {
  Frame(10.0f);
  MakeHud();
  Frame(12.0f);
  Tap(UICombatantHuman::kKeyEscape);
  EXPECT_EQ(OpenMenus(), 1);
  UIIngameMenu::DestroyInstance();
  Frame(12.6f);
  Tap(UICombatantHuman::kKeyEscape);
  EXPECT_EQ(OpenMenus(), 0) << "the second press within a second";
  Frame(13.8f);
  Tap(UICombatantHuman::kKeyEscape);
  EXPECT_EQ(OpenMenus(), 1) << "more than a second after the last press";
}

TEST_F(PlayerHud, TheCinematicCameraWarnsAfterFifteenIdleSecondsAndStartsAfterTwenty) {
  dsp::GetGameTweakables().FANCY_MODE_TIME = 20;
  NotingHud* hud = MakeHud();
  ASSERT_TRUE(hud->HasFlag(XWin::kActive));
  Frame(14.5f);
  EXPECT_FALSE(hud->IsFancyWarningShown());
  Frame(15.5f);
  EXPECT_TRUE(hud->IsFancyWarningShown());
  EXPECT_EQ(app::MovieScreen::Current(), nullptr);
  Frame(20.5f);
  EXPECT_TRUE(hud->IsFancyStarted());
  EXPECT_FALSE(hud->IsFancyWarningShown());
  ASSERT_NE(app::MovieScreen::Current(), nullptr);
  EXPECT_EQ(app::MovieScreen::Current()->GetState(), app::MovieScreen::kModeFancy);
  UIPlayMovie::CloseCurrent();
  Frame(30.0f);
  EXPECT_EQ(app::MovieScreen::Current(), nullptr) << "once per idle spell";

  // Any input restarts the count.
  MoveMouse(300, 300);
  Frame(45.0f);
  EXPECT_FALSE(hud->IsFancyStarted());
  EXPECT_FALSE(hud->IsFancyWarningShown()) << "15 s after the move";
  Frame(50.5f);
  EXPECT_TRUE(hud->IsFancyStarted());
  UIPlayMovie::CloseCurrent();
}

TEST_F(PlayerHud, TheFancyCameraKeyOpensTheMovieScreensTopBarHidesAStillCursorAndEscapeLeaves) {
  static int s_hidden = 0;
  UIPlayMovie::SetCursorCall([](bool show) { s_hidden += show ? -1 : 1; });
  s_hidden = 0;
  Frame(1.0f);
  MakeHud();
  Frame(1.1f);
  Tap(app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_MODE_FANCYCAMERA));
  UIPlayMovie* screen = UIPlayMovie::GetCurrent();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetState(), app::MovieScreen::kModeFancy);
  const auto shown = [screen](const char16_t* name) {
    XWin* window = screen->FindChildByName(kvString(name), false);
    return window != nullptr && window->IsVisibleChain();
  };
  EXPECT_TRUE(shown(u"panelTop"));
  EXPECT_TRUE(shown(u"btFancy"));
  EXPECT_FALSE(shown(u"lbText"));
  Frame(2.0f);
  EXPECT_EQ(s_hidden, 0);
  Frame(3.2f);
  EXPECT_EQ(s_hidden, 1) << "hidden after 2 s without a move";
  Tap(UIPlayMovie::kEscapeKey);
  Frame(3.3f);
  EXPECT_EQ(app::MovieScreen::Current(), nullptr) << "Escape leaves the fancy camera";
  EXPECT_EQ(s_hidden, 0);
  UIPlayMovie::SetCursorCall(nullptr);
}

TEST_F(PlayerHud, TheCinematicCameraNeverStartsWithDevGuiOrAPause) {
  dsp::GetGameTweakables().FANCY_MODE_TIME = 20;
  NotingHud* hud = MakeHud();
  StillPaused pause;
  app::PauseRequests::SetOverlay(&pause);
  for (float t = 1.0f; t < 40.0f; t += 1.0f) Frame(t);
  EXPECT_FALSE(hud->IsFancyWarningShown());
  EXPECT_FALSE(hud->IsFancyStarted());
  app::PauseRequests::SetOverlay(nullptr);
  kv::kvEnvironmentVariables::getInstance()->Set(u"dev_gui", u"1");
  for (float t = 40.0f; t < 80.0f; t += 1.0f) Frame(t);
  EXPECT_FALSE(hud->IsFancyStarted());
  EXPECT_EQ(app::MovieScreen::Current(), nullptr);
}

TEST_F(PlayerHud, TheMarkersKeyCyclesTheModesWhichANewHudReadsBack) {
  NotingHud* hud = MakeHud();
  EXPECT_EQ(ShownMarkerMode(*hud), 0);
  for (int32_t expected : {1, 2, 0, 1, 2}) {
    Tap(kKeyI);
    EXPECT_EQ(ShownMarkerMode(*hud), expected);
    EXPECT_EQ(kv::kvProfile::Instance().ReadInt(UICombatantHuman::kSection, u"Markers", -1), expected);
  }
  hud->Destroy();
  NotingHud* next = MakeHud();
  EXPECT_EQ(ShownMarkerMode(*next), 2) << "the mode of the last session";
}

// A HUD is made on the main thread (the logic has the screen factory post it there); the minimap it
// has before it is first run (which the scene commands may have given markers) is the screen's, in
// the screen's place: drawn over the backplane.
TEST_F(PlayerHud, AHudLoadsItsScreenOnTheMainThreadKeepingItsMinimap) {
  NotingHud* hud = new NotingHud(0);
  auto* early = dynamic_cast<UIMinimap*>(hud->FindChildByName(kvString(u"minimap"), false));
  ASSERT_NE(early, nullptr);
  early->PlaceChildAt(10.0f, 20.0f, new kv::XWinLua(early, kvString(u"marker")));
  root->InsertChild(hud, true);
  root->Run();
  ASSERT_TRUE(hud->IsGuiCreated());
  EXPECT_EQ(hud->FindChildByName(kvString(u"minimap"), false), early);
  EXPECT_NE(early->FindChildByName(kvString(u"marker"), true), nullptr);
  const std::list<XWin*>& children = hud->GetChildren();
  const auto at = [&children](const char16_t* name) {
    size_t index = 0;
    for (XWin* child : children) {
      if (child->GetWindowName() == name) return index;
      ++index;
    }
    return index;
  };
  EXPECT_LT(at(u"gui_backplane"), at(u"minimap"));
  EXPECT_LT(at(u"minimap"), children.size());
}

// The alert list the HUD made before its screen loaded (the scene commands ask for it from the
// start) gives its alerts to the screen's list and goes: one list of that name is left, the
// screen's, in the upper right corner under the counters, where the gathered events' alerts go
// too, one under the other.
TEST_F(PlayerHud, TheAlertsMadeBeforeTheScreenAndAfterItShowInTheScreensColumn) {
  ShadowLabels labels;
  NotingHud* hud = new NotingHud(0);
  XWin* early = hud->FindChildByName(kvString(u"allertContainer"), false);
  ASSERT_NE(early, nullptr);
  root->InsertChild(hud, true);
  auto* before = new UIAlertButton(early, kvString(), nullptr, kvString(u"Blue"));
  before->SetText(u"before the screen");
  root->Run();
  ASSERT_TRUE(hud->IsGuiCreated());
  int32_t lists = 0;
  for (XWin* child : hud->GetChildren()) lists += child->GetWindowName() == u"allertContainer" ? 1 : 0;
  EXPECT_EQ(lists, 1);
  XWin* column = hud->FindChildByName(kvString(u"allertContainer"), false);
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(before->GetParent(), column);
  std::vector<std::unique_ptr<logic::ScEventBasic>> events;
  auto captured = std::make_unique<logic::ScEvent<1>>();
  captured->newOwner = 0;
  events.push_back(std::move(captured));
  hud->GetInfoManager()->ShowScenarioAlerts(events, true);
  ASSERT_EQ(column->GetChildren().size(), 2u);
  XWin* after = column->GetChildren().back();
  root->onDraw();
  const kv::XRect& hudRect = hud->GetRect();
  for (XWin* alert : {static_cast<XWin*>(before), after}) {
    const kv::XRect& r = alert->GetRect();
    EXPECT_GT(r.left, hudRect.left + (hudRect.right - hudRect.left) / 2) << "on the right";
    EXPECT_LE(r.right, hudRect.right - 10);
    EXPECT_GE(r.top, hudRect.top + 80) << "under the counters";
    EXPECT_GT(r.bottom, r.top);
  }
  EXPECT_GE(after->GetRect().top, before->GetRect().bottom) << "one under the other";
}

// The menu the HUD opened goes with the battle's interface.
TEST_F(PlayerHud, TheBattlesInterfaceDestroysTheOpenMenu) {
  auto battle = std::make_shared<UICombat>();
  Frame(5.0f);
  MakeHud();
  Frame(6.5f);
  Tap(UICombatantHuman::kKeyEscape);
  ASSERT_EQ(OpenMenus(), 1);
  battle.reset();
  EXPECT_EQ(OpenMenus(), 0);
  EXPECT_EQ(UIIngameMenu::GetInstance(), nullptr);
}

// The developer's "remove the group" button: the selected companies' destruction leaves through
// the HUD's one road of orders, in selection order; with nothing selected nothing is sent.
TEST_F(PlayerHud, TheRemoveGroupButtonSendsTheSelectionsDestructionThroughSendControl) {
  NotingHud* hud = MakeHud();
  XWin* button = hud->FindChildByName(kvString(u"btnRemoveGroup"), false);
  ASSERT_NE(button, nullptr);
  button->ModifyFlags(XWin::kVisible, 0);
  Click(button);
  EXPECT_TRUE(hud->sent.empty()) << "nothing selected";
  GiveCompanies(*hud, 0, {3, 5});
  hud->SelectCompanies({5, 3});
  Click(button);
  ASSERT_EQ(hud->sent.size(), 1u);
  auto* destroy = dynamic_cast<logic::cmd::control::DestroyCompanies*>(hud->sent[0].get());
  ASSERT_NE(destroy, nullptr);
  EXPECT_EQ(destroy->m_companies, (std::vector<int32_t>{5, 3}));
  EXPECT_FALSE(destroy->m_disappear);
  EXPECT_TRUE(hud->clicks.empty()) << "a click on a control is no click on the battlefield";
}

// The developer's buttons: "btnToggleDebug" shows and hides the debug overlay the screen file
// made with its three controls, "btnReinforcement" opens the placement dialog over the HUD.
TEST_F(PlayerHud, TheDebugButtonTogglesTheOverlayAndTheReinforcementButtonOpensThePlacementDialog) {
  test::LogCapture log;
  NotingHud* hud = MakeHud();
  auto* overlay = dynamic_cast<UISelectionDbgInfoCtrl*>(hud->FindChildByName(kvString(u"debug_info"), false));
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->HasFlag(XWin::kVisible));
  for (const std::u16string& line : log.Lines())
    EXPECT_EQ(line.find(u"control not found"), std::u16string::npos) << kvString(line).ToUtf8();
  XWin* toggle = hud->FindChildByName(kvString(u"btnToggleDebug"), false);
  XWin* reinforcement = hud->FindChildByName(kvString(u"btnReinforcement"), false);
  ASSERT_NE(toggle, nullptr);
  ASSERT_NE(reinforcement, nullptr);
  toggle->ModifyFlags(XWin::kVisible, 0);
  reinforcement->ModifyFlags(XWin::kVisible, 0);
  Click(toggle);
  EXPECT_TRUE(overlay->HasFlag(XWin::kVisible));
  Frame(1.0f);
  EXPECT_TRUE(overlay->IsGathering());
  Click(toggle);
  EXPECT_FALSE(overlay->HasFlag(XWin::kVisible));
  Frame(2.0f);
  EXPECT_FALSE(overlay->IsGathering());
  Click(reinforcement);
  EXPECT_NE(dynamic_cast<UIReinforcement_Dev*>(hud->FindChildByName(kvString(u"UIReinforcement_Dev"), false)), nullptr);
}

// Without a game client a command has nowhere to go: it is logged and dropped.
TEST_F(PlayerHud, SendControlWithoutAGameClientLogsAndDropsTheCommand) {
  auto* hud = new UICombatantHuman(nullptr, 0, 1);
  test::LogCapture log;
  hud->SendControl(std::make_unique<logic::cmd::control::DestroyCompanies>());
  hud->Destroy();
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"no game client"), std::u16string::npos);
}

// The HUD's minimap from the screen file: its map area 160 x 160 pixels, 10 inside the
// 180-pixel window in the lower left corner; the HUD's queries by the topmost window under a
// point; the cursor's world point over the map, found by a wide search.
TEST_F(PlayerHud, TheMinimapsMapAreaIsTheHudsMapAndTheCursorOverItAWorldPoint) {
  NotingHud* hud = MakeHud();
  UIMinimap* minimap = hud->GetMinimap();
  ASSERT_NE(minimap, nullptr);
  EXPECT_EQ(minimap->GetMapArea(), (kv::XRect{10, 10, 170, 170}));
  const kv::XRect& frame = minimap->GetRect();
  const kv::XPoint map{frame.left + 50, frame.top + 90};
  const kv::XPoint border{frame.left + 3, frame.top + 3};
  const kv::XPoint field{640, 300};
  const kv::XPoint panel = [hud] {
    const kv::XRect& r = hud->FindChildByName(kvString(u"companies_place"), false)->GetRect();
    return kv::XPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }();
  struct Case {
    kv::XPoint point;
    bool overMap;
    bool minimapPoint;
  };
  for (const Case& c : {Case{map, true, true}, Case{border, false, false}, Case{field, true, false},
                        Case{panel, false, false}}) {
    EXPECT_EQ(hud->IsPointOverMap(c.point), c.overMap) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(hud->IsMinimapPoint(c.point.x, c.point.y), c.minimapPoint) << c.point.x << ", " << c.point.y;
  }
  const crvVec3 world = hud->ScreenToWorld(map.x, map.y);
  const crvVec2 expected = minimap->ScreenToWorld(map);
  EXPECT_FLOAT_EQ(world.x, expected.x);
  EXPECT_FLOAT_EQ(world.z, expected.y);
  // 1024 units over 160 pixels: (40, 80) on the map is world (512, 256).
  EXPECT_FLOAT_EQ(world.x, 512.0f);
  EXPECT_FLOAT_EQ(world.z, 256.0f);

  minimap->SetRotation(90);
  EXPECT_NEAR(hud->GetMinimapRotation(), 1.5707963f, 1e-6f);
  minimap->SetRotation(0);
  MoveMouse(map.x, map.y);
  EXPECT_TRUE(hud->GetCursorTarget().m_wideSearch);
  EXPECT_FLOAT_EQ(hud->GetCursorTarget().m_cursorX, 512.0f);
  EXPECT_FLOAT_EQ(hud->GetCursorTarget().m_cursorY, 256.0f);

  int32_t stand = 0;
  const auto* layout = reinterpret_cast<const logic::Layout*>(&stand);  // never read through
  hud->SetMinimapLayoutVisualizer(layout);
  EXPECT_EQ(minimap->GetPreviewLayout(), layout);
  hud->SetMinimapLayoutVisualizer(nullptr);
  EXPECT_EQ(minimap->GetPreviewLayout(), nullptr);
  // The minimap's gatherer comes after the HUD's own six (the screen's controls follow in their
  // screen order: the minimap, then the debug overlay).
  const auto& registrations = hud->GetGatherers().GetRegistrations();
  const size_t before = registrations.size();
  const auto mine = std::find_if(registrations.begin(), registrations.end(),
                                 [minimap](const auto& r) { return r.gatherer == minimap; });
  ASSERT_NE(mine, registrations.end()) << "the minimap's gatherer";
  EXPECT_EQ(std::distance(registrations.begin(), mine), 6);
  EXPECT_EQ(mine->period, UIMinimap::kGatherPeriod);
  EXPECT_EQ(std::count_if(registrations.begin(), registrations.end(),
                          [minimap](const auto& r) { return r.gatherer == minimap; }),
            1);
  minimap->Destroy();
  EXPECT_EQ(registrations.size(), before);
  EXPECT_EQ(std::count_if(registrations.begin(), registrations.end(),
                          [minimap](const auto& r) { return r.gatherer == minimap; }),
            0)
      << "a minimap gone runs no more";
}

// No zone: every point is in play; a zone set through the HUD answers by its polygon until removed.
TEST_F(PlayerHud, ThePlayableZoneAnswersThroughTheHudUntilItIsRemoved) {
  NotingHud* hud = MakeHud();
  EXPECT_TRUE(hud->IsInPlayableZone(5.0f, 5.0f));
  EXPECT_EQ(hud->GetPlayableZonePolygon(), nullptr);
  hud->SetPlayableZone({{100.0f, 0.0f, 100.0f}, {300.0f, 0.0f, 100.0f}, {300.0f, 0.0f, 300.0f}, {100.0f, 0.0f, 300.0f}});
  ASSERT_NE(hud->GetPlayableZonePolygon(), nullptr);
  EXPECT_EQ(hud->GetPlayableZonePolygon()->size(), 4u);
  EXPECT_TRUE(hud->IsInPlayableZone(200.0f, 200.0f));
  EXPECT_FALSE(hud->IsInPlayableZone(5.0f, 5.0f));
  hud->ClearPlayableZone();
  EXPECT_EQ(hud->GetPlayableZonePolygon(), nullptr);
  EXPECT_TRUE(hud->IsInPlayableZone(5.0f, 5.0f));
}

// The shortcut groups in the battle's data: written with a comma after each id, read back from
// commas or blanks; a count beyond the ten keys, a key outside them or a piece that is no number
// is refused with its path, and the other groups load.
TEST_F(PlayerHud, TheShortcutGroupsTravelInTheBattlesDataAndBadOnesAreRefused) {
  NotingHud* hud = MakeHud(2);
  GiveCompanies(*hud, 0, {});
  kv::kvDMNode data;
  const std::u16string base = u"runtime_data/UICombatantHuman_2/CompanyShortcuts";
  data.SetValueByPath(base + u"/Count", Variant::fromInt(4));
  const std::pair<int32_t, const char16_t*> groups[] = {{1, u"12,15,"}, {3, u"12 15"}, {11, u"1"}, {4, u"7,x"}};
  for (int32_t i = 0; i < 4; ++i) {
    data.SetValueByPath(kvString::Format(u"%s/Key_%d", base.c_str(), i), Variant::fromInt(groups[i].first));
    data.SetValueByPath(kvString::Format(u"%s/Company_%d", base.c_str(), i), Variant::fromWString(groups[i].second));
  }
  {
    test::LogCapture log;
    hud->ReadCompanyShortcuts(data);
    EXPECT_EQ(log.Lines().size(), 2u) << "the key 11 and the piece x";
  }
  const std::map<int32_t, std::vector<int32_t>> expected{{1, {12, 15}}, {3, {12, 15}}};
  EXPECT_EQ(hud->GetCompanyShortcuts(), expected);

  kv::kvDMNode written;
  hud->WriteCompanyShortcuts(written);
  EXPECT_EQ(written.GetValueByPath(base + u"/Count", Variant::fromInt(0)).toInt(), 2);
  EXPECT_EQ(written.GetValueByPath(base + u"/Company_1", Variant::fromInt(0)).toWString(), u"12,15,");
  EXPECT_EQ(written.GetValueByPath(base + u"/Key_1", Variant::fromInt(0)).toInt(), 3);

  data.SetValueByPath(base + u"/Count", Variant::fromInt(11));
  test::LogCapture log;
  hud->ReadCompanyShortcuts(data);
  EXPECT_TRUE(hud->GetCompanyShortcuts().empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"CompanyShortcuts/Count is 11"), std::u16string::npos);
}

TEST_F(PlayerHud, TheKindSelectionOfACompanyWithoutARecordIsLogged) {
  NotingHud* hud = MakeHud();
  test::LogCapture log;
  hud->SelectAffinityCompanies(99);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"UICombatantHuman::SelectAffinityCompanies - can't get base company info"),
            std::u16string::npos);
}

// F1 opens the quick help over the screen (clearing the selection); releasing F1 keeps it open,
// another key or a click closes it, and it goes at its next frame once its HUD is gone.
TEST_F(PlayerHud, TheQuickHelpOpensWithF1AndClosesWithAnotherKeyAClickOrItsHud) {
  NotingHud* hud = MakeHud();
  GiveCompanies(*hud, 0, {3});
  const auto help = [this] { return dynamic_cast<UIFullscreenHelp*>(root->FindChildByName(kvString(u"UIFullscreenHelp"), true)); };
  hud->SelectCompanies({3});
  Tap(UICombatantHuman::kKeyF1);
  ASSERT_NE(help(), nullptr);
  EXPECT_TRUE(hud->GetSelection().empty());
  EXPECT_EQ(help()->GetClassName(), u"XWinLua");
  EXPECT_NE(help()->FindChildByName(kvString(u"helpMinimap"), false), nullptr) << "the page's screen function ran";
  root->Run();
  EXPECT_NE(help(), nullptr) << "released F1 and a frame: still open";
  Tap(kKeyI);
  EXPECT_EQ(help(), nullptr) << "another key";

  hud->SetFocus();
  Tap(UICombatantHuman::kKeyF1);
  ASSERT_NE(help(), nullptr);
  // The page's layout comes with its first drawing; here it is placed as that would.
  help()->SetSize(1280, 800);
  MoveMouse(600, 300);
  Press(600, 300);
  Release(600, 300);
  EXPECT_EQ(help(), nullptr) << "a click";

  hud->SetFocus();
  Tap(UICombatantHuman::kKeyF1);
  ASSERT_NE(help(), nullptr);
  hud->Destroy();
  root->Run();
  EXPECT_EQ(help(), nullptr) << "its HUD went";
}

}  // namespace
}  // namespace player_hud_test
