// The move tool's order on the road of a player's order in a lock-step battle of two clients: the
// tool, owned by a player HUD whose companies are copied from the host's battle, sends through the
// HUD's road to the host's game client; the server stamps it, both clients run it at that game
// time and the company's group runs a movement order (type 3) on both; the recorded replay holds
// the order on its order channel at the stamp, and so does the HUD's macro recording. Then the
// transport, fortification and stop tools on the same road: each command stamped once on each
// client and its group's order on both after the stamp.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "app/Camera/ShortcutManager.h"
#include "app/Localization/Localization.h"
#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Fortification/LFortification.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Game/ReplayMacro.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Movement/LocalTrajectoryBuilderFactory.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/FortificationOrders.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Orders/TransportOrders.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/Support/LogCapture.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/logic/Combat/OpenFieldMap.h"
#include "tests/logic/Game/TwoClientBattle.h"
#include "tests/logic/Movement/SquadSetup.h"
#include "ui/Hud/UIActionContainer.h"
#include "ui/Hud/UIActionsMove.h"
#include "ui/Hud/UIActionsOther.h"
#include "ui/Hud/UIActionsTransport.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Mission/UILayoutProcessor.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinMain.h"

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

// ---- the transport, fortification and stop tools on the same road ----

// Infantry (class 1, 2 a second); carried by transports when `carried` (class 0x101).
std::unique_ptr<logic::UnitPrototype> Soldier(int32_t id, bool carried) {
  auto p = std::make_unique<logic::UnitPrototype>(test::MarchingTank());
  p->prototypeID = id;
  p->unit_class = carried ? 0x101 : 1;
  p->radius = p->width = p->height = 1.0f;
  p->m_states.front().velocity = 2.0f;
  p->traj_builder = u"Feet";
  p->m_pTrajBuilder = logic::CreateLocalTrajectoryBuilder(p->traj_builder);
  return p;
}

// The roles of the companies the tools order, one company prototype each (found by it).
enum Role { kWalkers, kWalkersLorries, kRiders, kRidersLorries, kOnFoot, kFortified, kRoles };

const logic::CompanyPrototype& PrototypeOf(Role role) {
  static const std::unique_ptr<logic::UnitPrototype> carried = Soldier(9300, true);
  static const std::unique_ptr<logic::UnitPrototype> foot = Soldier(9301, false);
  static const std::vector<std::unique_ptr<logic::CompanyPrototype>> prototypes = [] {
    std::vector<std::unique_ptr<logic::CompanyPrototype>> made;
    for (int32_t r = 0; r < kRoles; ++r) {
      auto p = std::make_unique<logic::CompanyPrototype>();
      p->name = p->m_baseName = kv::kvString::Format(u"OrderRoad role %d", r);
      p->prototypeID = 9310 + r;
      p->m_pPrimaryUnit = (r == kWalkersLorries || r == kRidersLorries) ? &test::MarchingTank()
                          : (r == kOnFoot || r == kFortified)             ? foot.get()
                                                                          : carried.get();
      made.push_back(std::move(p));
    }
    return made;
  }();
  return *prototypes[static_cast<size_t>(role)];
}

