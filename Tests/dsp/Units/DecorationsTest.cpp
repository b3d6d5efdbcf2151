// A map's decorations on screen, on a recording back end: the items with their hung things, scale,
// stored damage and effects, the trees in one forest call per model (lower model first), which
// decorations the dispatcher knows by id, the static ones let go, and records that make nothing.
// Besides, the unit models precached from their folders and released a frame later.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "dsp/Commands/SceneSetUp.h"
#include "engine/Archive/EngineArchive.h"
#include "engine/Landscape/crvWireFactory.h"
#include "dsp/Units/DecorationsBuilder.h"
#include "logic/Combat/CreateDecorations.h"
#include "logic/Movement/MapEntitiesFileData.h"
#include "tests/Support/LogCapture.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Units/GraphicsStepFixture.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "zorez/Resource/kvResourceManager.h"

namespace {

// A decoration's item: notes what the builder asks of it.
class DecorItem : public dsp::ActorController {
 public:
  static constexpr const char* kTypeName = "class DecorItem";
  // The tests' item offers the sets 0 and 1, so a record's hung_things of 1 or 2 falls within
  // range and 3 falls outside it.
  int32_t GetClothStateCount() override { return clothStates; }
  void SetClothState(int32_t state) override { cloth.push_back(state); }
  int32_t GetLandOrientation() override { return landOrientation; }
  void SetLandOrientation(int32_t mode) override { landOrientation = mode; }
  // Each call is appended rather than overwriting a value, so an empty list means no scaling was
  // asked for, which a stored 1.0 could not tell apart from a call with 1.
  void SetScale(float k) override { scales.push_back(k); }
  void SetDamage(const crvVec3* point, float radius, float force, float damage) override {
    // Flattened in the order x, y, z, radius, force, damage, so a test compares a whole call with
    // one list of six floats.
    hits.push_back({point->x, point->y, point->z, radius, force, damage});
  }
  int32_t GetAnimationCount() override { return clips; }
  void PlayAnimation(int32_t index, bool, float, float) override { played.push_back(index); }
  void PlayEffect(int32_t effect, int32_t, float start) override { effects.push_back({effect, start}); }

  int32_t clothStates = 2;
  int32_t landOrientation = 0;
  // CreateItem overwrites this from the model's name; it stays 0 for a name that does not end in a
  // digit.
  int32_t clips = 0;
  std::vector<int32_t> cloth;
  std::vector<float> scales;
  std::vector<std::vector<float>> hits;
  std::vector<int32_t> played;
  std::vector<std::pair<int32_t, float>> effects;
};

// Makes DecorItems (with the clips of the model name's last digit), notes the trees and the
// releases (keeping the released controllers for the test); the ground is 2 high everywhere.
class RecordingGraphics : public test::NullGraphics {
 public:
  // The new item goes to the caller as a raw pointer, while the list here keeps a second one for
  // the tests to read. The name, transform and mark flags are noted in the same order, so index i
  // of each list speaks of the same item.
  dsp::BaseController* CreateItem(const dsp::ItemCreateInfo* info) override {
    models.emplace_back(info->m_szModel);
    transforms.push_back(info->m_transform);
    marks.push_back(info->m_nMarkFlags);
    auto* item = new DecorItem();
    // The requested orientation is handed back, so a later GetLandOrientation answers with what
    // the create info asked for and not with the default 0.
    item->SetLandOrientation(info->m_nLandOrientation);
    const std::u16string model(info->m_szModel);
    // "mill3" gets three clips, "windmill2" two and "house" none. The check for an empty name
    // comes first because back() on an empty string is undefined.
    if (!model.empty() && model.back() >= u'0' && model.back() <= u'9') item->clips = model.back() - u'0';
    items.push_back(item);
    return item;
  }
  // Differs from the 99 that AddItem stores as the height, so a placement taken from the record
  // instead of the ground shows up in the translation.
  float GetHeight(float, float) override { return 2.0f; }
  void InsertTrees(const char* model, std::vector<dsp::TreePlacement>* trees) override {
    treeCalls.emplace_back(model, trees->size());
    for (dsp::TreePlacement& tree : *trees) {
      // The id is written into the caller's own vector, which is how the builder learns it.
      // Counting starts at 1, so 0 stays free to mean no tree. The copy into the placed list comes
      // after, so it carries the id as well.
      tree.id = ++lastTree;
      placed.push_back(tree);
    }
  }
  // Takes the controller over instead of deleting it, so the pointers in the items list stay
  // readable after the release. The keep flag is noted in call order: true for a static decoration
  // whose geometry stays, false for precached models.
  void RemoveController(dsp::BaseController* controller, bool keep) override {
    removed.push_back(keep);
    gone.emplace_back(controller);
  }
  // Counted apart from RemoveController, since the tests tell releasing the controller alone from
  // releasing it with the keep flag.
  void RemoveControllerOnly(dsp::BaseController* controller) override {
    ++controllersOnly;
    gone.emplace_back(controller);
  }
  std::vector<std::u16string> models;
  std::vector<crvMat34> transforms;
  std::vector<uint32_t> marks;
  std::vector<DecorItem*> items;  // borrowed: the dispatcher or the scene has them
  std::vector<std::pair<std::string, size_t>> treeCalls;
  std::vector<dsp::TreePlacement> placed;
  int32_t lastTree = 0;
  std::vector<bool> removed;
  int controllersOnly = 0;
  std::vector<std::unique_ptr<dsp::BaseController>> gone;  // kept for the test to read
};

// The decorations command with its hook noted.
class NotedDecorations : public dsp::cmd::CreateDecorations {
 public:
  // The record pointer is borrowed from the command's own data and is good only while that data
  // lives. The controller can be null: a static decoration has let its controller go by the time
  // the hook runs.
  void OnDecorationCreated(const logic::MapEntityFileDataBase& record, dsp::BaseController* controller) override {
    hooks.emplace_back(&record, controller);
  }
  std::vector<std::pair<const logic::MapEntityFileDataBase*, dsp::BaseController*>> hooks;
};

// TankA and TankB share one folder, so precaching both walks it twice; the model of Flat has no
// folder part, so there is nothing to list for it.
constexpr const char* kPreferences = R"(<root><preferences>
  <prototypes><units>
    <unit name="TankA"><model>data/models/units/tanks/TankEntity.lua</model><states><state name="Drive"/></states></unit>
    <unit name="TankB"><model>data/models/units/tanks/b.lua</model><states><state name="Drive"/></states></unit>
    <unit name="Flat"><model>nofolder.lua</model><states><state name="Drive"/></states></unit>
  </units></prototypes>
</preferences></root>)";

