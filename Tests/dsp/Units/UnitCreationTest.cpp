// The unit creation and placement steps of the dispatcher over the test's preferences, a back end
// that makes recording items and a seeded display generator: where the item stands and what it
// plays, the progress line every 75th creation, a unit taking over its decoration (distance, ties,
// model), a creation whose slot is taken, a fortification's fire point, and a unit put down while
// something moves it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/Random/Random.h"
#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/AbsolutePlacement.h"
#include "dsp/Commands/FirepointItemController.h"
#include "dsp/Commands/FortificationCommands.h"
#include "dsp/Commands/SceneSetUp.h"
#include "dsp/Commands/UnitCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Units/UnitCreationSteps.h"
#include "logic/Movement/MapEntities.h"
#include "logic/Movement/MapEntitiesFileData.h"
#include "logic/Units/PrototypeSerializer.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Entities/DisplayDataFixture.h"
#include "tests/dsp/SavedStepCmd.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using test::Journal;

// A logic heading h becomes the display heading kHalfPi - h, so 0.3 is shown as about 1.2708.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// An item that notes in the test's journal what it is asked to do; it stands where it was put
// (engine x = b, z = a) and knows the clips the animation tables name.
class Item : public dsp::UnitController {
 public:
  // Static because the back end makes the items and has no way to the fixture. The fixture points
  // it at its own journal in SetUp and clears it in TearDown.
  static inline Journal* journal = nullptr;
  explicit Item(std::string name, crvVec3 at = {}) : name(std::move(name)), position(at) {}
  // The destructor leaves a line too, so a test can see from the journal whether and when an item
  // was destroyed, as in "~item2".
  ~Item() override { Note("~" + name); }
  // Keeps the arguments as they came in `placed` and the engine point in `position`. The logic
  // point (10, 20) arrives as a = 20, b = 10 and gives the engine point (10, 0, 20). Height is
  // always 0 here, which the placement test relies on when it checks that an altitude is ignored.
  void SetPosition2D(float a, float b, float heading, int32_t) override {
    placed = {a, b, heading};
    position = {b, 0.0f, a};
    Note(name + " placed");
  }
  const crvVec3* GetPosition() override { return &position; }
  // Leaves no journal line, so the expected journals say nothing of when the radius is set; tests
  // compare the field instead.
  void SetRadius(float radius) override { this->radius = radius; }
  void SetWaitAnimation(bool wait) override { Note(name + (wait ? " waits" : " no wait")); }
  void PlayEffect(int32_t effect, int32_t param, float) override {
    Note(name + " effect " + std::to_string(effect) + "/" + std::to_string(param));
  }
  // The count and GetAnimationName must agree: clip 0 is "stand" and clip 1 is "idle". A table
  // entry named "stand" therefore shows up in the journal as "clip 0".
  int32_t GetAnimationCount() override { return 2; }
  const char16_t* GetAnimationName(int32_t index) override {
    static const char16_t* const kNames[] = {u"stand", u"idle"};
    return index >= 0 && index < 2 ? kNames[index] : nullptr;
  }
  void PlayAnimation(int32_t index, bool immediately, float, float) override {
    Note(name + " clip " + std::to_string(index) + (immediately ? " now" : " blend"));
  }

  std::string name;
  crvVec3 position;
  // Stays empty until SetPosition2D is called, which is how a test proves that a taken decoration
  // was never moved.
  std::vector<float> placed;
  float radius = -1.0f;

 private:
  static void Note(const std::string& line) {
    // An item that outlives the fixture's journal must stay silent, hence the null check.
    if (journal != nullptr) journal->push_back(line);
  }
};

