// The formation preview's move and rotate processors on a back end of the tests' own (the ground
// pick maps a screen pixel to half a world unit), a HUD stand-in with a minimap on the right of the
// screen and the mapper's calls recorded: levels from the drag length, facings, the reveal, the
// central marker, fire-range rings at rest, deselection, and what the display queue receives when
// the preview goes.
#include "ui/Mission/UILayoutProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Display/DisplayServices.h"
#include "logic/Orders/Layout.h"
#include "logic/Units/Prototypes.h"
#include "tests/dsp/Entities/DisplayDataFixture.h"
#include "tests/ui/Mission/PhantomFakes.h"
#include "ui/Mission/DspPhantomUpdater.h"
#include "ui/Mission/LayoutMapper.h"
#include "ui/Mission/Phantom.h"

namespace mission {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegree = kPi / 180.0f;

// Screen (x, y) lies over world (x / 2, y / 2); the pick answers that point on the ground.
class PickGraphics : public test::FakeGraphics {
 public:
  // The ground plane lies in the vector's x and z, with the height 0. The pick never fails: a
  // pixel left of or above the screen gives a negative world point, so the tests reach "outside
  // the world" with negative pixels.
  crvVec3* GetPickedLocation(crvVec3* out, int32_t x, int32_t y) override {
    *out = {float(x) * 0.5f, 0.0f, float(y) * 0.5f};
    return out;
  }
  // The inverse of the pick, with a fixed depth of 0.5: pixel (400, 400) picks world (200, 200),
  // which comes back as pixel (400, 400). If one of the two scales changes, the other has to
  // follow.
  crvVec3* GetScreenPosition(crvVec3* out, float x, float /*y*/, float z) override {
    *out = {x * 2.0f, z * 2.0f, 0.5f};
    return out;
  }
};

// The minimap covers screen x from 1000 on; its world point is (y, x - 1000) of the screen point.
class FakeHud : public PreviewHud {
 public:
  int32_t GetCombatantId() const override { return 0; }
  bool IsFireRangesVisible() const override { return fireRanges; }
  bool IsMinimapPoint(int32_t x, int32_t /*y*/) const override { return x >= 1000; }
  // On the minimap the axes swap: screen (1100, 100) is world (100, 100), and moving down the
  // screen raises the world x. Left of 1000 the answer agrees with PickGraphics.
  crvVec3 ScreenToWorld(int32_t x, int32_t y) const override {
    if (x >= 1000) return {float(y), 0.0f, float(x - 1000)};
    return {float(x) * 0.5f, 0.0f, float(y) * 0.5f};
  }
  float GetMinimapRotation() const override { return rotation; }
  // Keeps the bare address. The tests only compare it with the processor's own layout or with null
  // and never read through it.
  void SetMinimapLayoutVisualizer(const logic::Layout* layout) override { minimapPreview = layout; }

