// The move tool's order on the road of a player's order in a lock-step battle of two clients: the
// tool, owned by a player HUD whose companies are copied from the host's battle, sends through the
// HUD's road to the host's game client; the server stamps it, both clients run it at that game
// time and the company's group runs a movement order (type 3) on both; the recorded replay holds
// the order on its order channel at the stamp, and so does the HUD's macro recording.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "app/Camera/ShortcutManager.h"
#include "app/Localization/Localization.h"
#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Game/ReplayMacro.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"
#include "tests/Support/LogCapture.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/logic/Combat/OpenFieldMap.h"
#include "tests/logic/Game/TwoClientBattle.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinMain.h"
#include "ui/InGame/UIActionContainer.h"
#include "ui/InGame/UIActionsMove.h"
#include "ui/InGame/UICombatantHUDs.h"
#include "ui/Mission/UILayoutProcessor.h"

namespace {

// Every pick lands on the order's target.
class TargetGraphics : public test::NullGraphics {
 public:
  crvVec3* GetPickedLocation(crvVec3* out, int32_t, int32_t) override {
    *out = {120.0f, 0.0f, 90.0f};
    return out;
  }
  dsp::BaseController* CreateCursorController(int32_t, float, float) override { return nullptr; }
};

class OrderRoadLockstep : public test::TwoClientBattleTest {
 protected:
  void SetUp() override {
    TwoClientBattleTest::SetUp();
    graphics.SetInstance(&graphics);
  }
  void TearDown() override {
    dsp::CmdQueue::getInstance()->Clear();
    graphics.SetInstance(nullptr);
    TwoClientBattleTest::TearDown();
  }
  // The first company of combatant 0 in the host's battle, -1 when none.
  int32_t PlayersCompany() {
    for (const auto entry : BattleOf(*m_host).m_companies)
      if (entry.second != nullptr && entry.second->m_combatantID == 0) return entry.first;
    return -1;
  }
  static int32_t CurrentOrderType(logic::CombatState& battle, int32_t company) {
    const logic::Company* c = battle.GetCompany(company);
    const logic::Group* group = c != nullptr ? battle.GetGroup(c->m_groupID) : nullptr;
    const logic::order::OrderBase* order = group != nullptr ? group->currentOrder() : nullptr;
    return order != nullptr ? order->getTypeId() : -1;
  }

  // The process's replay while a test runs, also when an assertion leaves early.
  struct InstalledReplay : logic::ReplayManager {
    InstalledReplay() { SetInstance(this); }
    ~InstalledReplay() override {
      Clear();
      SetInstance(nullptr);
    }
  };
  // Each client logs the one move at its stamp; both clients of this process record into the one
  // replay: the order twice on the order channel, at that stamp, the company alone with a layout
  // whose reference point is the picked ground point (map x, y = engine x, z).
  static void ExpectStampedAndRecordedTwice(test::LogCapture& orders, logic::ReplayManager& replay, int32_t company) {
    size_t stamped = 0;
    int32_t stamp = -1;
    const std::u16string logged = u"GameClient: order class logic::cmd::control::MoveCompaniesToPoint at game time ";
    for (const std::u16string& line : orders.Lines()) {
      const size_t at = line.find(logged);
      if (at == std::u16string::npos) continue;
      ++stamped;
      stamp = std::stoi(kv::kvString(line.substr(at + logged.size())).ToUtf8());
    }
    EXPECT_EQ(stamped, 2u) << "each client schedules the one order at its stamp";
    replay.Clear();
    ASSERT_TRUE(replay.LoadByName(u"last_replay"));
    logic::ReplayCursor cursor;
    ASSERT_TRUE(replay.OpenCursor(logic::ReplayManager::kChannelOrders, 0, 1 << 30, cursor));
    size_t recorded = 0;
    int32_t size = 0;
    while (const uint8_t* bytes = replay.ReadNext(cursor, size)) {
      ++recorded;
      EXPECT_EQ(cursor.last, stamp);
      const auto command = logic::cmd::protocol::DecodeControl(std::vector<uint8_t>(bytes, bytes + size),
                                                               logic::cmd::protocol::kControlBinaryArchive);
      const auto* move = dynamic_cast<const logic::cmd::control::MoveCompaniesToPoint*>(command.get());
      ASSERT_NE(move, nullptr);
      EXPECT_EQ(std::vector<int32_t>(move->m_companies.begin(), move->m_companies.end()), std::vector<int32_t>{company});
      EXPECT_NEAR(move->m_layout.getX(), 120.0f, 0.01f);
      EXPECT_NEAR(move->m_layout.getY(), 90.0f, 0.01f);
      EXPECT_NE(move->m_layout.getShape(company), nullptr);
      EXPECT_FALSE(move->m_bIgnoreEnemies);
      EXPECT_FALSE(move->m_bIgnoreCommonSpeed);
      EXPECT_FALSE(move->IsProlonged());
    }
    replay.CloseCursor(cursor);
    EXPECT_EQ(recorded, 2u);
  }
  // Starts the battle and turns until the test march has made a company of the player's; its id.
  int32_t StartWithAPlayersCompany() {
    std::ofstream("small.map", std::ios::binary) << combat_test::OpenFieldMapFile(200);
    if (!StartBattle() || !RunUntilBothPlay(300)) return -1;
    SendMarch(*m_host, 0, {40.0f, 40.0f}, {60.0f, 50.0f}, {80.0f, 60.0f});
    for (int32_t i = 0; i < 50 && PlayersCompany() == -1; ++i) Turn();
    return PlayersCompany();
  }