// Makes an Item per CreateItem and keeps what it was asked; knows two effect names; the ground
// rises half a metre per metre of x.
class ItemGraphics : public test::NullGraphics {
 public:
  // The item's number is the count of requests so far, so clearing `asked` makes the next item
  // "item1" again. Whoever receives the item has to destroy it; nothing here keeps a pointer to
  // it.
  dsp::BaseController* CreateItem(const dsp::ItemCreateInfo* info) override {
    asked.push_back(*info);
    // The model name gets a string of its own, so it can be compared after the call whatever
    // becomes of the text the info points at.
    models.emplace_back(info->m_szModel);
    return new Item("item" + std::to_string(asked.size()));
  }
  // Returns -1 for a name that is not in the map.
  int32_t FindEffect(const char16_t* name, int32_t) override {
    const auto found = effects.find(name);
    return found != effects.end() ? found->second : -1;
  }
  // With this slope the ground at x = 30 is 15 high, so a height taken from the wrong coordinate
  // shows up in the fire point test.
  float GetHeight(float x, float) override { return x * 0.5f; }
  std::vector<dsp::ItemCreateInfo> asked;
  std::vector<std::u16string> models;
  // The ids reappear in the journal: playing "spawn" is noted as "effect 4/0" and "night_spawn" as
  // "effect 5/0".
  std::map<std::u16string, int32_t> effects{{u"spawn", 4}, {u"night_spawn", 5}};
};

// The order of entries matters, because tests address states and map entity classes by index:
// Stand is 0 and Crawl 1, Panzer_IV is 0 and barn 1. Stand has two idle subsets while Crawl has no
// idle entry, and Tank has no animations at all. Tank's model file carries the name of the first
// map entity item, which is what ties the unit to its decoration.
constexpr const char* kPreferences = R"(<root><preferences>
  <prototypes><units>
    <unit name="Rifleman"><model>data/Models/Soldier/SoldierEntity.lua</model><selection_radius>0.6</selection_radius>
      <unit_class>491777</unit_class><states><state name="Stand"><land_orientation>0</land_orientation></state>
      <state name="Crawl"><land_orientation>2</land_orientation></state></states></unit>
    <unit name="Tank"><model>Data\Models\Panzer_IV\Panzer_IV.Entity.lua</model><selection_radius>3.5</selection_radius>
      <radius>2</radius><unit_class>10764338</unit_class><states><state name="Drive"><land_orientation>1</land_orientation></state></states></unit>
  </units></prototypes>
  <map_entities><items><item name="Panzer_IV"/><item name="barn"/></items></map_entities>
  <animations><units><unit prototype="Rifleman"><states>
    <state name="Stand"><items><item name="stand" type="1"/><item name="idle" type="2" subset="0"/><item name="stand" type="2" subset="1"/></items></state>
    <state name="Crawl"><items><item name="stand" type="1"/></items></state>
  </states></unit></units></animations>
  <effects><units>
    <unit prototype="Rifleman"><item path="spawn" type="1"/><item path="night_spawn" type="2"/></unit>
    <unit prototype="Tank"><item path="spawn" type="1"/></unit>
  </units></effects>
</preferences></root>)";

