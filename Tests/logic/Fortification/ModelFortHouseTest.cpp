// Houses and static units built from map entities as the map loads: the model-file reader's
// lines, the elements moved onto the entity, the house the manager builds (ids, doors, inner
// positions from the battle's generator, windows), the failures each with its record, and the
// technical company of static units.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/Map.h"
#include "logic/Units/Prototypes.h"
#include "engine/Math/FloatMath.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Fortification/ModelFortFile.h"
#include "logic/Movement/Grid.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/Group.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Units/Unit.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Resource/kvResourceManager.h"

namespace {

using logic::LFortificationHouse;
using logic::LFortificationManager;
using logic::ModelFortElement;
using logic::ModelFortElements;

const kv::kvString kPath = u"data/house.txt";
// A door line whose model point is (0, 5) facing atan2(0, -1) + pi, and a window of damage 10.
const std::u16string kDoorLine = u"Door 50 0 0 0 0 0 0 0 2.5 -1 0 0 5";
// Counting tokens from 0 at the keyword, token 1 is the damage, x is minus token 5, the height is
// token 9, y is token 13 and the angle is atan2(token 2, token 10). This window is thus at (3, 4)
// with height 2.5 and angle atan2(1, 0) = pi/2.
const std::u16string kWindowLine = u"Window 10 1 0 0 -3 0 0 0 2.5 0 0 0 4";

// The parser shows trouble through the log and by leaving the line out, so a test that expects a
// record must set up its LogCapture before calling this.
ModelFortElements Parse(const std::u16string& text) {
  ModelFortElements elements;
  logic::ParseModelFortFile(text, kPath, elements);
  return elements;
}

std::vector<int32_t> Kinds(const ModelFortElements& elements) {
  std::vector<int32_t> kinds;
  for (const ModelFortElement& e : elements) kinds.push_back(e.kind);
  return kinds;
}

// A line of blanks ends the file while a line of no characters is passed over, so the door after
// the blanks in the first case is not read. A line needs 14 tokens. A value that is not finite as
// a float drops its line, as inf and 1e99 do, whereas plain text such as x reads as 0. The damage
// token matters for windows and not for doors, which is why "abc" passes there.
TEST(ModelFortFile, LinesAreReadUntilABlankLineAndOnlyDoorAndWindowKeywordsCount) {
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<int32_t> kinds;
  };
  constexpr int32_t D = ModelFortElement::kDoor;
  constexpr int32_t W = ModelFortElement::kWindow;
  const std::vector<Case> cases = {
      {"a third line of blanks ends the file", kDoorLine + u"\r\n" + kWindowLine + u"\n \t \n" + kDoorLine, {D, W}},
      {"empty lines between are skipped", kDoorLine + u"\n\n\r\n" + kWindowLine, {D, W}},
      {"suffixed keywords qualify", u"Door2 1 0 0 0 0 0 0 0 2.5 -1 0 0 5\nWindow_a 5 1 0 0 0 0 0 0 0 1 0 0 1", {D, W}},
      {"the comparison is case-sensitive", u"door 1 0 0 0 0 0 0 0 2.5 -1 0 0 5\nWINDOW 5 1 0 0 0 0 0 0 0 1 0 0 1", {}},
      {"a door's damage token may hold any text", u"Door abc 0 0 0 0 0 0 0 2.5 -1 0 0 5", {D}},
      {"separators are runs of blanks, ;,: and tabs", u"  Window;;10,\t1:0 0 -3 0 0 0 2.5 0 0 0 4\t ", {W}},
      {"a line of 13 tokens is skipped", u"Door 50 0 0 0 0 0 0 0 2.5 -1 0 0\n" + kWindowLine, {W}},
      {"a \"nan\" where a number is read skips the line", u"Window 10 nan 0 0 -3 0 0 0 2.5 0 0 0 4\n" + kDoorLine, {D}},
      {"an infinite or out-of-range value skips the line", u"Door 0 0 0 0 inf 0 0 0 0 1 0 0 1\nDoor 0 0 0 0 1e99 0 0 0 0 1 0 0 1", {}},
      {"text that is no number reads as 0", u"Window 10 x 0 0 y 0 0 0 z 1 0 0 w", {W}},
      {"text after a zero is not read", kDoorLine + std::u16string(1, u'\0') + u"\n" + kWindowLine, {D}},
  };
  for (const Case& c : cases) EXPECT_EQ(Kinds(Parse(c.text)), c.kinds) << c.name;
}