  TargetGraphics graphics;
};

TEST_F(OrderRoadLockstep, TheMoveIsStampedAndBothClientsGroupsMove) {
  // A company of the player's: the battle's test march makes one.
  const int32_t company = StartWithAPlayersCompany();
  ASSERT_NE(company, -1);

  // A window: its tree deletes it (Destroy below).
  auto* owner = new UICombatantHuman(nullptr, 0, 1);
  UICombatantHuman& hud = *owner;
  // The HUD selects only companies it has records of: the records first.
  hud.GetGatherers().GetCompanies().Gather(BattleOf(*m_host));
  hud.SelectCompanies({company});
  ASSERT_EQ(hud.GetSelection(), std::vector<int32_t>{company});
  CursorTargetInfo& target = hud.GetCursorTarget();
  target.SetCursorPoint(120.0f, 90.0f, false);
  target.m_gridCell = 0;

  test::LogCapture orders(kv::kLogChannelFile, u"test://orders");
  std::filesystem::create_directory("replay");
  InstalledReplay replay;
  ASSERT_TRUE(replay.StartRecording());
  action::Move move;
  move.SetOwner(&hud);
  {
    logic::CurrentGameClientScope scope(m_host);
    ASSERT_EQ(move.doAction(action::kActivate, 1, 0), action::kConsumed);
    ASSERT_NE(move.preview(), nullptr);
    EXPECT_EQ(move.doAction(action::kPress, 400, 300), action::kConsumed);
    ASSERT_TRUE(move.pressed);
    EXPECT_EQ(move.doAction(action::kRelease, 400, 300), action::kDone);
  }
  EXPECT_EQ(move.preview(), nullptr);
  for (int32_t i = 0; i < 40; ++i) Turn();

  EXPECT_EQ(CurrentOrderType(BattleOf(*m_host), company), 3);
  EXPECT_EQ(CurrentOrderType(BattleOf(*m_guest), company), 3);
  ExpectStampedAndRecordedTwice(orders, replay, company);
  EXPECT_EQ(m_game->errors.size(), 0u);
  owner->Destroy();
}

// The same road from the player's HUD built from the sample's screen, its input coming as the
// engine's input handler posts it: the move button, its hot key (M) or a right press over the
// ground, then the click (or the right release) on the ground.
enum class Start { Button, HotKey, RightPress };

class HudOverLockstep : public OrderRoadLockstep {
 protected:
  void SetUp() override {
    OrderRoadLockstep::SetUp();
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    resources.SetInstance(&resources);
    app::ResetLocalization();
    kv::kvGUIRenderer::ResetScale();
    kv::UICreator::OpenLua(machine.GetState());
    kv::UICreator::Instance();
    scripts.machine = &machine;
    kv::XWinServices::Install(&scripts);
    shortcuts = new app::ShortcutManager();
    kv::SubsystemRegistry::RegisterSubsystem(shortcuts);
    input.SetName(&input, kv::kvString(u"Input"));
    for (const char16_t* name : {u"OnMouseMove", u"OnMouseButtonChange", u"OnKeyChange"})
      inputEvents.push_back(input.RegisterEvent(kv::kvString(name)));
    root = new test::TestRoot();
  }
  void TearDown() override {
    kv::XWin::ReleaseMouse();
    if (root != nullptr) root->Destroy();
    root = nullptr;
    kv::SubsystemRegistry::ShutdownSubsystem(shortcuts);
    input.Unregister();
    kv::XWinServices::Install(nullptr);
    kv::kvGUIRenderer::ResetScale();
    dsp::CmdQueue::getInstance()->Clear();
    app::ResetLocalization();
    resources.SetInstance(nullptr);
    OrderRoadLockstep::TearDown();
  }
  void Post(size_t which, const void* payload, uint32_t size) {
    kv::kvEventManager* events = kv::kvEventManager::Instance();
    events->PostEvent(inputEvents[which], input.GetEventerId(), payload, size);
    events->ProcessQueue(0);
  }
  // kind 0 a move, 3 the left button, 4 the right one.
  void Mouse(int32_t kind, int32_t x, int32_t y) {
    kv::XMouseEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    std::memcpy(event.buttons, buttons, sizeof buttons);
    Post(kind <= 2 ? 0 : 1, &event, sizeof event);
  }
  void Button(int32_t which, bool down, int32_t x, int32_t y) {
    buttons[which] = down ? 0x80 : 0;
    Mouse(which == 0 ? 3 : 4, x, y);
  }
  void Key(int32_t code, bool down) {
    keys[code] = down ? 0x80 : 0;
    const kv::XKeyEvent event{code, down ? 1 : 0, keys};
    Post(2, &event, sizeof event);
  }
  // The mouse moved there and one frame of the windows.
  void Hover(int32_t x, int32_t y) {
    Mouse(0, x, y);
    root->Run();
  }
  // A left click in the middle of the window, the mouse brought there first.
  void Click(kv::XWin& window) {
    const kv::XRect& r = window.GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    Hover(x, y);
    Button(0, true, x, y);
    Button(0, false, x, y);
  }

