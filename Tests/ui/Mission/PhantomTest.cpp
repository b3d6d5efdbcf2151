// The formation preview's phantoms, central marker and their display command, on a back end of the
// tests' own: the glide that never overshoots, where footprint, model and rings stand, the colours
// and fades, and which command deletes what, when.
#include "ui/Mission/Phantom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "logic/Orders/Layout.h"
#include "logic/Units/Prototypes.h"
#include "tests/dsp/Entities/DisplayDataFixture.h"
#include "tests/ui/Mission/PhantomFakes.h"
#include "ui/Mission/DspPhantomUpdater.h"

namespace mission {
namespace {

// Checks the preview's objects one by one, then the commands that drive them, with time and
// display both under the test's control. PhantomTest loads a small prototype set and supplies the
// clock, the fake graphics and the dispatcher; its tests call phantoms and markers directly and
// read back what the fake controllers were told. PhantomUpdaterTest adds three phantoms and runs
// commands on them, either by calling Process or through the queue and dispatcher. Ownership
// matters throughout: a command of a deleting kind takes the phantoms over, so the fixture must
// let go of them first, and the register of live controllers shows the outcome.
constexpr float kPi = std::numbers::pi_v<float>;

// Common ground of the phantom tests. World positions put the map's y on the z axis, with the
// height between them, which is why the expected translations read x, height, y.
class PhantomTest : public test::DisplayDataTest {
 protected:
  void SetUp() override {
    // The Rifleman carries one weapon with fire_range_ui 1 and one with 2, so both ring colours
    // appear; the Tank has a single weapon. The company Bare differs from Riflemen in having no
    // phantom path, for the case without a model.
    Load(R"(<root><preferences><prototypes>
      <weapons>
        <weapon name="Rifle"><min_range>0</min_range><max_range>80</max_range><fire_sector>0.5</fire_sector><fire_range_ui>1</fire_range_ui></weapon>
        <weapon name="Grenade"><min_range>10</min_range><max_range>30</max_range><fire_sector>1</fire_sector><fire_range_ui>2</fire_range_ui></weapon>
        <weapon name="Cannon"><min_range>20</min_range><max_range>300</max_range><fire_sector>0.3</fire_sector><fire_range_ui>1</fire_range_ui></weapon>
      </weapons>
      <units>
        <unit name="Rifleman"><states><state name="S0"><weapons><w><prototype>Rifle</prototype></w><w><prototype>Grenade</prototype></w></weapons></state></states></unit>
        <unit name="Tank"><states><state name="S0"><weapons><w><prototype>Cannon</prototype></w></weapons></state></states></unit>
      </units>
      <companies>
        <company name="Riflemen"><primary_unit>Rifleman</primary_unit><phantom>test/Phantoms/RiflemenEntity.lua</phantom><units_count>4</units_count></company>
        <company name="Bare"><primary_unit>Rifleman</primary_unit><units_count>4</units_count></company>
      </companies>
    </prototypes></preferences></root>)");
  }
  void TearDown() override {
    // The entities are destroyed while the display data and the fake graphics still stand.
    dispatcher.DestroyEntities();
    test::DisplayDataTest::TearDown();
  }
  static int32_t Company(const char16_t* name) { return logic::GetCompanyPrototype(name)->prototypeID; }
  // Four units in two rows of two, 3.0 apart, 6.0 deep; anchor at (x, y) facing d.
  static std::unique_ptr<logic::Shape> Rows(float x, float y, float d) {
    auto shape = std::make_unique<logic::RectangularShape>();
    shape->width = 6.0f;
    shape->space = 3.0f;
    shape->row_space = 2.0f;
    shape->setUnitCount(4, 1.0f);
    shape->setPosition(x, y, d);
    return shape;
  }
  std::unique_ptr<Phantom> Make(const logic::Shape& shape, int32_t type = Phantom::kFrontCentre, bool symbol = true,
                                const char16_t* company = u"Riflemen", int32_t companyId = 7) {
    // The three zeros are the starting reference pose, while the phantom's own position comes from
    // the shape. A later SetReference therefore turns and shifts the phantom relative to the
    // origin.
    return std::make_unique<Phantom>(0.0f, 0.0f, 0.0f, 0, type, shape, kPhantomColour, symbol, Company(company),
                                     companyId, &graphics, &dispatcher);
  }
  // The cast is unchecked: the phantom must have a symbol, and this fixture's graphics must have
  // made it.
  test::FakeSymbol& Symbol(const Phantom& p) { return *static_cast<test::FakeSymbol*>(p.symbol()); }
  test::FakeItem& Item(dsp::BaseController* c) { return *static_cast<test::FakeItem*>(c); }
  static void ExpectAt(const crvMat34& t, float x, float y, float z, const char* what) {
    EXPECT_NEAR(t.translation.x, x, 1e-4f) << what;
    EXPECT_NEAR(t.translation.y, y, 1e-4f) << what;
    EXPECT_NEAR(t.translation.z, z, 1e-4f) << what;
  }
  // The item's forward axis (+z) as a map direction.
  static float Facing(const crvMat34& t) { return std::atan2(t.z.z, t.z.x); }
  float Ground(float x, float y) { return graphics.GetHeight(x, y) + kPhantomLift; }
  // A unit entity of the dispatcher, drawn at (x, h, y).
  void AddUnit(int32_t id, int32_t companyId, const char16_t* prototype, float x, float h, float y) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->SetDispatcher(&dispatcher);
    entity->m_companyID = companyId;
    entity->m_prototypeID = UnitIndex(prototype);
    // The item is made directly and not through CreateItem, so it counts among the live
    // controllers but not in the list of items the back end made.
    auto* item = new test::FakeItem(graphics.live, "unit", 1, 0);
    crvMat34 t;
    t.translation = {x, h, y};
    item->SetTransform(&t);
    // SetItemController hands back the controller it replaces, and the caller has to delete that
    // one.
    delete entity->SetItemController(item);
    dispatcher.AddUnitEntity(std::move(entity), id);
  }