TEST(ModelFortFile, ValuesComeFromTheirTokensWithTheDoorTurnedByPi) {
  // The window line tries several number forms: a plus sign, an exponent and trailing text. Token
  // 5 of -3.5e0 is negated to x = 3.5, and 4.25xyz is read as far as 4.25.
  const ModelFortElements elements = Parse(kDoorLine + u"\n" + u"Window 10 +1 0 0 -3.5e0 0 0 0 2.5 0 0 0 4.25xyz");
  ASSERT_EQ(elements.size(), 2u);
  const ModelFortElement& door = elements.front();
  EXPECT_FLOAT_EQ(door.x, -0.0f);
  EXPECT_FLOAT_EQ(door.y, 5.0f);
  // Both terms are pi, so the angle is about 2 pi: the reader does not wrap it. That happens
  // later, when prepareModelElements moves the door onto its entity. Calling the same functions
  // here allows an exact comparison.
  EXPECT_EQ(door.angle, logic::FloatAtan2(0.0f, -1.0f) + logic::FloatAcos(-1.0f));
  EXPECT_EQ(door.damage, logic::kModelDoorDamage);
  const ModelFortElement& window = elements.back();
  EXPECT_EQ(window.x, 3.5f);
  EXPECT_EQ(window.y, 4.25f);
  EXPECT_EQ(window.height, 2.5f);
  EXPECT_EQ(window.angle, logic::FloatAtan2(1.0f, 0.0f));
  EXPECT_EQ(window.damage, 10);
}

TEST(ModelFortFile, AWindowDamageOutsideOneToFiftyIsSkippedWithItsRecord) {
  test::LogCapture log;
  const ModelFortElements elements = Parse(u"Window 0 1 0 0 0 0 0 0 0 1 0 0 1\nWindow 51 1 0 0 0 0 0 0 0 1 0 0 1\n"
                                           u"Window 50 1 0 0 0 0 0 0 0 1 0 0 1\nWindow 1 1 0 0 0 0 0 0 0 1 0 0 1");
  EXPECT_EQ(elements.size(), 2u);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{
                             u"ERROR: Wrong parameter in model fortification file: File 'data/house.txt', damage '0' ",
                             u"ERROR: Wrong parameter in model fortification file: File 'data/house.txt', damage '51' "}));
}

constexpr int32_t kEntity = 7;
constexpr float kEntityX = 100.0f;
constexpr float kEntityY = 200.0f;