class Decorations : public test::GraphicsStepTest<RecordingGraphics> {
 protected:
  void SetUp() override {
    StartDisplay(kPreferences);
    // The builder is a process-wide setting, so TearDown has to clear it or it would carry over
    // into later tests.
    dsp::cmd::SetDecorationsBuilder(&dsp::DisplayDecorationsBuilder::Instance());
  }
  void TearDown() override {
    dsp::cmd::SetDecorationsBuilder(nullptr);
    GraphicsStepTest::TearDown();
  }
  // An item record of the model at (x, y), unturned, scale 1, under the logical id.
  static logic::MapEntityFileData_Item* AddItem(logic::MapEntitiesFileData& data, const char16_t* model, int32_t id,
                                                float x = 10.0f, float y = 20.0f) {
    auto item = std::make_unique<logic::MapEntityFileData_Item>();
    // Elements 0 to 8 hold the three rows of the rotation and 9 to 11 the position. Ones at 0, 4
    // and 8 make an unturned item whose first row has length 1.
    item->transform[0] = item->transform[4] = item->transform[8] = 1.0f;
    item->transform[9] = x;
    item->transform[10] = 99.0f;  // not used: the ground's height is
    item->transform[11] = y;
    item->entityId = id;
    // Comes back as the prototype id of the registered entity, which the first test checks.
    item->classIndex = 3;
    // Taken before the move empties the unique_ptr. It lets a test alter the record after it was
    // added, and is valid while the data holds the record.
    logic::MapEntityFileData_Item* raw = item.get();
    data.AddRecord(std::move(item), model);
    return raw;
  }
  // Sets no position, since the tests look at a tree's scale, heading, id and grouping.
  static logic::MapEntityFileData_ST_Standalone* AddTree(logic::MapEntitiesFileData& data, const char16_t* model,
                                                         int32_t id) {
    auto tree = std::make_unique<logic::MapEntityFileData_ST_Standalone>();
    tree->transform[0] = tree->transform[4] = tree->transform[8] = 1.0f;
    tree->entityId = id;
    tree->treeScale = 1.5f;
    logic::MapEntityFileData_ST_Standalone* raw = tree.get();
    data.AddRecord(std::move(tree), model);
    return raw;
  }
};