// Gives each test a fresh dispatcher attached to a recording back end, and undoes the process-wide
// state that the creation steps read: map entities, night scene, journals and the registered
// graphics.
class UnitCreation : public test::DisplayDataTest {
 protected:
  void SetUp() override {
    Load(kPreferences);
    // The map entities are a singleton, so they are reset before loading, and they load after the
    // preferences that list them.
    logic::MapEntities::instance().ResetForTests();
    logic::MapEntities::instance().load();
    graphics = new ItemGraphics();
    // The back end is registered and made active before AttachGraphics, which takes no argument
    // and so cannot be handed it directly.
    kv::SubsystemRegistry::RegisterSubsystem(graphics);
    graphics->SetState(kv::Subsystem::State::Active);
    dispatcher = std::make_unique<dsp::CmdDispatcher>();
    dispatcher->AttachGraphics();
    Item::journal = &journal;
    test::SavedStepCmd::journal = &journal;
    // A fixed seed makes the draws during creation repeatable; the subset test replays them with a
    // second generator seeded with 7.
    app::SingletonRandom::Instance().Seed(7);
  }
  void TearDown() override {
    // The dispatcher goes first, while the journal and the back end are still there, because the
    // items it destroys write their "~" lines. Only then may the journal pointers be cleared and
    // the graphics shut down.
    dispatcher.reset();
    Item::journal = nullptr;
    test::SavedStepCmd::journal = nullptr;
    kv::SubsystemRegistry::ShutdownSubsystem(graphics);
    // The night flag outlives the dispatcher, so without this the night test would add an effect
    // to the units of later tests.
    dsp::cmd::SetNightScene(false);
    logic::MapEntities::instance().ResetForTests();
    test::DisplayDataTest::TearDown();
  }
  // A filled creation of the prototype.
  template <class T = dsp::cmd::Create>
  std::unique_ptr<T> Command(const char16_t* prototype, int32_t id, float x, float y, float heading = 0.0f) {
    // Company, combatant and company prototype get the different values 3, 1 and 2, so an entity
    // that mixes them up fails the checks.
    auto command = std::make_unique<T>();
    command->m_zLogicalID = id;
    command->m_zLogicalCompanyID = 3;
    command->m_zLogicalCombatantID = 1;
    command->m_zCompanyPrototypeID = 2;
    command->m_zPrototypeID = UnitIndex(prototype);
    command->m_fPos[0] = x;
    command->m_fPos[1] = y;
    command->m_fRotationAngle = heading;
    return command;
  }
  // A decoration record of the class index with an item at engine (x, 0, z), under the key.
  Item* Decoration(int32_t key, int32_t classIndex, float x, float z) {
    // Made directly rather than through CreateItem, so it does not appear in `asked` and does not
    // use up an item number. The returned pointer is valid only until the item is destroyed along
    // with its record or unit.
    auto* item = new Item("deco" + std::to_string(key), {x, 0.0f, z});
    auto* record = new dsp::MapEntityData();
    record->m_pItemCtrl = item;
    record->m_prototypeID.m_id = classIndex;
    EXPECT_TRUE(dispatcher->AddMapEntity(record, key));
    return item;
  }
  // Null when there is no such entity, when the entity has no item, and when its controller is of
  // another class, such as a fire point's.
  Item* ItemOf(int32_t id) const {
    dsp::UnitEntity* entity = dispatcher->GetUnitEntity(id);
    return entity != nullptr ? dynamic_cast<Item*>(entity->GetItemController()) : nullptr;
  }

  Journal journal;
  ItemGraphics* graphics = nullptr;
  std::unique_ptr<dsp::CmdDispatcher> dispatcher;
};

TEST_F(UnitCreation, TheItemStandsAtTheLogicPointFacingTheDisplayHeadingAndTheEntityTakesTheIds) {
  struct Case {
    const char16_t* prototype;
    int32_t state;
    int32_t flags;        // variants for infantry; physics with a kinematic body for the others
    int32_t orientation;  // the state's
    float radius;
    Journal shown;
  };
  // Rifleman is created in state 1, Crawl, so the orientation must be 2 and not the 0 of Stand.
  // Crawl's entry names "stand", which is clip 0.
  const Case cases[] = {
      {u"Rifleman", 1, 0x10, 2, 0.6f, {"item1 placed", "item1 effect 4/0", "item1 clip 0 now"}},
      {u"Tank", 0, 0x03, 1, 3.5f, {"item2 placed", "item2 effect 4/0"}},  // no clips: nothing plays
  };
  // Ids run on over the cases because both units stay in the same dispatcher: the Rifleman is 5,
  // the Tank 6.
  int32_t id = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(id);
    journal.clear();
    auto command = Command(c.prototype, id, 10.0f, 20.0f, 0.3f);
    command->m_nStateID = c.state;
    EXPECT_TRUE(command->Process(dispatcher.get()));
    const dsp::ItemCreateInfo& info = graphics->asked.back();
    EXPECT_EQ(graphics->models.back(), logic::GetUnitPrototype(c.prototype, false)->model);
    EXPECT_EQ(info.m_nFlags, c.flags);
    EXPECT_EQ(info.m_nLandOrientation, c.orientation);
    EXPECT_EQ(info.m_nMarkFlags, 1u);
    EXPECT_EQ(info.m_transform, crvMat34());
    Item* item = ItemOf(id);
    ASSERT_NE(item, nullptr);
    // Display point (y, x): the item stands at engine x = logic x, z = logic y.
    EXPECT_EQ(item->placed, (std::vector<float>{20.0f, 10.0f, kHalfPi - 0.3f}));
    EXPECT_EQ(item->position.x, 10.0f);
    EXPECT_EQ(item->position.z, 20.0f);
    EXPECT_EQ(item->radius, c.radius);
    // The owner tag is the logical id with one high bit set: unit 5 gives 0x10000005.
    EXPECT_EQ(item->m_nOwnerTag, 0x10000000 | id);
    EXPECT_EQ(journal, c.shown);
    const dsp::UnitEntity* entity = dispatcher->GetUnitEntity(id);
    EXPECT_EQ(entity->m_logicalID, id);
    EXPECT_EQ(entity->m_prototypeID, UnitIndex(c.prototype));
    EXPECT_EQ(entity->m_companyID, 3);
    EXPECT_EQ(entity->m_combatantID, 1);
    EXPECT_EQ(entity->m_companyPrototypeID, 2);
    EXPECT_EQ(entity->m_Animation.stateID, c.state);
    ++id;
  }
  // A heading whose display heading leaves [-pi, pi) is wrapped into it.
  auto back = Command(u"Tank", 9, 1.0f, 2.0f, -2.0f);
  back->Process(dispatcher.get());
  // pi/2 + 2 is about 3.571, which is past pi, so one full turn is taken off and about -2.712
  // remains. The tolerance allows for the rounding in that subtraction.
  EXPECT_NEAR(ItemOf(9)->placed[2], kHalfPi + 2.0f - 2.0f * std::numbers::pi_v<float>, 1e-6f);
}