// A 300 x 300 battle with an open map, one flagged combatant, and a 1000-point entity at
// (100, 200) turned by pi/2 whose prototype node names a model file in a mounted folder.
class ModelHouse : public test::TempHomeTest {
 protected:
  // The temporary home must exist before the mount takes its path. The command queue is one shared
  // object, so it is emptied here and again in TearDown to keep the commands of one test from the
  // next.
  void SetUp() override {
    TempHomeTest::SetUp();
    dsp::CmdQueue::getInstance()->Clear();
    battle = std::make_unique<logic::CombatState>();
    cs().m_grid->init(300, 300, 10);
    map.m_width = map.m_height = 300;
    // One mask per cell, 300 x 300 = 90,000 of them, and 0 leaves a cell open. The size has to
    // follow the width and height set above.
    map.m_masks.assign(300u * 300u, 0u);
    cs().m_pMap = &map;
    owner = cs().AddCombatant(std::make_unique<logic::Combatant>(1));
    AddEntity(kEntity, logic::kHalfPi);
    ASSERT_TRUE(resources.CreateProviders());
    // The mount maps "data" to the temporary home, so "data/house.txt" is the house.txt that
    // WriteModel writes.
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(Home())));
    // The shared instance now points at a member of this fixture, which dies with the test, so
    // TearDown must set it back to null.
    resources.SetInstance(&resources);
    node = std::make_unique<kv::kvDMNode>(u"house_a");
    node->SetAttribute(u"name", u"house_a");
    node->SetValueByPath(u"unit/file", Variant::fromWString(kPath));
    node->SetValueByPath(u"unit/prototype", Variant::fromWString(u"rifleman"));
    node->SetValueByPath(u"unit/doorshift", Variant::fromFloat(1.0f));
  }
  void TearDown() override {
    resources.SetInstance(nullptr);
    cs().m_pMap = nullptr;
    battle.reset();
    dsp::CmdQueue::getInstance()->Clear();
    TempHomeTest::TearDown();
  }

  logic::CombatState& cs() { return *battle; }
  LFortificationManager& manager() { return *cs().m_poFortificationManager; }

  // Without a border the entity has no segments, and the manager refuses to build a house on it.
  // Tests put several entities on the same spot and tell them apart by id alone.
  void AddEntity(int32_t id, float heading, bool border = true) {
    logic::Grid::MapEntityData entity(logic::kMapPropertyFortification, id);
    entity.position = {kEntityX, kEntityY, heading};
    entity.HP = entity.max_HP = 1000;
    std::vector<logic::GridSegment> segments;
    if (border) segments = {{{-3, -3}, {3, -3}}, {{3, -3}, {3, 3}}, {{3, 3}, {-3, 3}}, {{-3, 3}, {-3, -3}}};
    ASSERT_TRUE(cs().m_grid->addMapEntity(entity, segments));
  }
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // manager opens it. A second call replaces the earlier content.
  void WriteModel(const std::string& text) { std::ofstream(InHome("house.txt"), std::ios::binary) << text; }
  const LFortificationHouse* HouseOn(int32_t entity) {
    const auto found = manager().m_DecorationFortHouse.find(entity);
    return found == manager().m_DecorationFortHouse.end() ? nullptr : found->second.get();
  }

  std::unique_ptr<logic::CombatState> battle;
  Map map;
  kv::kvResourceManager resources;
  std::unique_ptr<kv::kvDMNode> node;
  int32_t owner = -1;
};

TEST_F(ModelHouse, TheWorkedDoorIsShiftedTurnedAndMovedOntoTheEntity) {
  ModelFortElements elements = Parse(kDoorLine + u"\n" + kWindowLine);
  const logic::Grid::MapEntityData entity = cs().m_grid->getMapEntityData(kEntity);
  ASSERT_TRUE(manager().prepareModelElements(cs(), elements, entity, node->GetChild(u"unit"), u"house_a"));
  ASSERT_EQ(elements.size(), 2u);
  const ModelFortElement& door = elements.front();
  // The door at (0, 5) faces 2 pi, that is along +x, and the doorshift of 1 moves it against that
  // direction to (-1, 5). Turning by pi/2 gives (-5, -1), and adding the entity's (100, 200) gives
  // (95, 199). The angle 2 pi + pi/2 wraps to pi/2.
  EXPECT_NEAR(door.x, 95.0f, 1e-4f);
  EXPECT_NEAR(door.y, 199.0f, 1e-4f);
  EXPECT_NEAR(door.angle, logic::kHalfPi, 1e-6f);
  EXPECT_EQ(door.damage, 0);
  EXPECT_EQ(elements.back().damage, 800);  // (1 - 10 x 0.02) x 1000
}