// The names are numbered as they first appear: house 0, pine 1, barn 2, oak 3, well 4. The trees
// therefore go out as 50 pines and then 100 oaks, and the records add up to 1 + 50 + 1 + 100 + 1 =
// 153.
TEST_F(Decorations, ThreeItemsAndTwoTreeModelsMakeThreeItemsAndTwoForestCallsLowerModelFirst) {
  test::LogCapture status(kv::kLogChannelStatus);
  NotedDecorations command;
  AddItem(command.m_data, u"house", 1);
  AddTree(command.m_data, u"pine.spt", -1);  // model 1
  for (int i = 0; i < 49; ++i) AddTree(command.m_data, u"pine.spt", -1);
  AddItem(command.m_data, u"barn", 2);
  for (int i = 0; i < 100; ++i) AddTree(command.m_data, u"oak.spt", -1);  // model 3
  AddItem(command.m_data, u"well", 3);
  ASSERT_EQ(command.m_data.records.size(), 153u);
  EXPECT_TRUE(command.Process(dispatcher.get()));
  EXPECT_EQ(status.Lines(), std::vector<std::u16string>{u"Decorations (153) ..."});
  EXPECT_EQ(graphics->models, (std::vector<std::u16string>{u"house", u"barn", u"well"}));
  EXPECT_EQ(graphics->treeCalls,
            (std::vector<std::pair<std::string, size_t>>{{"pine.spt", 50u}, {"oak.spt", 100u}}));
  // Trees are hooked as well as items, one call for each of the 153 records.
  EXPECT_EQ(command.hooks.size(), 153u);
  // Placed at the ground's height, marked as decorations; trees turned by the first row.
  EXPECT_EQ(graphics->transforms[0].translation, (crvVec3{10.0f, 2.0f, 20.0f}));
  EXPECT_EQ(graphics->marks[0], 10u);
  EXPECT_EQ(graphics->placed[0].scale, 1.5f);
  // The first row is (1, 0, 0), an unturned tree, hence a heading of 0.
  EXPECT_EQ(graphics->placed[0].heading, 0.0f);
  // Id 2 is the barn, the second item made, so it is matched with items[1]; the trees between do
  // not shift that index.
  ASSERT_NE(dispatcher->GetMapEntity(2), nullptr);
  EXPECT_EQ(dispatcher->GetMapEntity(2)->m_pItemCtrl, graphics->items[1]);
  EXPECT_EQ(dispatcher->GetMapEntity(2)->m_prototypeID.m_id, 3);
}

TEST_F(Decorations, ATreeOfIdZeroIsNotRegisteredAndAnItemOfIdZeroIs) {
  dsp::cmd::CreateDecorations command;
  AddTree(command.m_data, u"oak.spt", 0);
  AddTree(command.m_data, u"oak.spt", 7);
  AddItem(command.m_data, u"house", 0);
  EXPECT_TRUE(command.Process(dispatcher.get()));
  ASSERT_EQ(graphics->placed.size(), 2u);
  // 0 here means no tree is known by that id. The recording back end hands out ids from 1, so a
  // registered tree could not give the same answer.
  EXPECT_EQ(dispatcher->GetSpeedTreeEntity(0), 0);
  EXPECT_EQ(dispatcher->GetSpeedTreeEntity(7), graphics->placed[1].id);
  ASSERT_NE(dispatcher->GetMapEntity(0), nullptr);
  EXPECT_EQ(dispatcher->GetMapEntity(0)->m_pItemCtrl->m_nOwnerTag, 0x20000000);
}

// Each row gives the stored damage, the number of SetDamage calls expected and the force passed.
// Damage 100 still makes a call while 0 and 101 make none; of those that call, 60 alone carries a
// force.
TEST_F(Decorations, AStoredDamageIsShownWithItsStrengthOnlyFromFiftyToSeventyFour) {
  const struct {
    uint8_t damage;
    size_t hits;
    float strength;
  } cases[] = {{60, 1, 48.0f}, {80, 1, 0.0f}, {40, 1, 0.0f}, {0, 0, 0.0f}, {100, 1, 0.0f}, {101, 0, 0.0f}};
  // The dispatcher serves all the cases, so each item takes an id of its own, and items.back() is
  // the one the current case made.
  int32_t id = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.damage));
    dsp::cmd::CreateDecorations command;
    AddItem(command.m_data, u"house", id++)->damage = c.damage;
    command.Process(dispatcher.get());
    const std::vector<std::vector<float>>& hits = graphics->items.back()->hits;
    ASSERT_EQ(hits.size(), c.hits);
    // Without a call there is no hits[0] to read below.
    if (c.hits == 0) continue;
    // The point is the item's position at ground height, (10, 2, 20), followed by the radius of
    // 150, the force and the stored damage unchanged.
    EXPECT_EQ(hits[0], (std::vector<float>{10.0f, 2.0f, 20.0f, 150.0f, c.strength, static_cast<float>(c.damage)}));
  }
}