  bool fireRanges = true;
  float rotation = 0.0f;
  const logic::Layout* minimapPreview = nullptr;
};

// A square world from 0 up to but not including 1024 on both axes, playable everywhere and without
// start points, so that the only places a mapper can refuse are those outside the square.
class OpenGround : public MapperHud {
 public:
  // Inside the square there is a single cell, 0, and outside it the answer is -1. Zero itself
  // counts as inside.
  int32_t battleGridCell(float x, float y) const override { return (x < 0 || y < 0 || x >= 1024 || y >= 1024) ? -1 : 0; }
  bool isInPlayableZone(float, float) const override { return true; }
  std::optional<std::pair<float, float>> startPoint(int32_t, bool) const override { return std::nullopt; }
};

// The real mapper, with every Map call's level and facing kept.
class RecordingMapper : public LayoutMapper {
 public:
  // The callback answers 1 for whatever id it is asked about, so no test depends on a company's
  // own figure.
  explicit RecordingMapper(const MapperHud& hud) : LayoutMapper(hud, [](int32_t) { return 1; }) {}
  // Records first and then forwards to the real mapping, so the layout is changed as usual and the
  // phantoms have real places to go to.
  int32_t Map(logic::Layout& layout, int32_t level, float x, float y, float facing, bool firstPlacement,
              int32_t variantCount, bool shiftHeld) override {
    calls.push_back({level, facing, firstPlacement, shiftHeld});
    return LayoutMapper::Map(layout, level, x, y, facing, firstPlacement, variantCount, shiftHeld);
  }
  struct Call {
    int32_t level;
    float facing;
    bool firstPlacement;
    bool shift;
  };
  std::vector<Call> calls;
};

// The input flag of a held button. A DragTo with 0 is a hover, which moves the anchor along; with
// this bit set the anchor stays and the distance from it is the drag.
constexpr int32_t kHeld = 0x1;

// Tests build a layout with Line, hand it to a processor through Make, drive it with DragTo and
// the clock, and read the results from the phantoms, the recorded mapper calls or the command
// queue. Processors are locals of the test body, so they end, and queue their last commands,
// before TearDown runs.
class LayoutProcessorTest : public test::DisplayDataTest {
 protected:
  void SetUp() override {
    Load(R"(<root><preferences><prototypes>
      <weapons>
        <weapon name="Rifle"><min_range>0</min_range><max_range>80</max_range><fire_sector>0.5</fire_sector><fire_range_ui>1</fire_range_ui></weapon>
      </weapons>
      <units>
        <unit name="Rifleman"><states><state name="S0"><weapons><w><prototype>Rifle</prototype></w></weapons></state></states></unit>
      </units>
      <companies>
        <company name="Riflemen"><primary_unit>Rifleman</primary_unit><phantom>test/Phantoms/RiflemenEntity.lua</phantom><units_count>4</units_count></company>
      </companies>
    </prototypes></preferences></root>)");
    // The queue is one instance for the whole process. Commands left in it by an earlier test
    // would be counted by Queued here.
    dsp::CmdQueue::getInstance()->Clear();
  }
  // The commands queued by the ending previews are freed first, while the graphics and the
  // dispatcher still exist; then the entities go, and the base fixture comes last.
  void TearDown() override {
    DrainQueue();
    dispatcher.DestroyEntities();
    test::DisplayDataTest::TearDown();
  }
  // Companies 1 ... count, 8 x 8, side by side 12 apart around (100, 100), each facing `facing`
  // (or the listed facings).
  static logic::Layout Line(int32_t count, float facing = kPi / 2, std::vector<float> facings = {}) {
    logic::Layout layout;
    for (int32_t i = 0; i < count; ++i) {
      auto shape = std::make_unique<logic::Shape>();
      shape->setUnitCount(1, 3.5f);
      // A list of facings must hold at least count entries, as it is indexed by company. It
      // changes only the companies; the layout's own angle below still comes from facing.
      const float d = facings.empty() ? facing : facings[size_t(i)];
      // The first company lands on x 100, the second on 112 and the third on 124, all at y 100.
      // The rotate test counts on the 112.
      shape->setPosition(100.0f + 12.0f * float(i), 100.0f, d);
      // Company ids start at 1, so id 1 is the shape of index 0.
      layout.setShape(i + 1, std::move(shape));
    }
    layout.transform(100.0f, 100.0f, facing, false);
    return layout;
  }
  // Builds a processor of the wanted type and runs Init on it, but leaves Show to the test. The
  // rotate tests pass false for withMapper, since that preview turns the layout without a mapper.
  template <class Processor>
  std::unique_ptr<Processor> Make(const logic::Layout& layout, bool withMapper = true) {
    auto processor = std::make_unique<Processor>(&hud, &graphics, &dispatcher);
    const int32_t riflemen = logic::GetCompanyPrototype(u"Riflemen")->prototypeID;
    // All companies share the one prototype of the loaded data, whose phantom path is what
    // ModelsMade looks for.
    for (int32_t id : layout.getCompanyIds()) processor->CompanyPrototypes()[id] = riflemen;
    std::unique_ptr<LayoutMapper> mapper;
    if (withMapper) {
      auto recording = std::make_unique<RecordingMapper>(ground);
      // A borrowed pointer, taken before the ownership moves into Init. It is good only while the
      // processor that took the mapper lives, and the next Make with a mapper replaces it.
      this->mapper = recording.get();
      mapper = std::move(recording);
    }
    processor->Init(layout, std::move(mapper));
    return processor;
  }
  // The queued commands, taken from the queue (the test owns them until DrainQueue).
  std::vector<DspPhantomUpdater*> Queued() {
    // Commands taken by earlier calls stay in taken, so their pointers remain good. The count
    // before this call marks where the new ones begin, and only those are returned.
    const size_t before = taken.size();
    uint32_t count = 0;
    for (dsp::CmdBase* c = dsp::CmdQueue::getInstance()->TakeAll(count); c != nullptr;) {
      // The successor is read before the link is cut. Each command then stands alone under its own
      // unique_ptr, with no link to a neighbour that may be freed before it.
      dsp::CmdBase* next = c->m_pNext;
      c->m_pNext = nullptr;
      taken.emplace_back(c);
      c = next;
    }
    std::vector<DspPhantomUpdater*> out;
    for (size_t i = before; i < taken.size(); ++i) {
      // Commands of other types are owned and freed as well, but not reported, so the sizes the
      // tests check count phantom updaters alone.
      if (auto* u = dynamic_cast<DspPhantomUpdater*>(taken[i].get())) out.push_back(u);
    }
    return out;
  }
  // Frees what Queued has handed out so far. Pointers to those commands, and to phantoms that only
  // they keep, must not be used afterwards.
  void DrainQueue() {
    Queued();
    taken.clear();
  }
  // Models made for the company prototype's phantom path (shown phantoms).
  size_t ModelsMade() const {
    size_t n = 0;
    // Matching on the model path leaves out items made for anything else, such as a marker with
    // another model.
    for (const test::FakeItem* item : graphics.items) n += item->model == "test/Phantoms/RiflemenEntity.lua" ? 1 : 0;
    return n;
  }