TEST_F(ModelHouse, HousesTakeTheFirstFreeIdsFrom400AndEachDoorDraws64Numbers) {
  auto taken = std::make_unique<logic::LFortification>();
  taken->m_nFortID = 400;
  manager().addFortification(std::move(taken));
  AddEntity(kEntity + 1, 0.0f);
  WriteModel("Door 50 0 0 0 0 0 0 0 2.5 -1 0 0 5\nWindow 10 1 0 0 -3 0 0 0 2.5 0 0 0 4\n"
             "Window 20 0 0 0 3 0 0 0 2.5 1 0 0 4\nDoor 1 0 0 0 2 0 0 0 2.5 1 0 0 -5\n");
  // A new battle's generator is expected to start from the same state as the fixture's, so it can
  // replay the numbers the houses drew. For this to hold, nothing may draw from the fixture's
  // battle before the houses are built.
  logic::CombatState reference;

  manager().onMapEntityLoaded(kEntity, node.get());
  manager().onMapEntityLoaded(kEntity + 1, node.get());

  const LFortificationHouse* first = HouseOn(kEntity);
  const LFortificationHouse* second = HouseOn(kEntity + 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->m_nFortID, 401);
  EXPECT_EQ(second->m_nFortID, 402);
  EXPECT_EQ(manager().m_nGenericFortID, 402);
  EXPECT_EQ(first->m_listMapEntityIDs, std::list<int32_t>{kEntity});
  EXPECT_EQ(first->m_sUnitPrototypeName, u"rifleman");
  ASSERT_EQ(first->m_vecDoors.size(), 2u);
  // Each door brings itself and 32 inner positions: 2 x (1 + 32) = 66.
  EXPECT_EQ(first->m_vecDoors.size() + first->m_vecPositions.size(), 66u);  // 33 per door
  ASSERT_EQ(first->m_listFirepoints.size(), 2u);
  EXPECT_EQ(first->m_listFirepoints.front().m_nDamageThreshold, 800);
  // (1 - 20 x 0.02) x 1000 = 600, and the windows keep the order of their lines.
  EXPECT_EQ(first->m_listFirepoints.back().m_nDamageThreshold, 600);
  EXPECT_EQ(first->m_listFirepoints.front().m_nUnitID, -1);

  // r1 then r2 from the battle's generator, 64 draws per door, four doors in all.
  for (int32_t i = 0; i < 32; ++i) {
    const float r1 = reference.GetRandomFloat();
    const float r2 = reference.GetRandomFloat();
    const logic::LFortPosition& p = first->m_vecPositions[static_cast<size_t>(i)];
    EXPECT_EQ(p.m_Position.x, kEntityX + r1);
    EXPECT_EQ(p.m_Position.y, kEntityY + r2);
    EXPECT_EQ(p.m_nDoorIndex, 0);
  }
  EXPECT_EQ(first->m_vecPositions[32].m_nDoorIndex, 1);
  // The loop above has used 32 x 2 = 64 numbers, so this one starts at 64 and brings the reference
  // to 4 x 64 = 256. One draw more or less by the houses would shift the sequence and make the
  // next numbers differ.
  for (int32_t i = 64; i < 4 * 64; ++i) reference.GetRandomFloat();
  EXPECT_EQ(cs().GetRandomFloat(), reference.GetRandomFloat());
}

// A house built at the file's caps (64 doors, 256 windows) in a battle whose fortification cache
// holds 30,000 fortifications with the ids from 0 up, past the houses' first id of 400: its id is
// the first free one, found in about linear time (looking each id up among the fortifications took
// time in the square of their number, seconds here), and the whole build takes well under a second.
TEST_F(ModelHouse, AHouseAtTheFilesCapsBuildsFastAndTakesTheFirstIdAboveAFullCache) {
  constexpr int32_t kCached = 30000;
  // The ids 0 to 29,999 leave no gap from 400 up, so the first free one is 30,000. The cache is
  // filled before the clock starts and does not count towards the measured time.
  for (int32_t id = 0; id < kCached; ++id) {
    auto cached = std::make_unique<logic::LFortification>();
    cached->m_nFortID = id;
    manager().addFortification(std::move(cached));
  }
  std::string file;
  // The changing tokens are 5 and 13, the door's x and y, so the 64 doors share 5 x 3 = 15 points.
  // Doors on the same point are not merged: each still brings its own 32 positions.
  for (int i = 0; i < 64; ++i)
    file += "Door 50 0 0 0 " + std::to_string(i % 5) + " 0 0 0 2.5 -1 0 0 " + std::to_string(i % 3) + "\n";
  for (int i = 0; i < 256; ++i) file += "Window 10 1 0 0 " + std::to_string(i % 7 - 3) + " 0 0 0 2.5 0 0 0 4\n";
  WriteModel(file);
  AddEntity(kEntity + 1, 0.0f);
  const auto start = std::chrono::steady_clock::now();
  manager().onMapEntityLoaded(kEntity, node.get());
  manager().onMapEntityLoaded(kEntity + 1, node.get());
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const LFortificationHouse* first = HouseOn(kEntity);
  const LFortificationHouse* second = HouseOn(kEntity + 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->m_nFortID, kCached);
  EXPECT_EQ(second->m_nFortID, kCached + 1);
  EXPECT_EQ(first->m_vecDoors.size() + first->m_vecPositions.size(), 64u * 33u);
  EXPECT_EQ(first->m_listFirepoints.size(), 256u);
  EXPECT_LT(took.count(), 0.5) << "two houses at the caps";
}