// The field counts from one: 1 selects set 0 and 2 selects set 1. Both 0 and -1 select nothing,
// and 3 is past the two sets of DecorItem.
TEST_F(Decorations, HungThingsSelectTheirSetOnlyWithinTheItemsSets) {
  const struct {
    int32_t hung;
    std::vector<int32_t> selected;
  } cases[] = {{0, {}}, {1, {0}}, {2, {1}}, {3, {}}, {-1, {}}};
  int32_t id = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hung);
    dsp::cmd::CreateDecorations command;
    AddItem(command.m_data, u"house", id++)->hung_things = c.hung;
    command.Process(dispatcher.get());
    EXPECT_EQ(graphics->items.back()->cloth, c.selected);
  }
}

TEST_F(Decorations, ScaleAnimationAndEffectFollowTheRecord) {
  dsp::cmd::CreateDecorations command;
  logic::MapEntityFileData_Item* scaled = AddItem(command.m_data, u"mill3", 1);
  // Clearing the diagonal element leaves the row (0, 2, 0), of length 2. That shows the scale is
  // taken from the row's length and not from its first element.
  scaled->transform[0] = 0.0f;
  scaled->transform[1] = 2.0f;  // the first row's length: 2
  // A variant of 0 or more names the clip itself, here the last of the three that "mill3" has; the
  // -1 below leaves the choice to chance.
  scaled->variant = 2;
  logic::MapEntityFileData_Item* absolute = AddItem(command.m_data, u"mill3", 2);
  absolute->displayParam = 2;
  absolute->variant = -1;
  EXPECT_TRUE(command.Process(dispatcher.get()));
  ASSERT_EQ(graphics->items.size(), 2u);
  EXPECT_EQ(graphics->items[0]->scales, std::vector<float>{2.0f});
  EXPECT_EQ(graphics->items[0]->played, std::vector<int32_t>{2});
  EXPECT_TRUE(graphics->items[1]->scales.empty()) << "an item of absolute height keeps its size";
  ASSERT_EQ(graphics->items[1]->played.size(), 1u);
  EXPECT_LT(graphics->items[1]->played[0], 3) << "a random clip of the item's three";
  EXPECT_EQ(graphics->items[0]->effects.size(), 1u) << "the initial effect, at once";
}

// Id -1 marks the three as static. What happens next depends on the item: "rock" has no clips and
// is released with its geometry kept, "windmill2" has clips and loses its controller alone, and
// the tag keeps the third under the display's control.
TEST_F(Decorations, StaticDecorationsKeepTheirGeometryOrTheirItemButNoController) {
  NotedDecorations command;
  AddItem(command.m_data, u"rock", -1);
  AddItem(command.m_data, u"windmill2", -1);  // two clips
  AddItem(command.m_data, u"tagged", -1)->tag = u"bridge";
  EXPECT_TRUE(command.Process(dispatcher.get()));
  EXPECT_EQ(graphics->removed, std::vector<bool>{true}) << "no clips, no wires: the geometry stays";
  EXPECT_EQ(graphics->controllersOnly, 1) << "clips: the item stays";
  ASSERT_EQ(command.hooks.size(), 3u);
  EXPECT_EQ(command.hooks[0].second, nullptr);
  EXPECT_EQ(command.hooks[1].second, nullptr);
  EXPECT_NE(command.hooks[2].second, nullptr) << "a tagged item is the display's";
  // Readable after the release because the recording back end holds on to the controller. An item
  // that stays gets its effect once, a released one twice.
  EXPECT_EQ(graphics->items[0]->effects.size(), 2u) << "its effect once more before it goes";
}