  test::TestClock clock;
  PickGraphics graphics;
  dsp::CmdDispatcher dispatcher;
  FakeHud hud;
  OpenGround ground;
  RecordingMapper* mapper = nullptr;
  // Declared last and therefore destroyed first, so a command still held here is freed before the
  // graphics, dispatcher and HUD above it.
  std::vector<std::unique_ptr<dsp::CmdBase>> taken;
};

// ---- Levels and facings ----

TEST_F(LayoutProcessorTest, TheLevelFollowsTheFilteredDragLengthBeyondTheMargin) {
  // A 600-pixel screen side: the margin is 30 pixels.
  struct Case {
    float length;
    int32_t level;
  };
  // The listed lengths sit on or just past the boundaries, and a boundary itself belongs to the
  // lower level. The gaps from the margin on are 52.5, 43.75, 39.375 and 37.1875, which is 35
  // times 1.5, 1.25, 1.125 and 1.0625: the part above 35 halves with each level.
  const Case cases[] = {{0.0f, 0}, {30.0f, 0}, {82.5f, 0}, {82.6f, 1}, {126.25f, 1}, {126.3f, 2},
                        {165.625f, 2}, {165.7f, 3}, {202.8125f, 3}, {203.0f, 4}};
  for (const Case& c : cases) {
    // A new processor for each case, because LevelFor remembers its filtered length. With a shared
    // one, 126.3 after 126.25 would be a change of only 0.05, be held at 126.25 and answer 1
    // instead of 2.
    UILayoutMoveProcessor processor(nullptr, &graphics, &dispatcher);
    EXPECT_EQ(processor.LevelFor(c.length, 600.0f), c.level) << c.length;
  }
  UILayoutMoveProcessor processor(nullptr, &graphics, &dispatcher);
  EXPECT_EQ(processor.LevelFor(82.6f, 600.0f), 1);
  EXPECT_EQ(processor.LevelFor(71.0f, 600.0f), 1) << "11.6 pixels shorter: the filtered length holds";
  EXPECT_FLOAT_EQ(processor.filteredDragLength(), 82.6f);
  // The comparison is with the held 82.6 and not with the last raw length. From 71.0 to 94.2 is a
  // jump of 23.2, yet the level stays since 94.2 is only 11.6 from 82.6.
  EXPECT_EQ(processor.LevelFor(94.2f, 600.0f), 1) << "11.6 pixels longer: still held";
  EXPECT_EQ(processor.LevelFor(70.0f, 600.0f), 0) << "12.6 pixels shorter: followed";
  EXPECT_FLOAT_EQ(processor.filteredDragLength(), 70.0f);

  // The limit of the filter itself. A length of 94.17 would be level 1 on a new processor, as it
  // is past 82.5; here only the filter keeps it at 0, and slightly more than 11.666667 lets it
  // through.
  UILayoutMoveProcessor edge(nullptr, &graphics, &dispatcher);
  EXPECT_EQ(edge.LevelFor(82.5f, 600.0f), 0);
  EXPECT_EQ(edge.LevelFor(82.5f + 11.666667f, 600.0f), 0) << "a change of 11.666667 keeps the level";
  EXPECT_EQ(edge.LevelFor(82.5f + 11.7f, 600.0f), 1);
}

TEST_F(LayoutProcessorTest, TheFirstFacingIsTheMeanDirectionAndShortDragsKeepTheLastOne) {
  // 179 and -179 degrees: the mean is the half turn, not 0.
  auto processor = Make<UILayoutMoveProcessor>(Line(2, 179.0f * kDegree, {179.0f * kDegree, -179.0f * kDegree}));
  // The half turn may come out as plus or minus pi, which are the same direction, so the sign is
  // dropped before comparing.
  EXPECT_NEAR(std::fabs(processor->lastFacing()), kPi, 1e-4f);

  processor->Show();
  processor->DragTo({400, 400}, 0);  // hover: the anchor follows the cursor
  EXPECT_FLOAT_EQ(processor->anchorGroundX(), 200.0f);
  // Pressing on the spot where the cursor hovered fixes the anchor at world (200, 200). The drags
  // that follow are measured from there.
  processor->DragTo({400, 400}, kHeld);
  processor->DragTo({406, 400}, kHeld);  // 6 pixels
  ASSERT_FALSE(mapper->calls.empty());
  EXPECT_NEAR(std::fabs(mapper->calls.back().facing), kPi, 1e-4f) << "shorter than 10 pixels";
  // From the anchor this is (0, 20) in world units, and atan2(20, 0) is pi / 2. The extra bit 0x20
  // has to reach the mapper as the shift argument.
  processor->DragTo({400, 440}, kHeld | 0x20);  // 40 pixels down the screen: world +y
  EXPECT_NEAR(mapper->calls.back().facing, kPi / 2, 1e-4f);
  EXPECT_TRUE(mapper->calls.back().shift);
  // 3 pixels each way is about 4.2 pixels in all, too short to give a direction. What is kept is
  // the pi / 2 of the previous drag, not the layout's first facing.
  processor->DragTo({403, 403}, kHeld);  // back within 10 pixels of the anchor
  EXPECT_NEAR(mapper->calls.back().facing, kPi / 2, 1e-4f) << "the last facing is kept";
  EXPECT_FLOAT_EQ(processor->anchorGroundX(), 200.0f) << "a held button keeps the anchor";
}

TEST_F(LayoutProcessorTest, AMinimapDragTakesItsFacingFromTheMapWithTheRotationAndNeverRaisesTheLevel) {
  // A quarter turn of the map, so that a facing computed without the rotation would come out as 0
  // in the first drag below and fail.
  hud.rotation = kPi / 2;
  auto processor = Make<UILayoutMoveProcessor>(Line(2));
  processor->Show();
  processor->DragTo({1100, 100}, 0);
  // Mode 1 is the minimap, chosen because the pixel's x of 1100 is past 1000.
  EXPECT_EQ(processor->inputMode(), 1);
  EXPECT_FLOAT_EQ(processor->anchorGroundX(), 100.0f);
  EXPECT_FLOAT_EQ(processor->anchorGroundY(), 100.0f);
  processor->DragTo({1100, 400}, kHeld);  // 300 pixels down the map
  const RecordingMapper::Call& call = mapper->calls.back();
  // In the 600-pixel table of the level test, 300 pixels lie beyond the start of level 4, so the 0
  // comes from dragging on the minimap and not from a short drag.
  EXPECT_EQ(call.level, 0);
  // pi/2 - atan2(300, 0) + pi/2.
  EXPECT_NEAR(call.facing, kPi / 2, 1e-4f);
  // 300 pixels to the right: pi/2 - atan2(0, 300) + pi/2 is pi. Again either sign of the half turn
  // is accepted.
  processor->DragTo({1400, 100}, kHeld);  // along the map's horizontal
  EXPECT_NEAR(std::fabs(mapper->calls.back().facing), kPi, 1e-4f) << "the half turn";
}

TEST_F(LayoutProcessorTest, AnUnknownInputModeIsLoggedAndPlacesNothing) {
  // Deriving gives the test access to the processor's input mode, so it can set a value that no
  // cursor position leads to.
  struct Odd : UILayoutMoveProcessor {
    using UILayoutMoveProcessor::UILayoutMoveProcessor;
    void SetMode(int32_t mode) { m_inputMode = mode; }
  };
  auto processor = Make<Odd>(Line(2));
  processor->Show();
  // An ordinary drag first, so that the anchor is set and the count taken next already includes
  // the calls of a working mode.
  processor->DragTo({400, 400}, kHeld);
  const size_t calls = mapper->calls.size();
  // The next DragTo still has the button held, so it works with this mode as it stands instead of
  // choosing one from the cursor.
  processor->SetMode(3);
  processor->DragTo({450, 400}, kHeld);
  EXPECT_EQ(Logged(u"UILayoutMoveProcessor::DragTounknown - unknown mode 3"), 1u);
  EXPECT_EQ(mapper->calls.size(), calls);
}

// ---- Reveal, marker and rings ----

TEST_F(LayoutProcessorTest, TheMovePreviewStaysHiddenForHalfASecondUnlessTheDragIsReal) {
  {
    auto processor = Make<UILayoutMoveProcessor>(Line(2));
    processor->Show();
    processor->DragTo({400, 400}, kHeld);
    // 5 pixels, or 2.5 world units: too short to count as a real drag, so in this block only the
    // passing of time can reveal the preview.
    processor->DragTo({405, 400}, kHeld);
    clock.Set(0.4);
    processor->DragTo({405, 400}, kHeld);
    EXPECT_FALSE(processor->revealed());
    // While hidden the phantoms have no models at all. The two models counted further down, one
    // per company, are made by the reveal itself.
    EXPECT_EQ(ModelsMade(), 0u);
    clock.Set(0.6);
    processor->DragTo({405, 400}, kHeld);
    EXPECT_TRUE(processor->revealed());
    EXPECT_EQ(ModelsMade(), 2u);
  }
  // The clock stands still for the two blocks below, so neither of them can be revealed by the
  // half second running out.
  clock.Set(1.0);
  {
    auto processor = Make<UILayoutMoveProcessor>(Line(2));
    processor->Show();
    processor->DragTo({400, 400}, kHeld);
    processor->DragTo({420, 400}, kHeld);  // 20 pixels, 10 world units
    EXPECT_TRUE(processor->revealed());
  }
  {
    auto processor = Make<UILayoutMoveProcessor>(Line(2));
    processor->Show();
    processor->DragTo({400, 400}, 0);
    EXPECT_TRUE(processor->revealed()) << "hovering reveals at once";
  }
}

TEST_F(LayoutProcessorTest, TheCentralMarkerShowsForTwoMovedCompaniesAndForAnyRotatedOnes) {
  struct Case {
    int32_t companies;
    bool rotate;
    bool marker;
  };
  // Moving needs at least two companies for the marker, while rotating shows it even for one.
  for (const Case c : {Case{2, false, true}, Case{1, false, false}, Case{1, true, true}, Case{3, true, true}}) {
    // Held by the base class, since the two branches make different processor types and the checks
    // below use only what both share.
    std::unique_ptr<UILayoutProcessor> processor;
    if (c.rotate) {
      processor = Make<UILayoutRotateProcessor>(Line(c.companies), false);
    } else {
      processor = Make<UILayoutMoveProcessor>(Line(c.companies));
    }
    processor->Show();
    processor->DragTo({400, 400}, 0);
    // A controller means that the marker is really displayed. markerWanted is the processor's own
    // decision, and the two have to agree once the preview is revealed.
    EXPECT_EQ(processor->centralMarker()->controller() != nullptr, c.marker) << c.companies << " " << c.rotate;
    EXPECT_EQ(processor->markerWanted(), c.marker);
    EXPECT_EQ(processor->phantoms().size(), size_t(c.companies));
    // The processor queues its last commands as it goes. They are freed here so that the next case
    // starts with an empty queue.
    processor.reset();
    DrainQueue();
  }
}

TEST_F(LayoutProcessorTest, ASingleCompanyShowsItsRingsAfterResting) {
  auto processor = Make<UILayoutMoveProcessor>(Line(1));
  processor->Show();
  const Phantom* phantom = processor->phantoms().begin()->second;
  // The rest starts here, at world (200, 200), with the clock at its start. The rings are due
  // somewhere between 0.2 and 0.35 seconds.
  processor->DragTo({400, 400}, 0);
  clock.Set(0.2);
  processor->DragTo({400, 400}, 0);
  EXPECT_EQ(phantom->fireRangeMode(), Phantom::kNoFireRanges) << "0.2 s at rest";
  clock.Set(0.35);
  processor->DragTo({401, 400}, 0);  // half a world unit: still at rest
  EXPECT_EQ(phantom->fireRangeMode(), Phantom::kShapeFireRanges);
  // Pixel 420 is world x 210, well away from the resting place, so the rings go at once and the
  // wait begins anew.
  processor->DragTo({420, 400}, 0);
  EXPECT_EQ(phantom->fireRangeMode(), Phantom::kNoFireRanges) << "the anchor moved";

  hud.fireRanges = false;
  clock.Set(1.0);
  // The same pixel as before and 0.65 seconds later, long enough for the rings. Only the HUD's
  // switch holds them back.
  processor->DragTo({420, 400}, 0);
  EXPECT_EQ(phantom->fireRangeMode(), Phantom::kNoFireRanges) << "the display is off";

  // The rotate preview of one company shows the rings at once, at the units' own places.
  hud.fireRanges = true;
  auto rotate = Make<UILayoutRotateProcessor>(Line(1), false);
  rotate->Show();
  EXPECT_EQ(rotate->phantoms().begin()->second->fireRangeMode(), Phantom::kUnitFireRanges);
  // The rings at once are for a single company only. With two, Show leaves them off.
  auto rotateTwo = Make<UILayoutRotateProcessor>(Line(2), false);
  rotateTwo->Show();
  EXPECT_EQ(rotateTwo->phantoms().begin()->second->fireRangeMode(), Phantom::kNoFireRanges) << "two companies";
}

TEST_F(LayoutProcessorTest, TheRotatePreviewTurnsOnlyBeyondItsThresholds) {
  auto processor = Make<UILayoutRotateProcessor>(Line(2, 0.0f), false);
  processor->Show();
  EXPECT_EQ(processor->phantoms().begin()->second->symbol(), nullptr) << "rotate phantoms have no footprint";
  EXPECT_EQ(ModelsMade(), 2u) << "shown at once";
  // The hover puts the anchor at world (100, 100), which is also where the layout stands. The turn
  // is measured from this point.
  processor->DragTo({200, 200}, 0);
  processor->DragTo({200, 200}, kHeld);
  processor->DragTo({200, 206}, kHeld);  // 6 pixels, 3 world units
  EXPECT_FLOAT_EQ(processor->GetLayout().getAngle(), 0.0f);
  processor->DragTo({200, 240}, kHeld);  // 40 pixels down the screen: world +y
  EXPECT_NEAR(processor->GetLayout().getAngle(), kPi / 2, 1e-5f);
  // The first real turn switches the threshold off for the rest of the drag, so the preview does
  // not stick when the cursor comes back near the anchor.
  EXPECT_EQ(processor->rotateThreshold(), -1);
  const logic::Shape* second = processor->GetLayout().getShape(2);
  // The companies turn on their own spots. Had the row swung round the layout's centre, the second
  // one would have left x 112.
  EXPECT_FLOAT_EQ(second->getX(), 112.0f) << "anchors kept";
  EXPECT_NEAR(second->getDirection(), kPi / 2, 1e-5f);
  processor->DragTo({202, 198}, kHeld);  // 2 pixels: past the threshold every drag turns
  // Pixel (202, 198) is world (101, 99), which is (1, -1) from the anchor and gives minus pi / 4.
  EXPECT_NEAR(processor->GetLayout().getAngle(), std::atan2(-1.0f, 1.0f), 1e-5f);
  EXPECT_FLOAT_EQ(processor->GetLayout().getX(), 100.0f);
}

// ---- Deselection and the end ----

TEST_F(LayoutProcessorTest, DeselectionFadesOnlyTheRemovedPhantomsAndTheMarkerWithTheLastButOne) {
  auto processor = Make<UILayoutMoveProcessor>(Line(3));
  processor->Show();
  processor->DragTo({400, 400}, 0);
  // Clears the commands of showing and placing, so that the queue read below holds only what the
  // deselection causes.
  DrainQueue();
  const CentralMarker* marker = processor->centralMarker();
  ASSERT_NE(marker->controller(), nullptr);
  const Phantom* first = processor->phantoms().at(1);

  std::vector<int32_t> gone;
  // The first argument is the current selection, and the answer tells whether a phantom's company
  // is missing from it. The missing ids are collected in gone.
  EXPECT_FALSE(processor->CollectDeselected({1, 2, 3}, gone));
  EXPECT_TRUE(processor->CollectDeselected({2, 3}, gone));
  EXPECT_EQ(gone, std::vector<int32_t>{1});
  processor->RemoveCompanies(gone);
  // Removing and refitting together leave exactly one command in the queue, the fade of the
  // removed phantom.
  processor->Refit();
  auto queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0]->kind(), DspPhantomUpdater::kDisappear);
  ASSERT_EQ(queued[0]->phantoms().size(), 1u);
  EXPECT_EQ(queued[0]->phantoms().front(), first);
  // The mask takes out the alpha, so only the tint is compared. The phantom has left the processor
  // but is still listed by the queued command, so it has to be read before the drain.
  EXPECT_EQ(static_cast<test::FakeSymbol*>(first->symbol())->colour & 0x00FFFFFFu, 0xFF0000u) << "the cancel tint";
  EXPECT_NE(queued[0]->centralMarker(), marker) << "a fresh hidden marker leaves";
  EXPECT_EQ(processor->centralMarker(), marker);
  EXPECT_EQ(processor->GetLayout().size(), 2u);
  EXPECT_EQ(processor->phantoms().size(), 2u);
  DrainQueue();

  gone.clear();
  // Company 2 goes and one is left, fewer than the two a move preview needs for its marker.
  EXPECT_TRUE(processor->CollectDeselected({3}, gone));
  processor->RemoveCompanies(gone);
  queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0]->centralMarker(), marker) << "one company left: the marker fades with them";
  EXPECT_FALSE(processor->markerWanted());
  // The processor still has a marker object after giving the old one away, but a new one that is
  // not displayed.
  EXPECT_EQ(processor->centralMarker()->controller(), nullptr);

  gone.clear();
  EXPECT_TRUE(processor->CollectDeselected({}, gone)) << "an empty selection deselects every phantom";
  EXPECT_EQ(gone, std::vector<int32_t>{3});
}