// The field the tools' orders run on, for combatant 0, each role in a group of its own but the
// riders, who share theirs with their lorries:
// - walkers: ten riflemen that transports carry, on foot at (40, 40), their last transport two
//   lorries 20 east of them (a transport company, not paired with them now);
// - riders: ten such riflemen at (40, 80) paired with their two lorries beside them, riding
//   (passenger state) when m_riding;
// - on foot: three infantry 20 south of a trench's entrance, the trench's inner positions about
//   (100, 40);
// - fortified: three infantry marked as in a fortification (state 0x10001) at (100, 60).
class ToolsField : public logic::cmd::control::ControlBase {
 public:
  static constexpr const char* kTypeName = "class OrderRoadToolsField";
  static constexpr float kTrenchX = 100.0f;
  static constexpr float kTrenchY = 40.0f;
  static bool Registered() {
    static const bool registered =
        kv::PatternFactory<logic::cmd::CommandBase>::getInstance().Register<ToolsField>("OrderRoadToolsField");
    return registered;
  }
  ToolsField() = default;
  explicit ToolsField(bool riding) : m_riding(riding) {}
  void Serialize(kv::Archive& ar) override { ar.BaseClass<ControlBase>(*this).Member("m_riding", m_riding); }
  bool IsAdmittedFrom(const logic::cmd::control::ControlSender& sender) const override { return sender.Commands(0); }
  void Apply(logic::CombatState& state) override {
    auto place = [&state](Role role, float x, float y, int32_t count, int32_t group) {
      const int32_t id = state.AddCompany(std::make_unique<logic::Company>(), 0, -1);
      logic::Company& company = *state.GetCompany(id);
      company.m_pPrototype = &PrototypeOf(role);
      const logic::UnitPrototype& unit = *company.m_pPrototype->GetPrimaryUnitPrototype();
      const float spacing = 2.0f * unit.radius + 1.0f;
      for (int32_t i = 0; i < count; ++i)
        movement_test::AddCompanyMember(state, unit,
                                        {x + spacing * static_cast<float>(i / 5), y + spacing * static_cast<float>(i % 5), 0.0f},
                                        id);
      if (group == -1) group = state.AddGroup(std::make_unique<logic::Group>(), -1);
      state.GetGroup(group)->addCompany(id);
      return std::pair{id, group};
    };
    const auto walkers = place(kWalkers, 40.0f, 40.0f, 10, -1);
    const auto walkersLorries = place(kWalkersLorries, 60.0f, 40.0f, 2, -1);
    state.GetCompany(walkersLorries.first)->m_companyState = 0x4;
    state.GetCompany(walkers.first)->m_nLastTransportCompany = walkersLorries.first;

    const auto riders = place(kRiders, 40.0f, 80.0f, 10, -1);
    const auto ridersLorries = place(kRidersLorries, 60.0f, 80.0f, 2, riders.second);
    logic::Company& lorries = *state.GetCompany(ridersLorries.first);
    logic::Company& passengers = *state.GetCompany(riders.first);
    lorries.m_companyState = 0x4;
    passengers.m_companyState = m_riding ? 0x10002 : 0;
    lorries.SetTransportCompany(riders.first, true);
    passengers.SetTransportCompany(ridersLorries.first, true);

    auto trench = std::make_unique<logic::LFortification>();
    trench->m_nFortID = 5;
    trench->addPosition(logic::LFortPosition(kTrenchX, kTrenchY - 10.0f, -1.0f, 0.0f, 0, -1), logic::LFortification::kDoor);
    for (const float dx : {-4.0f, 0.0f, 4.0f})
      trench->addPosition(logic::LFortPosition(kTrenchX + dx, kTrenchY, -1.0f, 0.0f, 0, 0), logic::LFortification::kInner);
    state.m_poFortificationManager->addFortification(std::move(trench));
    place(kOnFoot, kTrenchX, kTrenchY - 30.0f, 3, -1);
    const auto fortified = place(kFortified, kTrenchX, kTrenchY + 20.0f, 3, -1);
    state.GetCompany(fortified.first)->m_companyState = 0x10001;
  }

  bool m_riding = false;
};

// How a case gives its order: a one-shot tool's execution, a click tool's activation, press and
// release over the ground, or the occupying tool's press and release over a trench cell.
enum class Give { OneShot, Click, OverTrench };

// What the group's order holds besides its type, on each client.
using OrderCheck = void (*)(const logic::order::OrderBase& order, int32_t company);

struct ToolCase {
  const char* name;
  int32_t tool;             // the tool's type code
  Role selected;            // the company selected (a rider brings its lorries)
  bool riding;              // the riders ride
  bool movesFirst;          // the company is given a move (the move tool's) before the tool
  Give give;
  const char16_t* command;  // the control command's class name
  int32_t orderType;        // the selected company's group's order after the stamp
  OrderCheck check;
};

void PrintTo(const ToolCase& c, std::ostream* out) { *out << c.name; }

// The riders get off at the clicked point (the picked ground point, map x, y = engine x, z): their
// formation's anchor within a few units of it, where the preview's layout placed it round the point
// (half a mapper cell off it when the pack's size and the grid's differ in parity, so that the
// riders stand on the cells the mapper tested).
void UnloadsAtTheClick(const logic::order::OrderBase& order, int32_t company) {
  const auto* unloading = dynamic_cast<const logic::order::TransportUnloading*>(&order);
  ASSERT_NE(unloading, nullptr);
  const logic::Shape* shape = unloading->m_UnloadDestination.getShape(company);
  ASSERT_NE(shape, nullptr) << "the riders' shape in the unloading layout";
  EXPECT_NEAR(shape->getX(), 120.0f, 10.0f);
  EXPECT_NEAR(shape->getY(), 90.0f, 10.0f);
}
// A forced unloading has no layout: off where the lorries stand.
void UnloadsWhereTheyStand(const logic::order::OrderBase& order, int32_t /*company*/) {
  const auto* unloading = dynamic_cast<const logic::order::TransportUnloading*>(&order);
  ASSERT_NE(unloading, nullptr);
  EXPECT_TRUE(unloading->m_UnloadDestination.empty());
}
// The clicked trench, the battle's only fortification.
void OccupiesTheTrench(const logic::order::OrderBase& order, int32_t /*company*/) {
  const auto* occupy = dynamic_cast<const logic::order::FortificationOccupy*>(&order);
  ASSERT_NE(occupy, nullptr);
  EXPECT_EQ(occupy->m_nFortNumber, 0);
}