TEST_F(Decorations, ARecordNamingNoModelMakesNothingAndIsNotHooked) {
  NotedDecorations command;
  // AddRecord is given the name, so the index is spoiled afterwards. With two names in the table,
  // -1 lies below it and 5 beyond its end; both records are skipped and the command still
  // succeeds.
  AddItem(command.m_data, u"house", 1)->nameIndex = -1;
  AddTree(command.m_data, u"oak.spt", 2)->nameIndex = 5;
  EXPECT_TRUE(command.Process(dispatcher.get()));
  EXPECT_TRUE(graphics->models.empty());
  EXPECT_TRUE(graphics->treeCalls.empty());
  EXPECT_TRUE(command.hooks.empty());
  EXPECT_EQ(dispatcher->GetMapEntity(1), nullptr);
}

TEST_F(Decorations, WithoutABuilderTheCommandEndsWithOneRecord) {
  dsp::cmd::SetDecorationsBuilder(nullptr);
  test::LogCapture errors(kv::kLogChannelFile);
  dsp::cmd::CreateDecorations command;
  AddItem(command.m_data, u"house", 1);
  // True means the command is finished, so a missing builder costs one line in the log and does
  // not leave the command to be run again.
  EXPECT_TRUE(command.Process(dispatcher.get()));
  EXPECT_EQ(errors.Lines().size(), 1u);
  EXPECT_TRUE(graphics->models.empty());
  // The caller owns the clone. It is a fresh command of the same type without the records, though
  // the original still holds one.
  std::unique_ptr<dsp::CmdBase> clone(command.Clone());
  EXPECT_TRUE(dynamic_cast<dsp::cmd::CreateDecorations&>(*clone).m_data.records.empty());
}

// An item record's wire block: the wire record as saved reads back; a cut block reads as no wires.
TEST(DecorationWires, ASavedWireRecordReadsBackAndACutOneReadsAsNone) {
  crv::ItemWireData_t record;
  record.wires.push_back({{0.05f, 0.02f, 1.5f}, {1.0f, 2.0f, 3.0f}});
  const std::vector<uint8_t> block = test::SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, record); });
  // The fuzz target's seed: FIELDRUN_WRITE_FUZZ_SEED=<file> writes it.
  if (const char* seed = std::getenv("FIELDRUN_WRITE_FUZZ_SEED")) {
    std::ofstream(seed, std::ios::binary).write(reinterpret_cast<const char*>(block.data()),
                                                static_cast<std::streamsize>(block.size()));
  }
  crv::ItemWireData_t loaded;
  ASSERT_TRUE(dsp::ReadDecorationWires(block, loaded));
  ASSERT_EQ(loaded.wires.size(), 1u);
  EXPECT_EQ(loaded.wires[0].point, (crvVec3{1.0f, 2.0f, 3.0f}));
  // Half the block ends the data before the record is complete; the empty block below is the
  // extreme case. Both must be reported as false.
  const std::vector<uint8_t> cut(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(block.size() / 2));
  crv::ItemWireData_t none;
  EXPECT_FALSE(dsp::ReadDecorationWires(cut, none));
  EXPECT_FALSE(dsp::ReadDecorationWires({}, none));
  // The reader is one for the process: a good block after a bad one still reads.
  crv::ItemWireData_t again;
  EXPECT_TRUE(dsp::ReadDecorationWires(block, again));
}

// ---- Precaching ----

class Precaching : public test::GraphicsStepTest<RecordingGraphics> {
 protected:
  // The folder bears the test's name, so two tests do not share files, and it is emptied first in
  // case an earlier run ended before its TearDown.
  void SetUp() override {
    StartDisplay(kPreferences);
    folder = std::filesystem::path(testing::TempDir()) /
             ("precaching_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    // The names on disk are in mixed case while the tests expect lower-case paths. The decoys are
    // a non-script (Tiger.phs), scripts that are not entity scripts (wheels.lua, b.lua) and
    // TigerFullEntity.lua, which is listed but not made.
    for (const char* file : {"Models/UnitsGerman/Tiger/TigerEntity.lua", "Models/UnitsGerman/Tiger/TigerFullEntity.lua",
                             "Models/UnitsGerman/Tiger/Tiger.phs", "Models/UnitsUSA/Jeep/JeepEntity.lua",
                             "Models/UnitsUSA/Jeep/parts/wheels.lua", "Models/Units/Tanks/TankEntity.lua",
                             "Models/Units/Tanks/b.lua", "Models/Units/Tanks/Crew/CrewEntity.lua"}) {
      const std::filesystem::path path = folder / file;
      // An ofstream does not create missing folders, so they have to exist before the file is
      // opened.
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path) << "-- model\n";
    }
    ASSERT_TRUE(resources.CreateProviders());
    // The temporary folder is mounted as "data", so Models/Units on disk is reached as
    // data/models/units, the form used in the preferences.
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(folder.string())));
    resources.SetInstance(&resources);
  }
  void TearDown() override {
    // The instance points at this fixture's member, so it is cleared before the fixture is
    // destroyed.
    resources.SetInstance(nullptr);
    std::filesystem::remove_all(folder);
    GraphicsStepTest::TearDown();
  }
  std::filesystem::path folder;
  kv::kvResourceManager resources;
};