TEST_F(UnitCreation, TheSubsetIsDrawnFromTheFirstStateAndKeptWithinTheNewOnes) {
  // Starts from the same seed as the shared generator, so its first draw predicts the subset. This
  // holds only while the subset is the first number drawn after SetUp.
  app::RandomCongruent same(7);
  const int32_t drawn = same.Next(2);  // the first state has two idle subsets
  auto standing = Command(u"Rifleman", 1, 0.0f, 0.0f);
  standing->Process(dispatcher.get());
  EXPECT_EQ(dispatcher->GetUnitEntity(1)->m_Animation.currentSubset, drawn);
  // Crawling has one subset: whatever was drawn becomes 0.
  for (int32_t id = 2; id < 6; ++id) {
    // Several units are made because the draw still ranges over Stand's two subsets; a drawn 1
    // would point past what Crawl has.
    auto crawling = Command(u"Rifleman", id, 0.0f, 0.0f);
    crawling->m_nStateID = 1;
    crawling->Process(dispatcher.get());
    EXPECT_EQ(dispatcher->GetUnitEntity(id)->m_Animation.currentSubset, 0);
  }
}

TEST_F(UnitCreation, AHiddenCreationPlaysItsEffectsButNoClipAndANightSceneAddsTheNightEffect) {
  // The scene command is what turns the night flag on; it applies to the creations that follow.
  dsp::cmd::SceneInit night;
  night.m_bNightScene = true;
  night.Process(dispatcher.get());
  auto hidden = Command(u"Rifleman", 4, 1.0f, 1.0f);
  hidden->m_bHiddenState = true;
  EXPECT_TRUE(hidden->Process(dispatcher.get()));
  // Effects come in table order, day before night, and the wait takes the place where a visible
  // unit would start its clip.
  EXPECT_EQ(journal, (Journal{"item1 placed", "item1 effect 4/0", "item1 effect 5/0", "item1 waits"}));
}

TEST_F(UnitCreation, EverySeventyFifthCreationReportsUnitsOnTheStatusChannel) {
  test::LogCapture status(kv::kLogChannelStatus, u"test://status");
  // The counter is shared by the whole process and earlier tests have advanced it, so it has to
  // start from a known value.
  dsp::UnitCreationProgress() = 0;
  const auto reports = [&] { return status.Lines().size(); };
  int32_t id = 0;
  const auto create = [&](int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      auto command = Command(u"Tank", id++, 0.0f, 0.0f);
      command->Process(dispatcher.get());
    }
  };
  // The report is due on the 75th creation itself, not on the one after it.
  create(74);
  EXPECT_EQ(reports(), 0u);
  create(1);
  EXPECT_EQ(status.Lines(), (std::vector<std::u16string>{u"Units..."}));
  // A unit taking over its decoration makes no item and is not counted; one falling back is.
  Decoration(1, 0, 500.0f, 500.0f);
  // The first report set the counter back to 0, so these bring it to 73 and the total to 148.
  create(73);
  auto takes = Command<dsp::cmd::CreateUniqUnit>(u"Tank", id++, 500.0f, 500.0f);
  EXPECT_TRUE(takes->Process(dispatcher.get()));
  EXPECT_EQ(reports(), 1u);
  EXPECT_EQ(dsp::UnitCreationProgress(), 73);
  // No decoration stands near (900, 900), so a fresh item is made and the counter moves to 74, one
  // short of the next report.
  auto fallsBack = Command<dsp::cmd::CreateUniqUnit>(u"Tank", id++, 900.0f, 900.0f);
  EXPECT_TRUE(fallsBack->Process(dispatcher.get()));
  EXPECT_EQ(reports(), 1u);
  create(1);
  EXPECT_EQ(reports(), 2u) << "the 150th creation";
  // 74 + 1 reaches 75, which reports and starts the count again.
  EXPECT_EQ(dsp::UnitCreationProgress(), 0);
}