std::unique_ptr<action::ProviderBase> MakeTool(int32_t typeCode) {
  switch (typeCode) {
    case 0x6000000: return std::make_unique<action::TransportLoading>();
    case 0x7000000: return std::make_unique<action::TransportUnloading>();
    case 0xd000000: return std::make_unique<action::TransportForcedUnloading>();
    case 0xb000000: return std::make_unique<action::FortificationLoading>();
    case 0xc000000: return std::make_unique<action::FortificationLeaving>();
    case 0xa000000: return std::make_unique<action::OnetimeActions>();
    default: return nullptr;
  }
}

class ToolOrderRoad : public OrderRoadLockstep, public testing::WithParamInterface<ToolCase> {
 protected:
  void SetUp() override {
    OrderRoadLockstep::SetUp();
    ASSERT_TRUE(ToolsField::Registered());
  }
  // The company of the role in the battle, -1 when none.
  static int32_t CompanyOf(logic::CombatState& battle, Role role) {
    for (const auto entry : battle.m_companies)
      if (entry.second != nullptr && entry.second->m_pPrototype == &PrototypeOf(role)) return entry.first;
    return -1;
  }
  // Starts the battle and turns until the field stands on both clients.
  bool StartWithTheField(bool riding) {
    std::ofstream("small.map", std::ios::binary) << combat_test::OpenFieldMapFile(200);
    if (!StartBattle() || !RunUntilBothPlay(300)) return false;
    m_host->SendControl(std::make_unique<ToolsField>(riding));
    for (int32_t i = 0; i < 50 && (CompanyOf(BattleOf(*m_host), kFortified) == -1 ||
                                   CompanyOf(BattleOf(*m_guest), kFortified) == -1); ++i)
      Turn();
    return CompanyOf(BattleOf(*m_host), kFortified) != -1 && CompanyOf(BattleOf(*m_guest), kFortified) != -1;
  }
  // The stamps of the command class the clients logged, with the companies each named (" 1001").
  static std::vector<std::pair<int32_t, std::u16string>> Stamps(test::LogCapture& orders, const char16_t* command) {
    std::vector<std::pair<int32_t, std::u16string>> stamps;
    const std::u16string logged =
        u"GameClient: order class logic::cmd::control::" + std::u16string(command) + u" at game time ";
    for (const std::u16string& line : orders.Lines()) {
      const size_t at = line.find(logged);
      if (at == std::u16string::npos) continue;
      const std::u16string rest = line.substr(at + logged.size());
      // The companies' part runs to the next part of the line (the order's flags follow it).
      const size_t names = rest.find(u"; companies");
      std::u16string companies;
      if (names != std::u16string::npos) {
        companies = rest.substr(names + 11);
        companies = companies.substr(0, companies.find(u"; "));
      }
      stamps.emplace_back(std::stoi(kv::kvString(rest.substr(0, names)).ToUtf8()), companies);
    }
    return stamps;
  }
  // Turns until both battles are past the game time.
  void TurnPast(int32_t time) {
    for (int32_t i = 0; i < 100 && (BattleOf(*m_host).GetTime() <= time || BattleOf(*m_guest).GetTime() <= time); ++i)
      Turn();
  }
};