TEST_F(Precaching, WithNoUnitsBothUnitFoldersAreListedAndOnlyEntityScriptsMade) {
  test::LogCapture status(kv::kLogChannelStatus);
  dsp::cmd::UnitPrecaching command;
  // False asks for another run: the first step makes the models and holds them, the second
  // releases them.
  EXPECT_FALSE(command.Process(dispatcher.get()));
  EXPECT_EQ(graphics->models, (std::vector<std::u16string>{u"data/models/unitsgerman/tiger/tigerentity.lua",
                                                           u"data/models/unitsusa/jeep/jeepentity.lua"}));
  EXPECT_EQ(command.m_listItemsCreated.size(), 2u);
  // Four are the scripts under the two folders: TigerEntity, TigerFullEntity, JeepEntity and
  // wheels. Two of them became items.
  EXPECT_EQ(status.Lines(), (std::vector<std::u16string>{u"Precaching: units...",
                                                         u"Models pre-caching finished, 4 items processed"}))
      << "every listed script counts, made or not";
  EXPECT_TRUE(command.Process(dispatcher.get()));
  EXPECT_TRUE(command.m_listItemsCreated.empty());
  EXPECT_EQ(graphics->removed, (std::vector<bool>{false, false}));
  // The second step logs its opening line again, but no line about finishing.
  EXPECT_EQ(status.Lines().back(), u"Precaching: units...");
}

TEST_F(Precaching, TwoUnitsOfOneFolderMakeItsModelsTwiceAndAFolderlessModelNone) {
  dsp::cmd::UnitPrecaching command({u"TankA", u"TankB", u"Flat"});
  EXPECT_FALSE(command.Process(dispatcher.get()));
  const std::u16string tank = u"data/models/units/tanks/tankentity.lua";
  const std::u16string crew = u"data/models/units/tanks/crew/crewentity.lua";
  // The shared folder holds two entity scripts, its own and the one in Crew, and it is walked once
  // for TankA and once for TankB: 2 x 2 = 4. Flat adds none.
  ASSERT_EQ(graphics->models.size(), 4u) << "TankEntity.lua in mixed case is taken";
  EXPECT_EQ(std::count(graphics->models.begin(), graphics->models.end(), tank), 2);
  EXPECT_EQ(std::count(graphics->models.begin(), graphics->models.end(), crew), 2);
}

// Saved between its steps, the command comes back with its items (by their class names) and
// its units, and its second step releases what it brought back.
TEST_F(Precaching, ASavedFirstStepComesBackWithItsItemsAndUnits) {
  dsp::cmd::UnitPrecaching command({u"TankA"});
  EXPECT_FALSE(command.Process(dispatcher.get()));
  ASSERT_EQ(command.m_listItemsCreated.size(), 2u);
  command.m_listItemsCreated.clear();  // the recording back end's items have no saved form
  // One object of each class, so the load has to restore the class of each and not just their
  // number.
  command.m_listItemsCreated.emplace_back(new dsp::ActorController());
  command.m_listItemsCreated.emplace_back(new dsp::BaseController());
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { command.Serialize(ar); });
  dsp::cmd::UnitPrecaching loaded;
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { loaded.Serialize(ar); }));
  // This flag makes the next Process take the release step; were it lost in saving, the loaded
  // command would make the models anew.
  EXPECT_FALSE(loaded.m_bFirstRun);
  EXPECT_EQ(loaded.m_units, std::set<kv::kvString>{u"TankA"});
  ASSERT_EQ(loaded.m_listItemsCreated.size(), 2u);
  EXPECT_EQ(typeid(*loaded.m_listItemsCreated.front()), typeid(dsp::ActorController));
  EXPECT_TRUE(loaded.Process(dispatcher.get()));
  EXPECT_TRUE(loaded.m_listItemsCreated.empty());
  // Both releases come from the loaded command, since the second step of the saved one is not run.
  EXPECT_EQ(graphics->removed.size(), 2u);
}

}  // namespace