TEST_F(LayoutProcessorTest, TheEndFadesByStateAsTheDisplayQueueShows) {
  struct Case {
    bool rotate;
    int32_t end;  // 0 nothing, 1 Accept, 2 Cancel, 3 Hide
    int32_t kind;
    bool red;
  };
  // Only a cancelled move turns red; a cancelled rotation fades in its own colour. A preview that
  // ends without any call fades like an accepted one, and a hidden one is removed without a fade.
  const Case cases[] = {{false, 1, DspPhantomUpdater::kDisappear, false},
                        {false, 2, DspPhantomUpdater::kDisappear, true},
                        {false, 0, DspPhantomUpdater::kDisappear, false},
                        {false, 3, DspPhantomUpdater::kRemove, false},
                        {true, 2, DspPhantomUpdater::kDisappear, false}};
  for (const Case& c : cases) {
    std::unique_ptr<UILayoutProcessor> processor;
    if (c.rotate) {
      processor = Make<UILayoutRotateProcessor>(Line(2), false);
    } else {
      processor = Make<UILayoutMoveProcessor>(Line(2));
    }
    processor->Show();
    processor->DragTo({400, 400}, 0);
    // A hide, a show and another drag first, so that this case also proves that a preview that
    // came back is put together fully before it is hidden for good.
    if (c.end == 3) {
      processor->Hide();
      processor->Show();
      processor->DragTo({400, 400}, 0);
    }
    DrainQueue();
    const Phantom* phantom = processor->phantoms().at(1);
    // Both addresses are noted before the processor goes, and the command has to hand over these
    // same objects, not copies.
    const CentralMarker* marker = processor->centralMarker();
    // The serial stands in for the symbol once it is deleted, when its pointer may no longer be
    // used. It is looked at for move previews only, as rotate phantoms have no footprint.
    const uint64_t symbol = test::FakeGraphics::SerialOf(phantom->symbol());
    if (c.end == 1) processor->Accept();
    if (c.end == 2) processor->Cancel();
    if (c.end == 3) processor->Hide();
    // Whatever the case did before, the command is expected in the queue by now at the latest;
    // with end 0 the destructor is what queues it.
    processor.reset();
    const auto queued = Queued();
    ASSERT_FALSE(queued.empty());
    const DspPhantomUpdater* last = queued.front();
    EXPECT_EQ(last->kind(), c.kind) << c.end << " " << c.rotate;
    EXPECT_EQ(last->phantoms().size(), 2u);
    EXPECT_EQ(last->phantoms().front(), phantom);
    EXPECT_EQ(last->centralMarker(), marker);
    if (!c.rotate) {
      EXPECT_EQ((static_cast<test::FakeSymbol*>(phantom->symbol())->colour & 0x00FFFFFFu) == 0xFF0000u, c.red)
          << c.end;
    }
    // Process answers false while there is still something to fade. The clock has to be moved on
    // between the calls, or a fade would never end and neither would this loop.
    for (dsp::CmdBase* command : queued) {
      while (!command->Process(nullptr)) clock.Advance(0.1);
    }
    if (!c.rotate) {
      EXPECT_FALSE(graphics.Alive(symbol)) << "the display deleted the phantoms";
    }
    DrainQueue();
  }
}