  // Members are destroyed in reverse order, so the dispatcher goes before the graphics. The
  // controllers its entities own write to the register inside the graphics when they die, so the
  // graphics must outlive them.
  test::TestClock clock;
  test::FakeGraphics graphics;
  dsp::CmdDispatcher dispatcher;
};

// ---- Phantom ----

TEST_F(PhantomTest, MoveStepGlidesAtDistanceOverRemainingOrTheMinimumAndNeverOvershoots) {
  auto shape = Rows(0.0f, 0.0f, 0.0f);
  auto phantom = Make(*shape);
  // The phantom stands on the origin, so this turn changes its direction to 0.25 and leaves its
  // position alone.
  phantom->SetReference(0.0f, 0.0f, 0.25f);
  phantom->SetTarget({100.0f, 0.0f, 0.25f});
  phantom->SetMoving(true);
  phantom->SetLastTime(0.0f);
  // 100 to go in 0.5 s: 200 per second, above the minimum.
  phantom->MoveStep(0.5f, 140.0f, 0.1f);
  // 200 per second over the 0.1 s since the last time gives 20.
  EXPECT_NEAR(phantom->current().x, 20.0f, 1e-4f);
  EXPECT_TRUE(phantom->moving());
  phantom->SetLastTime(0.1f);
  // 80 to go in 2 s would be 40 per second: the minimum holds.
  phantom->MoveStep(2.0f, 140.0f, 0.2f);
  // 140 per second over 0.1 s adds 14 to the 20 already covered.
  EXPECT_NEAR(phantom->current().x, 34.0f, 1e-4f);
  phantom->SetLastTime(0.2f);
  // Past the fade time the minimum alone drives.
  phantom->MoveStep(-0.3f, 140.0f, 0.3f);
  // With the remaining time negative, a quotient of distance and time would point backwards; the
  // minimum adds another 14 instead.
  EXPECT_NEAR(phantom->current().x, 48.0f, 1e-4f);
  EXPECT_NEAR(phantom->shape().getX(), 48.0f, 1e-4f) << "the shape's anchor follows";
  phantom->SetLastTime(0.3f);
  // A step far past the target ends exactly on it, turned to the reference angle.
  phantom->SetTarget({100.0f, 0.0f, 1.0f});
  // 4.7 s at 140 per second would cover 658, while only 52 are left.
  phantom->MoveStep(0.0f, 140.0f, 5.0f);
  // Compared exactly, because arrival has to set the target's own coordinates; a value merely
  // close to them would never count as in place.
  EXPECT_EQ(phantom->current().x, 100.0f);
  EXPECT_EQ(phantom->current().y, 0.0f);
  // The target was given direction 1.0, yet both poses end on the reference's 0.25: arrival takes
  // the angle from the reference and not from the target.
  EXPECT_FLOAT_EQ(phantom->current().direction, 0.25f);
  EXPECT_FLOAT_EQ(phantom->target().direction, 0.25f);
  EXPECT_FALSE(phantom->moving());
  EXPECT_EQ(phantom->shape().getX(), 100.0f);
  // In place and no time passed: arrived at once.
  phantom->SetMoving(true);
  phantom->MoveStep(0.5f, 140.0f, 5.0f);
  EXPECT_FALSE(phantom->moving());
  EXPECT_EQ(phantom->current().x, 100.0f);
}

TEST_F(PhantomTest, ATypeOneSymbolAndItsModelSitHalfADepthBehindTheFrontCentre) {
  const float d = kPi / 3;
  auto shape = Rows(50.0f, 60.0f, d);
  auto phantom = Make(*shape);
  ASSERT_NE(phantom->symbol(), nullptr);
  // The shape's size has its depth in x, along the facing, and its width in y, so the two are
  // swapped on the way to the symbol.
  EXPECT_FLOAT_EQ(Symbol(*phantom).width, shape->getSize().y);
  EXPECT_FLOAT_EQ(Symbol(*phantom).depth, shape->getSize().x);
  EXPECT_EQ(Symbol(*phantom).colour, kPhantomColour);
  EXPECT_EQ(phantom->model(), nullptr) << "the model comes with Show";
  phantom->Show();
  ASSERT_NE(phantom->model(), nullptr);
  EXPECT_EQ(Item(phantom->model()).model, "test/Phantoms/RiflemenEntity.lua");
  EXPECT_EQ(Item(phantom->model()).landOrientation, 1);
  EXPECT_EQ(Item(phantom->model()).marks, 1u);
  // The pointer is kept to show that a second Show leaves the first model in place.
  dsp::BaseController* model = phantom->model();
  phantom->Show();
  EXPECT_EQ(phantom->model(), model) << "one model";
  phantom->Update();
  const float half = shape->getSize().x * 0.5f;
  // Behind means against the facing: at 60 degrees the centre moves back by 0.5 of the half depth
  // in x and about 0.87 of it in y.
  const float x = 50.0f - std::cos(d) * half;
  const float y = 60.0f - std::sin(d) * half;
  ExpectAt(Symbol(*phantom).transform, x, Ground(x, y), y, "symbol");
  ExpectAt(Item(model).transform, x, Ground(x, y), y, "model");
  EXPECT_NEAR(Facing(Symbol(*phantom).transform), d, 1e-5f) << "the item's front points along the facing";
  EXPECT_NEAR(Facing(Item(model).transform), d, 1e-5f);

  // Type 0 is centred on the position; a prototype without a model path gives the symbol only.
  auto centred = Make(*shape, Phantom::kCentred, true, u"Bare");
  centred->Show();
  EXPECT_EQ(centred->model(), nullptr);
  centred->Update();
  ExpectAt(Symbol(*centred).transform, 50.0f, Ground(50.0f, 60.0f), 60.0f, "centred symbol");

  // An unknown type is logged and leaves the items where they were.
  auto odd = Make(*shape, 5);
  odd->Show();
  odd->Update();
  EXPECT_EQ(Logged(u"unknown Phantom transformation type, probably memory is corrupted"), 1u);
  // The phantom stands at (50, 60), so a transform still equal to a new matrix shows that Update
  // wrote nothing.
  EXPECT_EQ(Symbol(*odd).transform, crvMat34());
  EXPECT_EQ(Item(odd->model()).transform, crvMat34());
}

TEST_F(PhantomTest, AColourChangeKeepsTheAlphaAndFadingChangesOnlyTheAlphaByte) {
  auto shape = Rows(0.0f, 0.0f, 0.0f);
  auto phantom = Make(*shape);
  phantom->SetAlpha(0.5f);
  // 0.5 times 255 is 127.5, cut to 127, which is 0x7F in the top byte.
  EXPECT_EQ(Symbol(*phantom).colour, 0x7F00CEFFu);
  phantom->SetSymbolColour(kPhantomColourPlain);
  // Only the lower three bytes come from the new colour; the faded 0x7F stays. Otherwise a change
  // of colour during a fade would make the symbol opaque again.
  EXPECT_EQ(Symbol(*phantom).colour, 0x7FFFCEFFu);
  phantom->SetAlpha(1.0f);
  EXPECT_EQ(Symbol(*phantom).colour, 0xFFFFCEFFu);
  // Without a symbol nothing is made or coloured.
  auto bare = Make(*shape, Phantom::kFrontCentre, false);
  EXPECT_EQ(bare->symbol(), nullptr);
  bare->SetSymbolColour(0xFFFF0000u);
  bare->SetAlpha(0.2f);
  // The one symbol on record belongs to the first phantom.
  EXPECT_TRUE(graphics.symbols.size() == 1u);
}

TEST_F(PhantomTest, TransparencyOfAModelWithoutAnEngineItemFallsBackToItsOwnSetterWithTheMessage) {
  auto shape = Rows(0.0f, 0.0f, 0.0f);
  auto phantom = Make(*shape);
  phantom->SetSymbolAlpha(0.5f);
  EXPECT_EQ(Logged(u"Phantom::SetSymbolAlpha"), 0u) << "no model, nothing to fade";
  phantom->Show();
  // The fake model is a unit controller but no engine controller, so the cast fails and the
  // fallback runs after its message.
  phantom->SetSymbolAlpha(0.5f);
  EXPECT_EQ(Logged(u"Phantom::SetSymbolAlpha - can't transform dsp::UnitController * to dsp::CrvBaseController*"), 1u);
  EXPECT_FLOAT_EQ(Item(phantom->model()).transparency, 0.5f);

  CentralMarker marker(&graphics);
  EXPECT_EQ(marker.controller(), nullptr) << "hidden until made";
  // Without an item the alpha is only stored, so no cast is tried and nothing is logged yet.
  marker.SetAlpha(0.25f);
  EXPECT_EQ(Logged(u"CentralMarker::SetAlpha"), 0u);
  marker.SetPosition(30.0f, 40.0f, kPi / 4);
  EXPECT_EQ(marker.controller(), nullptr) << "placing alone keeps it hidden";
  EXPECT_FLOAT_EQ(marker.x(), 30.0f);
  marker.Create();
  // Create was called after the earlier placing, so the position is given again; the checks on the
  // item follow this second call.
  marker.SetPosition(30.0f, 40.0f, kPi / 4);
  ASSERT_NE(marker.controller(), nullptr);
  test::FakeItem& item = Item(marker.controller());
  EXPECT_EQ(item.model, "Data\\Models\\Models_Rus\\W_Experiment\\pointer1\\pointer1Entity.lua");
  EXPECT_EQ(item.landOrientation, 2);
  EXPECT_EQ(item.marks, 10u);
  EXPECT_FLOAT_EQ(item.transparency, 0.25f) << "the stored alpha comes with the item";
  // This one message comes from applying the stored 0.25 when the item was made.
  EXPECT_EQ(Logged(u"CentralMarker::SetAlpha - can't transform dsp::BaseController* to dsp::CrvBaseController*"), 1u);
  ExpectAt(item.transform, 30.0f, Ground(30.0f, 40.0f), 40.0f, "marker");
  // Turned half a turn from the facing: its -z points along it.
  EXPECT_NEAR(Facing(item.transform), kPi / 4 - kPi, 1e-5f);
  marker.Create();
  marker.SetPosition(10.0f, 10.0f, 3.0f);
  // The other item is the phantom's model from the first half of the test.
  EXPECT_EQ(graphics.items.size(), 2u) << "one item, made once";
  // atan2 gives angles within half a turn either side of zero, so the expected 3.0 plus pi, about
  // 6.14, is read back as about -0.14. The remainder takes out the whole turn between them.
  EXPECT_NEAR(std::remainder(Facing(item.transform) - (3.0f + kPi), 2 * kPi), 0.0f, 1e-5f);
}

TEST_F(PhantomTest, SetReferenceCarriesThePoseRigidlyAndTurnsBothDirections) {
  auto shape = Rows(10.0f, 0.0f, 0.0f);
  auto phantom = Make(*shape);
  phantom->SetReference(5.0f, 5.0f, kPi / 2);
  // The phantom lies 10 along x from the old reference. A quarter turn makes that 10 along y, and
  // the new reference at (5, 5) carries it to (5, 15).
  EXPECT_NEAR(phantom->current().x, 5.0f, 1e-4f);
  EXPECT_NEAR(phantom->current().y, 15.0f, 1e-4f);
  EXPECT_FLOAT_EQ(phantom->current().direction, kPi / 2);
  EXPECT_FLOAT_EQ(phantom->target().direction, kPi / 2);
  EXPECT_NEAR(phantom->shape().getY(), 15.0f, 1e-4f);
  // Angles a whole turn apart turn nothing.
  phantom->SetReference(5.0f, 5.0f, kPi / 2 - 2 * kPi);
  EXPECT_NEAR(phantom->current().x, 5.0f, 1e-3f);
  EXPECT_NEAR(phantom->current().y, 15.0f, 1e-3f);
}

TEST_F(PhantomTest, ShapeRingsStandOnTheUnitPlacesAndFollowTheShape) {
  auto shape = Rows(20.0f, 30.0f, 0.0f);
  auto phantom = Make(*shape);
  phantom->AddFireRanges(Phantom::kShapeFireRanges, 0xFF112233u, 0xFF445566u);
  // One carrier for each of the shape's four units, keyed by its slot.
  ASSERT_EQ(phantom->fireRangeCarriers().size(), 4u);
  for (const auto& [slot, carrier] : phantom->fireRangeCarriers()) {
    test::FakeItem& ring = Item(carrier->GetItemController());
    EXPECT_EQ(ring.model, "Data\\Dummy\\EmptyModel\\EmptyModel.lua");
    EXPECT_EQ(carrier->m_companyID, 7);
    EXPECT_EQ(carrier->m_prototypeID, UnitIndex(u"Rifleman"));
    // The fake keys rings by colour, so two entries also mean that the two weapons' colours
    // differ.
    ASSERT_EQ(ring.rings.size(), 2u) << slot;
    // Element 1 is the maximum range: the Rifle's 80 goes with the primary colour and the
    // Grenade's 30 with the secondary.
    EXPECT_EQ(std::get<1>(ring.rings.at(0xFE102332u)), 80.0f) << "primary colour XOR 0x01010101";
    EXPECT_EQ(std::get<1>(ring.rings.at(0xFE455467u)), 30.0f) << "secondary colour XOR 0x01010101";
  }
  for (float turn : {0.0f, kPi / 2}) {
    phantom->SetReference(0.0f, 0.0f, turn);
    // The new reference moves the shape at once; the ring items are placed by Update, so it has to
    // run before their transforms are read.
    phantom->Update();
    for (const auto& [slot, carrier] : phantom->fireRangeCarriers()) {
      const logic::Position unit = phantom->shape().getUnitPosition(slot);
      ExpectAt(Item(carrier->GetItemController()).transform, unit.x, Ground(unit.x, unit.y), unit.y, "ring");
    }
  }
  // Asking again replaces the rings; mode 0 removes them.
  std::vector<uint64_t> first;
  // The serials are noted before the next call, which deletes the controllers they are read from.
  for (const auto& entry : phantom->fireRangeCarriers())
    first.push_back(test::FakeGraphics::SerialOf(entry.second->GetItemController()));
  phantom->AddFireRanges(Phantom::kShapeFireRanges, 0xFF112233u, 0xFF445566u);
  for (uint64_t serial : first) EXPECT_FALSE(graphics.Alive(serial)) << serial;
  phantom->AddFireRanges(Phantom::kNoFireRanges, 0, 0);
  EXPECT_TRUE(phantom->fireRangeCarriers().empty());
  EXPECT_EQ(phantom->fireRangeMode(), Phantom::kNoFireRanges);
}

TEST_F(PhantomTest, UnitRingsStandAtTheUnitsDrawnPlacesAndVanishWithTheirUnits) {
  // The height 1.5 is deliberately not that of the ground, which is 5 at (10, 20), so the check
  // below can tell which of the two the ring follows.
  AddUnit(3, 7, u"Rifleman", 10.0f, 1.5f, 20.0f);
  AddUnit(4, 8, u"Rifleman", 11.0f, 1.5f, 21.0f);  // another company
  AddUnit(9, 7, u"Tank", 30.0f, 4.0f, 40.0f);
  auto shape = Rows(0.0f, 0.0f, 0.0f);
  auto phantom = Make(*shape);
  phantom->AddFireRanges(Phantom::kUnitFireRanges, 0xFF112233u, 0xFF445566u);
  // Units 3 and 9 belong to the phantom's company 7; unit 4 is in company 8 and gets no ring. Here
  // the carriers are keyed by unit id and not by slot.
  ASSERT_EQ(phantom->fireRangeCarriers().size(), 2u);
  EXPECT_EQ(phantom->fireRangeCarriers().count(3), 1u);
  EXPECT_EQ(phantom->fireRangeCarriers().count(9), 1u);
  dsp::BaseController* tankRing = phantom->fireRangeCarriers().at(9)->GetItemController();
  // Read while the ring still exists, since Update deletes it further down.
  const uint64_t tankRingSerial = test::FakeGraphics::SerialOf(tankRing);
  // The phantom's company has Riflemen with two weapons, so a single ring shows that the weapons
  // come from the unit itself.
  EXPECT_EQ(Item(tankRing).rings.size(), 1u) << "the tank's own prototype: one ring";
  phantom->Update();
  // The ring stands 2.0 above the unit's drawn height: 1.5 gives 3.5, and for the tank 4.0 gives
  // 6.0.
  ExpectAt(Item(phantom->fireRangeCarriers().at(3)->GetItemController()).transform, 10.0f, 3.5f, 20.0f, "unit 3");
  ExpectAt(Item(tankRing).transform, 30.0f, 6.0f, 40.0f, "unit 9");
  dispatcher.DestroyUnitEntity(9);
  // The carrier of the destroyed unit is dropped by this Update, which looks the units up again.
  phantom->Update();
  EXPECT_EQ(phantom->fireRangeCarriers().size(), 1u);
  EXPECT_FALSE(graphics.Alive(tankRingSerial)) << "the ring of a unit gone is deleted";
  // An unknown mode is logged and changes nothing.
  phantom->AddFireRanges(3, 0, 0);
  EXPECT_EQ(Logged(u"Phantom::AddFireRanges - unknown fire range mode"), 1u);
  EXPECT_EQ(phantom->fireRangeMode(), Phantom::kUnitFireRanges);
  EXPECT_EQ(phantom->fireRangeCarriers().size(), 1u);
}

TEST_F(PhantomTest, DestructionGivesBackSymbolModelAndRings) {
  auto shape = Rows(0.0f, 0.0f, 0.0f);
  auto phantom = Make(*shape);
  phantom->Show();
  phantom->AddFireRanges(Phantom::kShapeFireRanges, 1, 2);
  // One symbol, one model and four ring items.
  EXPECT_EQ(graphics.live.alive.size(), 6u);
  phantom.reset();
  EXPECT_TRUE(graphics.live.alive.empty());
}

// ---- DspPhantomUpdater ----

class PhantomUpdaterTest : public PhantomTest {
 protected:
  // Phantoms of companies 2, 5 and 9 (made in another order) on a line at y = 0.
  void MakeThree() {
    // The ids are deliberately out of order, so that a command that kept the order of making would
    // be noticed.
    for (int32_t id : {9, 2, 5}) {
      auto shape = Rows(10.0f * static_cast<float>(id), 0.0f, 0.0f);
      // Two maps hold the same phantoms: this one owns them, and the other has the plain pointers
      // that the commands take.
      owned[id] = Make(*shape, Phantom::kFrontCentre, true, u"Riflemen", id);
      phantoms[id] = owned[id].get();
    }
  }
  // The layout that puts them dy further, facing +y.
  logic::Layout Moved(float dy) {
    logic::Layout layout;
    // Each target keeps its phantom's present x, so the glide runs along y alone. The phantoms are
    // read here, so they must still be alive when a layout is made.
    for (const auto& [id, phantom] : phantoms) layout.setShape(id, Rows(phantom->current().x, dy, kPi / 2));
    layout.transform(0.0f, 0.0f, kPi / 2, false);
    return layout;
  }
  // The phantoms go to a command of a deleting kind.
  void HandOver() {
    // Releases without deleting. The plain pointers in the other map stay usable until the command
    // deletes the phantoms; without this step they would be deleted twice.
    for (auto& entry : owned) entry.second.release();
  }
  // Runs the command once a frame (1/50 s) until it is finished; the frames it took.
  int RunToEnd(DspPhantomUpdater& command, int limit = 500) {
    // 500 frames are 10 s of test time, well beyond the longest fade. A command that never
    // finishes gives -1, which the range checks on the result reject.
    for (int frame = 1; frame <= limit; ++frame) {
      clock.Advance(0.02);
      if (command.Process(nullptr)) return frame;
    }
    return -1;
  }