TEST_P(ToolOrderRoad, TheToolsCommandIsStampedOnceOnEachClientAndBothGroupsRunItsOrder) {
  const ToolCase& c = GetParam();
  ASSERT_TRUE(StartWithTheField(c.riding));
  logic::CombatState& host = BattleOf(*m_host);
  const int32_t company = CompanyOf(host, c.selected);
  ASSERT_NE(company, -1);

  auto* owner = new UICombatantHuman(nullptr, 0, 1);
  UICombatantHuman& hud = *owner;
  hud.GetGatherers().GetCompanies().Gather(host);
  hud.SelectCompanies({company});
  ASSERT_FALSE(hud.GetSelection().empty());
  EXPECT_EQ(hud.GetSelection().front(), company);
  CursorTargetInfo& target = hud.GetCursorTarget();
  if (c.give == Give::OverTrench) {
    target.SetCursorPoint(ToolsField::kTrenchX, ToolsField::kTrenchY, false);
    target.m_gridCell = action::FortificationLoading::kFortificationCell;
  } else {
    target.SetCursorPoint(120.0f, 90.0f, false);
    target.m_gridCell = 0;
  }

  test::LogCapture orders(kv::kLogChannelFile, u"test://orders");
  int32_t before = CurrentOrderType(host, company);
  if (c.movesFirst) {
    action::Move move;
    move.SetOwner(&hud);
    {
      logic::CurrentGameClientScope scope(m_host);
      ASSERT_EQ(move.doAction(action::kActivate, 1, 0), action::kConsumed);
      ASSERT_EQ(move.doAction(action::kPress, 400, 300), action::kConsumed);
      ASSERT_EQ(move.doAction(action::kRelease, 400, 300), action::kDone);
    }
    for (int32_t i = 0; i < 40 && Stamps(orders, u"MoveCompaniesToPoint").size() < 2; ++i) Turn();
    ASSERT_EQ(Stamps(orders, u"MoveCompaniesToPoint").size(), 2u);
    TurnPast(Stamps(orders, u"MoveCompaniesToPoint").front().first);
    before = CurrentOrderType(host, company);
    ASSERT_EQ(before, 3) << "the company moves";
    ASSERT_EQ(CurrentOrderType(BattleOf(*m_guest), company), 3);
  }
  std::unique_ptr<action::ProviderBase> tool = MakeTool(c.tool);
  ASSERT_NE(tool, nullptr);
  tool->SetOwner(&hud);
  const int32_t given = host.GetTime();
  {
    logic::CurrentGameClientScope scope(m_host);
    switch (c.give) {
      case Give::OneShot:
        EXPECT_EQ(tool->doAction(action::kExecute, 1, 0), action::kDone);
        break;
      case Give::Click:
        ASSERT_EQ(tool->doAction(action::kActivate, 1, 0), action::kConsumed);
        EXPECT_EQ(tool->doAction(action::kPress, 400, 300), action::kConsumed);
        EXPECT_EQ(tool->doAction(action::kRelease, 400, 300), action::kDone);
        break;
      case Give::OverTrench:
        ASSERT_TRUE(tool->IsDefaultAtCursor());
        EXPECT_EQ(tool->doAction(action::kPress, 400, 300), action::kConsumed);
        EXPECT_EQ(tool->doAction(action::kRelease, 400, 300), action::kDone);
        break;
    }
  }
  const std::u16string named = kv::kvString::Format(u" %d", company).c_str();
  std::vector<std::pair<int32_t, std::u16string>> stamps;
  for (int32_t i = 0; i < 40 && stamps.size() < 2; ++i) {
    Turn();
    stamps = Stamps(orders, c.command);
  }
  ASSERT_EQ(stamps.size(), 2u) << "each client schedules the one command";
  EXPECT_EQ(stamps[0], stamps[1]);
  EXPECT_EQ(stamps[0].second, named) << "the selected company alone";
  EXPECT_GE(stamps[0].first, given) << "stamped when the tool gave it, or later";
  EXPECT_NE(before, c.orderType);
  TurnPast(stamps[0].first);
  EXPECT_EQ(Stamps(orders, c.command).size(), 2u) << "and no more";
  EXPECT_EQ(CurrentOrderType(host, company), c.orderType) << "the host's group";
  EXPECT_EQ(CurrentOrderType(BattleOf(*m_guest), company), c.orderType) << "the guest's group";
  if (c.check != nullptr) {
    for (test::RecordedClient* client : {m_host, m_guest}) {
      logic::CombatState& battle = BattleOf(*client);
      const logic::Group* group = battle.GetGroup(battle.GetCompany(company)->m_groupID);
      ASSERT_NE(group, nullptr);
      ASSERT_NE(group->currentOrder(), nullptr);
      c.check(*group->currentOrder(), company);
    }
  }
  EXPECT_EQ(m_game->errors.size(), 0u);
  owner->Destroy();
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolOrderRoad,
    testing::Values(
        ToolCase{"Load", 0x6000000, kWalkers, false, false, Give::OneShot, u"TransportLoading", 6, nullptr},
        ToolCase{"Unload", 0x7000000, kRiders, false, false, Give::Click, u"TransportUnloading", 7, UnloadsAtTheClick},
        ToolCase{"ForcedUnload", 0xd000000, kRiders, true, false, Give::OneShot, u"TransportUnloading", 7,
                 UnloadsWhereTheyStand},
        ToolCase{"Occupy", 0xb000000, kOnFoot, false, false, Give::OverTrench, u"FortificationOccupy", 11,
                 OccupiesTheTrench},
        ToolCase{"Leave", 0xc000000, kFortified, false, false, Give::OneShot, u"FortificationLeave", 13, nullptr},
        ToolCase{"Stop", 0xa000000, kWalkers, false, true, Give::OneShot, u"CancelAllOrders", 2, nullptr}),
    [](const testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

}  // namespace