TEST_F(UnitCreation, AUniqueUnitTakesTheNearestDecorationOfItsModelWithinItsRadius) {
  const int32_t tank = UnitIndex(u"Tank");  // radius 2, model key "panzer_iv" = class 0
  struct Case {
    const char* what;
    // The keys and class indexes are stored as floats beside the coordinates and cast back to
    // integers when the decorations are made.
    std::vector<std::vector<float>> decorations;  // key, class index, engine x, z
    int32_t taken;                                // key, -1 none
  };
  // The unit stands at (10, 10) with radius 2. A decoration at x = 12 is exactly 2 away and still
  // counts; 12.5 does not. In the tie both are 1 away and key 8 beats key 3, although it was added
  // first. In the fourth case keys 2 and 7 are 0 and 0.2 away but of class 1, so key 6 at 1.5 is
  // taken.
  const Case cases[] = {
      {"exactly at the radius", {{3, 0, 12.0f, 10.0f}}, 3},
      {"beyond the radius", {{3, 0, 12.5f, 10.0f}}, -1},
      {"the later key wins a tie", {{8, 0, 10.0f, 11.0f}, {3, 0, 11.0f, 10.0f}}, 8},
      {"a nearer one of another model is skipped", {{2, 1, 10.0f, 10.0f}, {6, 0, 10.0f, 8.5f}, {7, 1, 10.2f, 10.0f}}, 6},
      {"no decoration of the model", {{2, 1, 10.0f, 10.0f}}, -1},
  };
  int32_t id = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new dispatcher drops the units and decorations of the previous case. The journal is
    // cleared only afterwards, since the old items note their destruction, and clearing `asked`
    // makes a fresh item "item1" in every case.
    dispatcher = std::make_unique<dsp::CmdDispatcher>();
    dispatcher->AttachGraphics();
    graphics->asked.clear();
    journal.clear();
    log.Clear();
    std::map<int32_t, Item*> items;
    for (const auto& d : c.decorations) {
      const auto key = static_cast<int32_t>(d[0]);
      items[key] = Decoration(key, static_cast<int32_t>(d[1]), d[2], d[3]);
    }
    auto command = Command<dsp::cmd::CreateUniqUnit>(u"Tank", id, 10.0f, 10.0f, 1.0f);
    ASSERT_EQ(command->m_zPrototypeID, tank);
    EXPECT_TRUE(command->Process(dispatcher.get()));
    if (c.taken >= 0) {
      Item* item = items.at(c.taken);
      EXPECT_EQ(ItemOf(id), item);
      // The command asks for heading 1.0, yet the item must not be moved or turned.
      EXPECT_TRUE(item->placed.empty()) << "the decoration's item keeps its place and heading";
      EXPECT_EQ(item->m_nOwnerTag, 0x10000000 | id);
      EXPECT_EQ(item->radius, 3.5f);
      EXPECT_EQ(dispatcher->GetMapEntity(c.taken), nullptr) << "its record goes, not its item";
      EXPECT_TRUE(graphics->asked.empty());
      // The missing "~" line shows that the item survived the removal of its record.
      EXPECT_EQ(journal, (Journal{item->name + " effect 4/0"}));
      for (const auto& [key, other] : items) {
        if (key == c.taken) continue;
        EXPECT_EQ(dispatcher->GetMapEntity(key)->m_pItemCtrl, other) << key;
      }
      EXPECT_EQ(Logged(u"not found"), 0u);
    } else {
      // The record names the model key in lower case, not the model path of the prototype.
      EXPECT_EQ(Logged(u"ERROR: dsp::cmd::CreateUniqUnit: Required decoration (panzer_iv) not found near at "
                       u"(10.000000,10.000000)"),
                1u);
      EXPECT_EQ(graphics->asked.size(), 1u) << "a fresh item instead";
      EXPECT_EQ(ItemOf(id)->name, "item1");
      // A failed search must leave every decoration with its own item.
      for (const auto& [key, other] : items) EXPECT_EQ(dispatcher->GetMapEntity(key)->m_pItemCtrl, other);
    }
    ++id;
  }
}