// The positions of a house are appended and its centre computed once; a model file listing more
// doors or windows than a building has builds no house and says why.
TEST_F(ModelHouse, ABoundedFileBuildsItsHouseAtOnceAndAnOverlongOneIsRefused) {
  std::string file;
  for (int i = 0; i < 64; ++i)
    file += "Door 50 0 0 0 " + std::to_string(i % 5) + " 0 0 0 2.5 -1 0 0 " + std::to_string(i % 3) + "\n";
  WriteModel(file);
  manager().onMapEntityLoaded(kEntity, node.get());
  const LFortificationHouse* house = HouseOn(kEntity);
  ASSERT_NE(house, nullptr);
  EXPECT_EQ(house->m_vecDoors.size() + house->m_vecPositions.size(), 64u * 33u);
  // The house is reached through a const pointer, so the full computation runs on a copy. Exact
  // equality means the centre set by the build is the one a later load would work out from the
  // same points.
  logic::LFortificationHouse copy = *house;
  copy.recomputeCentre();
  EXPECT_EQ(house->m_Centre, copy.m_Centre) << "the mean of all its points";

  struct Case {
    int doors;
    int windows;
    const char16_t* record;
  };
  // Each case is one past one limit and within the other, so each limit is shown to refuse a file
  // by itself.
  const Case cases[] = {
      {65, 1,
       u"ERROR: LFortificationManager::createHouseFromModelFile: model fortification file 'data/house.txt' lists "
       u"65 doors and 1 windows, more than 64 and 256"},
      {1, 257,
       u"ERROR: LFortificationManager::createHouseFromModelFile: model fortification file 'data/house.txt' lists "
       u"1 doors and 257 windows, more than 64 and 256"},
  };
  int32_t entity = 40;
  for (const Case& c : cases) {
    std::string text;
    for (int i = 0; i < c.doors; ++i) text += "Door 50 0 0 0 0 0 0 0 2.5 -1 0 0 5\n";
    for (int i = 0; i < c.windows; ++i) text += "Window 10 1 0 0 -3 0 0 0 2.5 0 0 0 4\n";
    WriteModel(text);
    AddEntity(++entity, 0.0f);
    // Created anew for each case and after its set-up, so the exact comparison below sees the
    // records of this one load.
    test::LogCapture log;
    manager().onMapEntityLoaded(entity, node.get());
    EXPECT_EQ(HouseOn(entity), nullptr) << c.doors;
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{c.record});
  }
  EXPECT_EQ(manager().getFortificationCount(), 1u);
}