  kv::kvResourceManager resources;
  kv::kvLuaMachine machine;
  test::ScriptedGuiServices scripts;
  app::ShortcutManager* shortcuts = nullptr;
  struct Input : kv::kvEventer {};
  Input input;
  std::vector<int32_t> inputEvents;
  test::TestRoot* root = nullptr;
  uint8_t buttons[8] = {};
  uint8_t keys[256] = {};
};

class OrderRoadThroughTheHud : public HudOverLockstep, public testing::WithParamInterface<Start> {};

TEST_P(OrderRoadThroughTheHud, OneMoveLeavesStampedAndTheGroupMovesOnBothClients) {
  const int32_t company = StartWithAPlayersCompany();
  ASSERT_NE(company, -1);
  logic::CurrentGameClientScope scope(m_host);
  auto* hud = new UICombatantHuman(nullptr, 0, 1);
  root->InsertChild(hud, true);
  root->Run();
  hud->SetFocus();
  auto* panel = dynamic_cast<UIActionContainer*>(hud->FindChildByName(kv::kvString(u"group_actions"), false));
  ASSERT_NE(panel, nullptr);
  hud->GetGatherers().GetCompanies().Gather(BattleOf(*m_host));
  hud->SelectCompanies({company});
  ASSERT_EQ(hud->GetSelection(), std::vector<int32_t>{company});

  test::LogCapture orders(kv::kLogChannelFile, u"test://orders");
  InstalledReplay replay;
  ASSERT_TRUE(replay.StartRecording());
  Hover(400, 300);
  switch (GetParam()) {
    case Start::Button: {
      kv::XWin* button = hud->FindChildByName(kv::kvString(u"actionMove"), false);
      ASSERT_NE(button, nullptr);
      ASSERT_TRUE(button->HasFlag(kv::XWin::kVisible));
      const kv::XRect& r = button->GetRect();
      const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
      Hover(x, y);
      Button(0, true, x, y);
      Button(0, false, x, y);
      break;
    }
    case Start::HotKey:
      Key(0x32, true);
      Key(0x32, false);
      break;
    case Start::RightPress:
      break;
  }
  if (GetParam() != Start::RightPress) {
    ASSERT_NE(panel->GetCurrentTool(), nullptr);
    EXPECT_EQ(panel->GetCurrentTool()->GetTypeCode(), 0x3000000);
    Hover(400, 300);
    Button(0, true, 400, 300);
    Button(0, false, 400, 300);
  } else {
    Button(1, true, 400, 300);
    ASSERT_NE(panel->GetCurrentTool(), nullptr);
    EXPECT_EQ(panel->GetCurrentTool()->GetTypeCode(), 0x3000000);
    Button(1, false, 400, 300);
  }
  EXPECT_EQ(panel->GetCurrentTool(), nullptr);
  for (int32_t i = 0; i < 40; ++i) Turn();

  EXPECT_EQ(CurrentOrderType(BattleOf(*m_host), company), 3);
  EXPECT_EQ(CurrentOrderType(BattleOf(*m_guest), company), 3);
  ExpectStampedAndRecordedTwice(orders, replay, company);
  EXPECT_EQ(m_game->errors.size(), 0u);
}

// The macro button records what the game client applies: from its first click the HUD's listener
// takes every order the clients run, on the order channel at the server's stamp, as its bytes.
// Both clients of this process apply the one move, so it is there twice; a program has one client.
TEST_F(HudOverLockstep, TheMacroRecordingHoldsTheOrdersTheClientsApplyAtTheirStamps) {
  const int32_t company = StartWithAPlayersCompany();
  ASSERT_NE(company, -1);
  logic::CurrentGameClientScope scope(m_host);
  auto* hud = new UICombatantHuman(nullptr, 0, 1);
  root->InsertChild(hud, true);
  root->Run();
  hud->SetFocus();
  hud->GetGatherers().GetCompanies().Gather(BattleOf(*m_host));
  hud->SelectCompanies({company});
  ASSERT_EQ(hud->GetSelection(), std::vector<int32_t>{company});
  kv::XWin* recording = hud->FindChildByName(kv::kvString(u"btnRecording"), false);
  ASSERT_NE(recording, nullptr);
  recording->ModifyFlags(kv::XWin::kVisible, 0);
  root->Run();

  test::LogCapture orders(kv::kLogChannelFile, u"test://orders");
  InstalledReplay replay;
  ASSERT_TRUE(replay.StartRecording());
  Click(*recording);
  ASSERT_TRUE(hud->IsRecordingMacro());
  ASSERT_NE(hud->GetMacroListener(), nullptr);
  EXPECT_TRUE(hud->GetMacroListener()->GetRecords().empty());
  Hover(400, 300);
  Key(0x32, true);  // M: the move tool
  Key(0x32, false);
  Hover(400, 300);
  Button(0, true, 400, 300);
  Button(0, false, 400, 300);
  for (int32_t i = 0; i < 40; ++i) Turn();
  ASSERT_EQ(CurrentOrderType(BattleOf(*m_host), company), 3) << "the move ran";

  std::vector<int32_t> stamps;
  const std::u16string logged = u"GameClient: order class logic::cmd::control::MoveCompaniesToPoint at game time ";
  for (const std::u16string& line : orders.Lines()) {
    const size_t at = line.find(logged);
    if (at != std::u16string::npos) stamps.push_back(std::stoi(kv::kvString(line.substr(at + logged.size())).ToUtf8()));
  }
  ASSERT_EQ(stamps.size(), 2u);
  // Read under the replay lock, as the logic thread records under it.
  std::lock_guard<std::recursive_mutex> hold(logic::ReplayManager::Lock());
  const logic::ReplayListener::Records& records = hud->GetMacroListener()->GetRecords();
  ASSERT_EQ(records.size(), 2u);
  for (const auto& [time, record] : records) {
    EXPECT_EQ(time, stamps[0]);
    EXPECT_EQ(record->time, stamps[0]);
    EXPECT_EQ(record->channel, logic::ReplayManager::kChannelOrders);
    const auto command = logic::cmd::protocol::DecodeControl(record->data, logic::cmd::protocol::kControlBinaryArchive);
    const auto* move = dynamic_cast<const logic::cmd::control::MoveCompaniesToPoint*>(command.get());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(std::vector<int32_t>(move->m_companies.begin(), move->m_companies.end()), std::vector<int32_t>{company});
    EXPECT_NEAR(move->m_layout.getX(), 120.0f, 0.01f);
    EXPECT_NEAR(move->m_layout.getY(), 90.0f, 0.01f);
  }
  EXPECT_EQ(m_game->errors.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ThreeWays, OrderRoadThroughTheHud, testing::Values(Start::Button, Start::HotKey, Start::RightPress));

}  // namespace