// A creation whose slot is taken, or that has no slot (-1), must not leave its item in the scene
// without an owner: the new entity goes with its item, with one record, and the stored one stays.
TEST_F(UnitCreation, ACreationTheDispatcherCannotStoreTakesItsItemAlong) {
  auto first = Command(u"Tank", 7, 1.0f, 1.0f);
  first->Process(dispatcher.get());
  auto again = Command(u"Tank", 7, 2.0f, 2.0f);
  auto none = Command(u"Tank", -1, 3.0f, 3.0f);
  log.Clear();
  journal.clear();
  // Process returns true even though the unit cannot be stored: the command counts as finished and
  // is not to be run again.
  EXPECT_TRUE(again->Process(dispatcher.get()));
  EXPECT_TRUE(none->Process(dispatcher.get()));
  // The item is placed and its effect played before the slot is found to be taken, so it already
  // exists in the scene and has to be destroyed with the rejected entity.
  EXPECT_EQ(journal, (Journal{"item2 placed", "item2 effect 4/0", "~item2", "item3 placed", "item3 effect 4/0", "~item3"}));
  EXPECT_EQ(Logged(u"unit slot 7 is taken"), 1u);
  EXPECT_EQ(Logged(u"unit slot -1 is no slot"), 1u);
  // One record per rejected creation and nothing else.
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(ItemOf(7)->name, "item1");

  // A unique unit whose slot is taken gives up the decoration's item too, not only its record.
  Decoration(1, 0, 5.0f, 5.0f);
  auto unique = Command<dsp::cmd::CreateUniqUnit>(u"Tank", 7, 5.0f, 5.0f);
  journal.clear();
  EXPECT_TRUE(unique->Process(dispatcher.get()));
  // The decoration is taken before the slot is tried, so by then its record is gone and the item
  // belongs to the rejected entity, which destroys it.
  EXPECT_EQ(journal, (Journal{"deco1 effect 4/0", "~deco1"}));
  EXPECT_EQ(dispatcher->GetMapEntity(1), nullptr);
}