TEST_F(ModelHouse, EachFailureBuildsNoHouseAndLeavesItsRecord) {
  struct Case {
    const char* name;
    std::string file;  // empty: no file at all
    bool border;
    bool blocked;      // every cell of the map closed
    std::vector<std::u16string> errors;
    std::vector<std::u16string> messages;  // on the console channel
  };
  // The last two cases leave no record. A file of malformed lines yields no elements and ends
  // silently, unlike the file with just a window, which has an element but no door. Doors on
  // closed cells are dropped, and with none left no house is made.
  const std::vector<Case> cases = {
      {"the file cannot be opened", "", true, false, {}, {u"Error: can't open file: 'data/house.txt'"}},
      {"the entity has no border", "Door 1 0 0 0 0 0 0 0 0 1 0 0 1\n", false, false,
       {u"ERROR: Fortification map_entity house_a has no border!"}, {}},
      {"the file has no door", "Window 10 1 0 0 0 0 0 0 0 1 0 0 1\n", true, false,
       {u"ERROR: Threre is no any door! File 'data/house.txt'"}, {}},
      {"every door falls on a closed cell", "Door 1 0 0 0 0 0 0 0 0 1 0 0 1\n", true, true, {}, {}},
      {"malformed lines only", "Door 1 0 0\n", true, false, {}, {}},
  };
  int32_t entity = 20;
  for (const Case& c : cases) {
    // Deleting the file first keeps a case from reading what the one before it wrote, and the
    // first case needs the file to be absent.
    std::remove(InHome("house.txt").c_str());
    if (!c.file.empty()) WriteModel(c.file);
    AddEntity(++entity, 0.0f, c.border);
    map.m_masks.assign(300u * 300u, c.blocked ? 1u : 0u);
    test::LogCapture errors;
    // The message about a file that cannot be opened goes to the console channel and the other
    // records to the default one, so each pass needs two captures.
    test::LogCapture messages(kv::kLogChannelConsole, u"test://console");
    manager().onMapEntityLoaded(entity, node.get());
    EXPECT_EQ(HouseOn(entity), nullptr) << c.name;
    EXPECT_EQ(manager().getFortificationCount(), 0u) << c.name;
    EXPECT_EQ(errors.Lines(), c.errors) << c.name;
    EXPECT_EQ(messages.Lines(), c.messages) << c.name;
  }
}

TEST_F(ModelHouse, AnEntityNamingOnlyAPrototypeGetsAStaticUnitOfTheTechnicalCompany) {
  node->GetChild(u"unit")->GetChild(u"file")->setValue(Variant::fromWString(kv::kvString()));
  manager().onMapEntityLoaded(kEntity, node.get());
  const int32_t companyID = manager().m_PrimaryCompanyID;
  // This pointer is read again after the second load at the end of the test, so the company must
  // keep its address while units join it.
  const logic::Company* company = cs().GetCompany(companyID);
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->m_combatantID, owner);
  ASSERT_EQ(company->m_units.size(), 1u);
  const logic::Unit* unit = cs().GetUnit(company->m_units.front());
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->m_position, (logic::Position{kEntityX, kEntityY, logic::kHalfPi}));
  EXPECT_TRUE(unit->hasFlags(logic::Unit::kTakesNoDamage));
  const logic::Group* group = cs().GetGroup(company->m_groupID);
  ASSERT_NE(group, nullptr);
  EXPECT_NE(dynamic_cast<logic::order::Neutral*>(group->currentOrder()), nullptr);

  // The second static unit joins the same company.
  manager().onMapEntityLoaded(kEntity, node.get());
  EXPECT_EQ(manager().getTechnicalCompany(), companyID);
  EXPECT_EQ(company->m_units.size(), 2u);
}

TEST_F(ModelHouse, WithoutAFlaggedCombatantNoTechnicalCompanyAndNoUnitAreMade) {
  // Clearing the state takes away the flag that lets this combatant own the technical company.
  cs().GetCombatant(owner)->m_combatantState = 0;
  test::LogCapture log;
  EXPECT_EQ(manager().getTechnicalCompany(), -1);
  // A unit needs the company to join, so without an owner this add fails with -1 as well. The
  // checks below show that neither an id nor an empty company is left behind, and that the two
  // failing calls leave a single record between them.
  EXPECT_EQ(manager().addUnitAt(logic::GetDummyUnitPrototype(), {1.0f, 1.0f, 0.0f}, -1), -1);
  EXPECT_EQ(manager().m_PrimaryCompanyID, -1);
  EXPECT_EQ(cs().m_companies.Count(), 0);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{
                             u"ERROR: LFortificationManager::getTechnicalCompany: no combatant to own the technical company"});
}

}  // namespace