TEST_F(LayoutProcessorTest, TheMinimapHoldsTheMovePreviewWhileItIsShown) {
  auto processor = Make<UILayoutMoveProcessor>(Line(2));
  // Init alone registers the layout with the minimap, before any Show.
  EXPECT_EQ(hud.minimapPreview, &processor->GetLayout());
  processor->Hide();
  EXPECT_EQ(hud.minimapPreview, nullptr);
  processor->Show();
  EXPECT_EQ(hud.minimapPreview, &processor->GetLayout());
  // The layout dies with the processor, so the HUD's pointer has to be taken back by then or it
  // would point at freed memory.
  processor.reset();
  EXPECT_EQ(hud.minimapPreview, nullptr);
}

TEST_F(LayoutProcessorTest, DragsGlideByCommandAfterTheFirstPlacementAndSetPhantomColourKeepsTheAlpha) {
  auto processor = Make<UILayoutMoveProcessor>(Line(2));
  processor->Show();
  DrainQueue();
  processor->DragTo({400, 400}, 0);
  EXPECT_TRUE(Queued().empty()) << "the first placement is immediate";
  const Phantom* phantom = processor->phantoms().at(1);
  const logic::Shape* shape = processor->GetLayout().getShape(1);
  // The phantom already stands at its company's place, with no glide from elsewhere.
  EXPECT_FLOAT_EQ(phantom->current().x, shape->getX());
  EXPECT_FLOAT_EQ(phantom->current().y, shape->getY());
  processor->DragTo({500, 400}, 0);
  const auto queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0]->kind(), DspPhantomUpdater::kUpdate);
  EXPECT_EQ(queued[0]->phantoms().size(), 2u);
  // The command is never processed here, so the phantom has not moved yet. Only its target can be
  // compared with the new place.
  EXPECT_NEAR(phantom->target().x, processor->GetLayout().getShape(1)->getX(), 1e-4f);

  processor->SetPhantomColour(0, kPhantomColourPlain);
  EXPECT_EQ(static_cast<test::FakeSymbol*>(phantom->symbol())->colour, kPhantomColourPlain);
}