TEST_F(UnitCreation, AFirePointIsAnInvisibleUnitAtItsWindowAboveTheGround) {
  dsp::cmd::CreateFortFirepoint command;
  // This id picks the slot; the inherited logical id is set to something else so that using it
  // would show up as a unit 99.
  command.m_nLogicID = 12;
  command.m_zLogicalID = 99;  // not used
  command.m_zPrototypeID = UnitIndex(u"Rifleman");
  command.m_zLogicalCompanyID = 4;
  command.m_zLogicalCombatantID = 0;
  command.m_zCompanyPrototypeID = 6;
  command.m_Position[0] = 30.0f;
  command.m_Position[1] = 40.0f;
  command.m_Position[2] = 1.0f;
  command.m_DeltaH = 2.5f;
  EXPECT_TRUE(command.Process(dispatcher.get()));
  EXPECT_EQ(dispatcher->GetUnitEntity(99), nullptr);
  const dsp::UnitEntity* entity = dispatcher->GetUnitEntity(12);
  ASSERT_NE(entity, nullptr);
  auto* point = dynamic_cast<FirepointItemController*>(entity->GetItemController());
  ASSERT_NE(point, nullptr);
  // The height is the ground at x = 30, which is 15, plus the window's 2.5, giving 17.5. Logic y
  // goes to engine z.
  EXPECT_EQ(point->m_Transformation.translation, (crvVec3{30.0f, 15.0f + 2.5f, 40.0f}));
  // The axis is unrotated: the third position value, 1.0, has no effect on the transformation.
  EXPECT_EQ(point->m_Transformation.x, (crvVec3{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(point->m_nOwnerTag, 0x1000000C);
  EXPECT_EQ(entity->m_prototypeID, UnitIndex(u"Rifleman"));
  EXPECT_EQ(entity->m_companyID, 4);
  EXPECT_EQ(entity->m_combatantID, 0);
  EXPECT_EQ(entity->m_companyPrototypeID, 6);
  // The controller does not come from the back end, so no model is asked for.
  EXPECT_TRUE(graphics->asked.empty());
  EXPECT_EQ(entity->m_Animation.stateID, 0) << "no state applied";
}

TEST_F(UnitCreation, APlacementStopsWhatMovesTheUnitFirstThenPutsItDown) {
  auto create = Command(u"Tank", 3, 1.0f, 1.0f);
  create->Process(dispatcher.get());
  dsp::UnitEntity* entity = dispatcher->GetUnitEntity(3);
  // These commands live on the stack while the entity holds pointers to them. The one still set at
  // the end must be released before the test returns.
  test::SavedStepCmd move("move", 5);
  test::SavedStepCmd turret("turret", 5);
  entity->Set(0, &move);
  entity->Set(3, &turret);
  entity->SetMoving(true);
  // Movement flags and firing start out set, so the checks below prove that the placement clears
  // them.
  entity->m_Movement.MoveFlags = 0x80;
  entity->m_FireState.isFiring = true;
  journal.clear();

  dsp::cmd::AbsolutePlacement missing;
  missing.m_zLogicalID = 4;
  // A placement for an unknown unit is finished at once and touches nothing.
  EXPECT_TRUE(missing.Process(dispatcher.get()));
  EXPECT_TRUE(journal.empty());

  dsp::cmd::AbsolutePlacement placement;
  placement.m_zLogicalID = 3;
  placement.m_Position[0] = 7.0f;
  placement.m_Position[1] = 8.0f;
  placement.m_Position[2] = 0.5f;
  placement.m_Altitude = 30.0f;
  EXPECT_TRUE(placement.Process(dispatcher.get()));
  // The order is the point: the moving command must lose its unit before the item is put down, or
  // it could go on steering from the old place.
  EXPECT_EQ(journal, (Journal{"move lost 0", "item1 placed"}));
  EXPECT_EQ(entity->Get(0), nullptr);
  EXPECT_EQ(entity->Get(3), &turret) << "only the movement channel";
  EXPECT_FALSE(entity->m_Movement.isMoving);
  EXPECT_EQ(entity->m_Movement.MoveFlags, 0);
  EXPECT_FALSE(entity->m_FireState.isFiring);
  Item* item = ItemOf(3);
  const std::vector<float> shown{8.0f, 7.0f, kHalfPi - 0.5f};
  EXPECT_EQ(item->placed, shown);
  EXPECT_EQ(item->position.y, 0.0f) << "on the ground, whatever the altitude";
  // Three floats of four bytes each. This has to stop the test on failure, because the next lines
  // read all three through a cast pointer.
  ASSERT_EQ(entity->GetSimpleDataSize(0), 12u);
  const auto* last = reinterpret_cast<const float*>(entity->GetSimpleData(0));
  EXPECT_EQ(std::vector<float>(last, last + 3), shown) << "where the next leg starts";

  // A dying unit stays where it is.
  entity->m_companyID = -1;
  journal.clear();
  // A different target is needed, since repeating the old one would look the same whether or not
  // the item moved.
  placement.m_Position[0] = 50.0f;
  EXPECT_TRUE(placement.Process(dispatcher.get()));
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(item->placed, shown);
  entity->Release(3, &turret);
}

TEST_F(UnitCreation, WithoutADisplayEveryCreationFinishesAtOnce) {
  dsp::cmd::Create create;
  dsp::cmd::CreateUniqUnit unique;
  dsp::cmd::CreateFortFirepoint point;
  dsp::cmd::AbsolutePlacement placement;
  const int32_t before = dsp::UnitCreationProgress();
  // With no dispatcher there is nothing to create, so each command must report itself finished;
  // otherwise its sequence would wait for ever. The progress counter must not move either.
  for (dsp::CmdBase* command : std::initializer_list<dsp::CmdBase*>{&create, &unique, &point, &placement})
    EXPECT_TRUE(command->Process(nullptr));
  EXPECT_EQ(dsp::UnitCreationProgress(), before);
  // A dispatcher without a back end makes the entity without an item.
  dispatcher->DetachGraphics();
  auto bare = Command(u"Tank", 2, 1.0f, 1.0f);
  EXPECT_TRUE(bare->Process(dispatcher.get()));
  ASSERT_NE(dispatcher->GetUnitEntity(2), nullptr);
  // The entity still takes its slot, so code that asks a unit for its item controller has to allow
  // for null.
  EXPECT_EQ(dispatcher->GetUnitEntity(2)->GetItemController(), nullptr);
}

TEST_F(UnitCreation, TheClassOfADecorationsPrototypeIndexNamesItsModel) {
  // Indexes follow the order of the items in the preferences. The model name comes out in lower
  // case, which is the form the search for a decoration compares, and an index outside the list on
  // either side gives null.
  const logic::MapEntities::ItemData* tank = logic::GetMapEntityFileDataByIndex(0);
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(logic::MapEntityModelName(*tank), u"panzer_iv");
  EXPECT_EQ(logic::MapEntityModelName(*logic::GetMapEntityFileDataByIndex(1)), u"barn");
  EXPECT_EQ(logic::GetMapEntityFileDataByIndex(2), nullptr);
  EXPECT_EQ(logic::GetMapEntityFileDataByIndex(-1), nullptr);
}

// A saved game's order: the prototype store first, so that prototype ids load by name.
struct Saved {
  logic::PrototypeSerializer store;
  std::vector<std::unique_ptr<dsp::CmdBase>> list;
  // The store has to stay ahead of the commands, because loading a command looks up its prototype
  // by name.
  void Serialize(kv::Archive& ar) { ar.Member("logic::PrototypeSerializer()", store).Member("commands", list); }
};

TEST_F(UnitCreation, AUniqueCreationComesBackFromASavedGameAsItsOwnClass) {
  Saved saved;
  auto unique = Command<dsp::cmd::CreateUniqUnit>(u"Tank", 14, 3.0f, 4.0f, 0.25f);
  unique->m_bHiddenState = true;
  saved.list.push_back(std::move(unique));
  ArchiveHolder holder;
  kv::kvMemStream stream;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, saved));
  std::vector<uint8_t> bytes = stream.ToBytes();
  // Loading goes through a second stream over the saved bytes, into an empty Saved, so nothing can
  // be carried over from the first one.
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  Saved loaded;
  ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), in, loaded));
  ASSERT_EQ(loaded.list.size(), 1u);
  // The list holds base pointers, so only the cast shows that the archive kept the derived class
  // and did not bring back a plain Create.
  auto* back = dynamic_cast<dsp::cmd::CreateUniqUnit*>(loaded.list[0].get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_zLogicalID, 14);
  EXPECT_EQ(back->m_zPrototypeID, UnitIndex(u"Tank"));
  EXPECT_EQ(back->m_fPos[0], 3.0f);
  EXPECT_EQ(back->m_fPos[1], 4.0f);
  EXPECT_EQ(back->m_fRotationAngle, 0.25f);
  EXPECT_TRUE(back->m_bHiddenState);
  // Run on: it falls back to a fresh item, hidden.
  EXPECT_TRUE(back->Process(dispatcher.get()));
  EXPECT_NE(ItemOf(14), nullptr);
  // Clone hands over a raw pointer, which the caller has to own.
  std::unique_ptr<dsp::CmdBase> clone(back->Clone());
  EXPECT_EQ(typeid(*clone), typeid(dsp::cmd::CreateUniqUnit));
  // The clone has the same class but not the contents: its id is -1, not 14.
  EXPECT_EQ(static_cast<dsp::cmd::CreateUniqUnit&>(*clone).m_zLogicalID, -1);
}

}  // namespace