  std::map<int32_t, std::unique_ptr<Phantom>> owned;
  std::map<int32_t, Phantom*> phantoms;
};

TEST_F(PhantomUpdaterTest, AnUpdateWhosePhantomsAreInPlaceFinishesOnItsFirstRunAndFollowsCompanyIds) {
  MakeThree();
  logic::Layout layout;
  // Clones of the phantoms' own shapes make every target equal to the present pose.
  for (const auto& [id, phantom] : phantoms) layout.setShape(id, phantom->shape().clone());
  DspPhantomUpdater command(layout, phantoms, DspPhantomUpdater::kUpdate, nullptr, false);
  ASSERT_EQ(command.phantoms().size(), 3u);
  std::vector<int32_t> ids;
  for (const Phantom* p : command.phantoms()) ids.push_back(p->companyId());
  EXPECT_EQ(ids, (std::vector<int32_t>{2, 5, 9}));
  // The constructor already marks the phantoms as moving, before the command has run.
  for (const auto& entry : phantoms) EXPECT_TRUE(entry.second->moving());
  clock.Advance(0.02);
  EXPECT_TRUE(command.Process(nullptr));
  for (const auto& entry : phantoms) EXPECT_FALSE(entry.second->moving());
  // Three symbols; Show was never called, so there are no models.
  EXPECT_EQ(graphics.live.alive.size(), 3u) << "an update deletes nothing";
}

TEST_F(PhantomUpdaterTest, AnUpdateGlidesToTheTargetsAndASecondOneEndsTheFirstAtItsNextRun) {
  MakeThree();
  logic::Layout far = Moved(100.0f);
  DspPhantomUpdater first(far, phantoms, DspPhantomUpdater::kUpdate, nullptr, false);
  clock.Advance(0.02);
  // 100 to go in 0.5 s is 200 per second, so this frame covers about 4 and the command has to go
  // on.
  EXPECT_FALSE(first.Process(nullptr));
  EXPECT_TRUE(first.IsNewest());
  logic::Layout farther = Moved(300.0f);
  DspPhantomUpdater second(farther, phantoms, DspPhantomUpdater::kUpdate, nullptr, false);
  // Being newest is decided when a command is made and not when it runs.
  EXPECT_FALSE(first.IsNewest());
  clock.Advance(0.02);
  // True means finished: an older update gives up instead of pulling the phantoms back to its own
  // targets.
  EXPECT_TRUE(first.Process(nullptr)) << "superseded";
  const int frames = RunToEnd(second);
  // 300 to go at 600/s for the first 0.5 s, then 140/s.
  EXPECT_GT(frames, 20);
  EXPECT_LT(frames, 30);
  for (const auto& [id, phantom] : phantoms) {
    EXPECT_EQ(phantom->current().y, 300.0f) << id;
    EXPECT_FLOAT_EQ(phantom->current().direction, kPi / 2);
    const float x = phantom->current().x;
    const float y = 300.0f - phantom->depth() * 0.5f;
    ExpectAt(Symbol(*phantom).transform, x, Ground(x, y), y, "the footprint half a depth behind its target");
  }
}

TEST_F(PhantomUpdaterTest, TheCancelTintTurnsSymbolsRedAtOnceAndFadesOverOneSecond) {
  MakeThree();
  // Models and rings are added so that their removal can be seen: the live controllers go from 19,
  // six for each phantom and the marker's item, down to the 4 counted below.
  for (const auto& entry : phantoms) {
    entry.second->Show();
    entry.second->AddFireRanges(Phantom::kShapeFireRanges, 1, 2);
  }
  auto* marker = new CentralMarker(&graphics);
  marker->Create();
  marker->SetPosition(50.0f, 0.0f, 0.0f);
  const dsp::BaseController* markerItem = marker->controller();
  // From here the command owns the phantoms, so the fixture gives them up before making it.
  HandOver();
  logic::Layout layout = Moved(0.0f);
  auto command = std::make_unique<DspPhantomUpdater>(layout, phantoms, DspPhantomUpdater::kDisappear, marker, true);
  // Process has not run yet, so the red colour and the loss of models and rings are the
  // constructor's work.
  for (const auto& entry : phantoms) {
    EXPECT_EQ(Symbol(*entry.second).colour, 0xFFFF0000u);
    EXPECT_EQ(entry.second->model(), nullptr);
    EXPECT_TRUE(entry.second->fireRangeCarriers().empty());
  }
  EXPECT_EQ(graphics.live.alive.size(), 4u) << "three footprints and the marker are left";
  float seconds = 0.0f;
  // 25 frames of 0.02 s are half of the one-second fade, so the alpha byte should be near 127.
  for (int frame = 0; frame < 25; ++frame) {
    clock.Advance(0.02);
    seconds += 0.02f;
    ASSERT_FALSE(command->Process(nullptr)) << frame;
  }
  const uint32_t half = Symbol(*phantoms.at(2)).colour;
  EXPECT_NEAR(static_cast<int>(half >> 24), 127, 3) << std::hex << half;
  EXPECT_EQ(half & 0xFFFFFFu, 0xFF0000u);
  // The marker gets the same alpha as the phantoms, so the two fade in step. The const is cast
  // away only because the helper takes a plain pointer.
  EXPECT_FLOAT_EQ(Item(const_cast<dsp::BaseController*>(markerItem)).transparency, phantoms.at(2)->alpha());
  // Phantoms and marker are deleted by the end of this run, so the pointers to them must not be
  // used after it.
  const int rest = RunToEnd(*command);
  EXPECT_NEAR((25 + rest) * 0.02, 1.0, 0.03);
  EXPECT_TRUE(graphics.live.alive.empty()) << "phantoms and marker deleted";
}

TEST_F(PhantomUpdaterTest, APlainDisappearFadesOverHalfASecondKeepingTheColours) {
  MakeThree();
  HandOver();
  logic::Layout layout = Moved(0.0f);
  DspPhantomUpdater command(layout, phantoms, DspPhantomUpdater::kDisappear, nullptr, false);
  // Ten frames are 0.2 s, inside the half second, so the fade has begun but not ended.
  for (int frame = 0; frame < 10; ++frame) {
    clock.Advance(0.02);
    ASSERT_FALSE(command.Process(nullptr));
  }
  // Without the cancel tint the symbol keeps its preview colour, and only the top byte falls.
  EXPECT_EQ(Symbol(*phantoms.at(5)).colour & 0xFFFFFFu, 0x00CEFFu);
  EXPECT_LT(Symbol(*phantoms.at(5)).colour >> 24, 0xFFu);
  const int rest = RunToEnd(command);
  // The margin of 0.03 s is one and a half frames, for the frame on which the end is noticed.
  EXPECT_NEAR((10 + rest) * 0.02, 0.5, 0.03);
  EXPECT_TRUE(graphics.live.alive.empty());
}

TEST_F(PhantomUpdaterTest, ARemoveDeletesPhantomsAndMarkerOnItsFirstRunWithoutFading) {
  MakeThree();
  auto* marker = new CentralMarker(&graphics);
  marker->Create();
  marker->SetPosition(0.0f, 0.0f, 0.0f);
  HandOver();
  logic::Layout layout = Moved(50.0f);
  DspPhantomUpdater command(layout, phantoms, DspPhantomUpdater::kRemove, marker, false);
  // Making the command neither tints nor fades; the phantoms are still whole until it runs.
  for (const auto& entry : phantoms) EXPECT_EQ(Symbol(*entry.second).colour, kPhantomColour);
  // The clock is not advanced, so the deletion does not wait for time to pass.
  EXPECT_TRUE(command.Process(nullptr));
  EXPECT_TRUE(graphics.live.alive.empty());
  // The command outlives its phantoms here, so its list must not keep pointers to them.
  EXPECT_TRUE(command.phantoms().empty());
}

TEST_F(PhantomUpdaterTest, CommandsThroughTheDispatcherNeverTouchAPhantomAfterItsDeletion) {
  // Under the sanitizers a phantom stepped after its deletion fails the run.
  MakeThree();
  dsp::CmdQueue* queue = dsp::CmdQueue::getInstance();
  // The command is made with new and never deleted here: the queue takes it, and the dispatcher's
  // Update fetches and runs it.
  queue->PushLocked(new DspPhantomUpdater(Moved(200.0f), phantoms, DspPhantomUpdater::kUpdate, nullptr, false));
  clock.Advance(0.02);
  dispatcher.Update();
  queue->PushLocked(new DspPhantomUpdater(Moved(400.0f), phantoms, DspPhantomUpdater::kUpdate, nullptr, false));
  // Both updates only borrow the phantoms, so the handover can wait until just before the command
  // that deletes them.
  HandOver();
  // In the same frame: the older update steps first and ends, the newest fades and deletes.
  queue->PushLocked(new DspPhantomUpdater(Moved(400.0f), phantoms, DspPhantomUpdater::kDisappear, nullptr, true));
  // 80 frames are 1.6 s, enough for the one-second cancel fade to end and for both updates to drop
  // out.
  for (int frame = 0; frame < 80; ++frame) {
    clock.Advance(0.02);
    dispatcher.Update();
  }
  EXPECT_TRUE(graphics.live.alive.empty());
  EXPECT_TRUE(dispatcher.HasNoPendingCommands());

  // A fade the display drops unfinished (a battle's end) still deletes what it owned.
  phantoms.clear();
  owned.clear();
  MakeThree();
  HandOver();
  {
    // A dispatcher of its own, so that the end of this block destroys it with the command still
    // pending.
    dsp::CmdDispatcher display;
    queue->PushLocked(new DspPhantomUpdater(Moved(10.0f), phantoms, DspPhantomUpdater::kDisappear, nullptr, false));
    clock.Advance(0.02);
    display.Update();
    // One frame of the half-second fade has run, so the command is still pending when the
    // dispatcher goes; the phantoms are then deleted along with it.
    EXPECT_FALSE(display.HasNoPendingCommands());
  }
  EXPECT_TRUE(graphics.live.alive.empty());
}

TEST_F(PhantomUpdaterTest, TheCommandHasNoSavedFormAndItsCloneIsAnEmptyUpdate) {
  MakeThree();
  DspPhantomUpdater command(Moved(10.0f), phantoms, DspPhantomUpdater::kUpdate, nullptr, false);
  EXPECT_FALSE(dsp::HasSavedForm(command)) << "a saved display state leaves it out";
  // Clone returns an object the caller owns.
  std::unique_ptr<dsp::CmdBase> clone(command.Clone());
  auto* copy = dynamic_cast<DspPhantomUpdater*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->kind(), DspPhantomUpdater::kUpdate);
  // A copy that shared the phantoms would be a second command moving them, with no say in when
  // they are deleted.
  EXPECT_TRUE(copy->phantoms().empty());
  EXPECT_TRUE(command.IsNewest()) << "a clone does not become the newest";
  clock.Advance(0.02);
  // With no phantoms to move, the copy finishes on its first run.
  EXPECT_TRUE(copy->Process(nullptr));
}

}  // namespace
}  // namespace mission