TEST_F(LayoutProcessorTest, PickGroundWalksBackIntoTheWorldTowardsTheAnchor) {
  auto processor = Make<UILayoutMoveProcessor>(Line(2));
  // The hover sets the anchor to world (20, 50), a point inside the world to walk towards.
  processor->DragTo({40, 100}, 0);
  float x = 0.0f;
  float y = 0.0f;
  // The pixel is world (-10, 50), outside the square. The walk runs straight along the row towards
  // pixel 40, so y stays 50, and the 0.5 found is the world x of pixel 1.
  processor->PickGround({-20, 100}, x, y);
  EXPECT_FLOAT_EQ(x, 0.5f) << "the first pixel inside";
  EXPECT_FLOAT_EQ(y, 50.0f);
  // The pixel itself would be world (-15, -15). A failed pick is reported as -1 on both axes, not
  // as that point.
  processor->DragTo({-30, -30}, 0);
  EXPECT_FLOAT_EQ(processor->anchorGroundX(), -1.0f) << "no pick inside";
  EXPECT_FLOAT_EQ(processor->anchorGroundY(), -1.0f);
}

TEST_F(LayoutProcessorTest, AnEmptyLayoutOrNoInitLeavesTheMovePreviewInert) {
  auto processor = Make<UILayoutMoveProcessor>(logic::Layout());
  EXPECT_EQ(processor->state(), UILayoutProcessor::kConstructed);
  // Make did offer a mapper, but Init turned back before accepting it, so the fixture's own mapper
  // pointer must not be used in this test.
  EXPECT_EQ(processor->mapper(), nullptr) << "not even the mapper is taken";
  processor->DragTo({400, 400}, kHeld);
  EXPECT_TRUE(Queued().empty());
  processor.reset();
  // Even a processor that never started sends its one closing command, a removal rather than a
  // fade.
  const auto queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0]->kind(), DspPhantomUpdater::kRemove);
}

}  // namespace
}  // namespace mission
