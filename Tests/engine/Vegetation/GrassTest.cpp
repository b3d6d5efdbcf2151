// The close-range grass: the triangle budget and its texts, the map checks, the cells a grass map
// plants, the frame's copy of the tufts near a low camera, removal around a point and the sway
// input of the shaders.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Camera1.h"
#include "engine/Script/LuaVM.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Vegetation/GrassFixture.h"

namespace {

using crv::GrassBody;
using crv::GrassManager;
using test::GrassMap;
using test::GrassTest;

// Widens character by character, which is right for the plain digits it is given and no conversion
// of other encodings.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Radius and spacing are what the tests vary. The map and mesh names matter because the log texts
// quote them.
GrassManager::Grass Record(float radius, float spacing) {
  GrassManager::Grass record;
  record.map = "grassmap.tga";
  record.mesh = "tuft.kvv";
  record.radius = radius;
  record.spacing = spacing;
  record.f[0] = 1.0f;
  record.a[0] = 0.5f;
  return record;
}

// The indices one body draws for the record, as the budget counts them.
int64_t Indices(const GrassManager::Grass& record, int32_t triangles) {
  // For radius 10 and spacing 1, n is 11, the disc has 121 * 3.14 = 380 cells, a body gets 95 of
  // them, and a tuft of one triangle makes 285 indices. The integers are 64-bit because n is
  // squared.
  const int64_t n = static_cast<int64_t>(record.radius / record.spacing) + 1;
  const auto cells = static_cast<int64_t>(static_cast<float>(n * n) * 3.1415925f);
  // A quarter of the cells each, since a load makes four bodies, one per quadrant.
  return triangles * 3 * (cells / 4);
}

TEST_F(GrassTest, ABudgetThatFitsLogsNothingAndOneAboveItIsAdjustedWithOneLineOfEachText) {
  GrassManager::Grass fits = Record(10.0f, 1.0f);
  GrassManager::fitBudget(fits, 1);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(fits.radius, 10.0f);

  // n is 401 here, which makes about 378900 indices per body and goes over the budget.
  GrassManager::Grass dense = Record(400.0f, 1.0f);
  GrassManager::fitBudget(dense, 1);
  EXPECT_EQ(Logged(u"0 && \"density grass. Try IGNORE = auto adjust\""), 1u);
  // The text calls the radius density and the spacing dist, and it shows the values from before
  // the adjustment.
  EXPECT_EQ(Logged(u"source Grass:tuft.kvv, density:400.0, dist:1.0"), 1u);
  ASSERT_EQ(Logged(u"tuft.kvv was auto adjusted with: density:"), 1u);
  EXPECT_LT(Indices(dense, 1), GrassManager::kIndexBudget);
  // The adjustment works on both numbers: a smaller radius and a wider spacing each lower the cell
  // count.
  EXPECT_LT(dense.radius, 400.0f);
  EXPECT_GT(dense.spacing, 1.0f);
  // The digits after the point are thousandths, cut and not rounded: 2.6875 gives 687.
  const auto decimals = [](float v) { return static_cast<int>((v - std::trunc(v)) * 1000.0f); };
  // Built from the adjusted record, so the check holds for whatever values the adjustment arrives
  // at.
  const std::u16string expected = u"tuft.kvv was auto adjusted with: density:" +
                                  Wide(std::to_string(static_cast<int>(dense.radius))) + u"." +
                                  Wide(std::to_string(decimals(dense.radius))) + u", dist:" +
                                  Wide(std::to_string(static_cast<int>(dense.spacing))) + u"." +
                                  Wide(std::to_string(decimals(dense.spacing)));
  EXPECT_EQ(Logged(expected), 1u) << "the new values in the same form";
}

TEST_F(GrassTest, AMapOfAnotherFormatLogsTheFormatErrorAndMakesNoBodies) {
  for (const int32_t format : {20, 50}) {  // 24-bit R8G8B8, 8-bit L8
    log.Clear();
    // The texels are the ones that plant everywhere in other tests, so the format alone is the
    // reason for the refusal.
    GrassMap map(4, 4, 0xFFu, format);
    crv::Pointer<crv::Vertices> tuft = Tuft();
    GrassManager::Grass record = Record(64.0f, 16.0f);
    EXPECT_FALSE(Manager().plantGrass(record, {tuft.get(), nullptr, nullptr, &map}));
    EXPECT_EQ(Logged(u"false&&\"Loading Grass :: grass map format error!\""), 1u) << format;
    EXPECT_EQ(Logged(u"grass map file:grassmap.tga"), 1u);
    EXPECT_TRUE(Manager().bodies().empty());
    // Reading the map needs a lock, and the refusal must give it back as well, exactly once.
    EXPECT_EQ(map.unlocks, 1);
  }
}

TEST_F(GrassTest, ScriptNumbersThatCannotSizeAGridFailTheLoadWithTheFatalText) {
  // The first four pairs are zero, negative, not a number and infinite. The last is finite and
  // positive, but the 1024 units of a 4 by 4 map at a spacing of 0.01 would need 102400 by 102400
  // cells, more than an int32 can count.
  const float bad[][2] = {{64.0f, 0.0f}, {64.0f, -1.0f}, {64.0f, NAN}, {INFINITY, 16.0f}, {64.0f, 0.01f}};
  for (const auto& numbers : bad) {
    log.Clear();
    GrassMap map(4, 4, 0xFFu);
    crv::Pointer<crv::Vertices> tuft = Tuft();
    GrassManager::Grass record = Record(numbers[0], numbers[1]);
    EXPECT_FALSE(Manager().plantGrass(record, {tuft.get(), nullptr, nullptr, &map})) << numbers[1];
    EXPECT_EQ(Logged(u"false&&\"Loading Grass :: fatal error!\""), 1u) << numbers[1];
    // A refused load leaves nothing behind, so the bodies of a failed attempt cannot be drawn or
    // share a table later.
    EXPECT_TRUE(Manager().bodies().empty());
  }
}

TEST_F(GrassTest, AMissionScriptsBadArgumentsRaiseTheFunctionsErrorAndBadNumbersFailTheLoad) {
  struct Case {
    const char* call;
    const char16_t* logged;
  };
  constexpr const char16_t* kError = u"error in function 'AddGrass'.";
  constexpr const char16_t* kFatal = u"false&&\"Loading Grass :: fatal error!\"";
  // The function takes exactly ten arguments: three and eleven both raise its error. The rows with
  // ten well-typed arguments get past that check and fail on their numbers.
  const Case cases[] = {
      {"AddGrass()", kError},
      {"AddGrass('grassmap.tga', 'tuft.kvv', 64)", kError},
      {"AddGrass('grassmap.tga', 'tuft.kvv', 64, 'far', 1, 1, 1, 1, 1, 1)", kError},
      {"AddGrass(true, 'tuft.kvv', 64, 16, 1, 1, 1, 1, 1, 1)", kError},
      {"AddGrass('grassmap.tga', {}, 64, 16, 1, 1, 1, 1, 1, 1)", kError},
      {"AddGrass('grassmap.tga', 'tuft.kvv', 64, 16, 1, 1, 1, 1, 1, 1, 1)", kError},
      {"AddGrass('grassmap.tga', 'tuft.kvv', 64, 0, 1, 1, 1, 1, 1, 1)", kFatal},
      {"AddGrass('grassmap.tga', 'tuft.kvv', 64, -2, 1, 1, 1, 1, 1, 1)", kFatal},
      {"AddGrass('grassmap.tga', 'tuft.kvv', 64, 0/0, 1, 1, 1, 1, 1, 1)", kFatal},
      {"AddGrass('grassmap.tga', 'tuft.kvv', 64, 1/0, 1, 1, 1, 1, 1, 1)", kFatal},
      {"AddGrass('grassmap.tga', 'tuft.kvv', 1/0, 16, 1, 1, 1, 1, 1, 1)", kFatal},
      {"AddGrass('grassmap.tga', 'tuft.kvv', 0/0, 16, 1, 1, 1, 1, 1, 1)", kFatal},
  };
  // The files exist (what the item and the map make of them does not matter: the numbers are
  // checked first).
  Files()[u"tuft.kvv"] = {'k', 'v', 'v'};
  Files()[u"grassmap.tga"] = {0, 0, 2};
  auto* vm = dynamic_cast<crv::LuaVM*>(crvMain::pScriptEngine);
  ASSERT_NE(vm, nullptr);
  for (const Case& c : cases) {
    log.Clear();
    vm->ExecuteStringA(c.call);
    // Exactly one line per call, so a refused call does not report the same thing twice.
    EXPECT_EQ(Logged(c.logged), 1u) << c.call;
    EXPECT_TRUE(Manager().bodies().empty()) << c.call;
  }
}

TEST_F(GrassTest, ALoadMakesFourQuadrantBodiesSharingOneTable) {
  GrassMap map(4, 4, 0xFFu);
  crv::Pointer<crv::Vertices> tuft = Tuft();
  GrassManager::Grass record = Record(64.0f, 16.0f);
  ASSERT_TRUE(Manager().plantGrass(record, {tuft.get(), nullptr, nullptr, &map}));
  ASSERT_EQ(Manager().bodies().size(), 4u);
  // Compared by address below: the bodies must hold one table, not equal copies, so that a removal
  // shows in all four.
  const GrassBody::CellTable* table = Manager().bodies()[0]->cells();
  for (size_t q = 0; q < 4; ++q) {
    const GrassBody& body = *Manager().bodies()[q];
    EXPECT_EQ(body.quadrant(), static_cast<int32_t>(q));
    EXPECT_EQ(body.cells(), table);
    // The flag marks the three bodies that only borrow the table, so that owner and sharers can be
    // told apart.
    EXPECT_EQ((body.flags() & GrassBody::kSharedCells) != 0, q != 0) << "the first body owns the table";
    // Four texels of 256 units at a spacing of 16 make 64 cells a side. The 8 spare cells follow
    // the regular grid.
    EXPECT_EQ(body.cellCount(), 64 * 64 + 8);
    EXPECT_EQ(body.priority, 5);
  }
  // A second seeding would mean that another table was built, or that the draws were restarted in
  // the middle of one.
  EXPECT_EQ(random.seeds, 1) << "one table, seeded once";
  EXPECT_EQ(random.lastSeed, 7u) << "with the real total time";
}

TEST_F(GrassTest, TheSavedManagerBringsBackItsBodiesInTheirOrderAndItsRemovalPoints) {
  GrassMap map(4, 4, 0xFFu);
  crv::Pointer<crv::Vertices> tuft = Tuft();
  GrassManager::Grass record = Record(64.0f, 16.0f);
  ASSERT_TRUE(Manager().plantGrass(record, {tuft.get(), nullptr, nullptr, &map}));
  Manager().removeGrassAround(5.0f, 6.0f, 2.0f);
  // A copy, because the manager's own list is reordered below and this one is the order to come
  // back to.
  const std::vector<GrassBody*> bodies = Manager().bodies();
  ASSERT_EQ(bodies.size(), 4u);
  // The bodies travel with their nodes; here each is written before the manager.
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) {
    // The bodies go first and the manager after them, and the load must read in the same order.
    for (GrassBody* body : bodies) crv::archive::identified(ar, *body);
    Manager().serialize(ar);
  });

  // The first body registered again last, the removal points forgotten.
  Manager().unregisterBody(bodies[0]);
  // Registering appends, so the order is now 1, 2, 3, 0.
  Manager().registerBody(bodies[0]);
  // Guards the test itself: if the order had not changed, the comparison after the load would
  // prove nothing.
  ASSERT_NE(Manager().bodies(), bodies);
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) {
    for (GrassBody* body : bodies) crv::archive::identified(ar, *body);
    Manager().serialize(ar);
  }));
  // The pointers are compared, so the manager must find the same body objects again and not merely
  // four of them.
  EXPECT_EQ(Manager().bodies(), bodies);
  ASSERT_EQ(Manager().removals().size(), 1u);
  EXPECT_EQ(Manager().removals()[0].x, 5.0f);
  EXPECT_EQ(Manager().removals()[0].z, 6.0f);
  EXPECT_EQ(Manager().removals()[0].radius, 2.0f);
}

TEST_F(GrassTest, AFourByFourMapPlantsEveryOtherRowFromTheSecondColumn) {
  // Density 1 everywhere: a column's first cell has no gap to its left, and a moved tuft leaves
  // less than a cell's edge to the row below it.
  const auto plant = [&] {
    crv::Pointer<GrassBody> body(new GrassBody(0));
    // Empty at each call, so the body has to build a table of its own, with a fresh seed, and
    // cannot reuse the last one.
    std::shared_ptr<GrassBody::CellTable> shared;
    // The blue byte is the low one, and 0xFF there is density 1.
    const std::vector<uint32_t> texels(16, 0xFFu);
    body->setup(*Tuft(), nullptr, texels.data(), 4, 4, 256.0f, 256.0f, shared);
    // Returned by value, since the body and its shared table are gone once the lambda ends.
    return *body->cells();
  };
  const GrassBody::CellTable table = plant();
  // Spacing equals the texel size here, so there is one cell per texel: 4 * 256 / 256 = 4 columns.
  ASSERT_EQ(table.columns, 4);
  ASSERT_EQ(table.cells.size(), 16u + 8u);
  for (int32_t i = 0; i < 4; ++i) {
    for (int32_t j = 0; j < 4; ++j) {
      const GrassBody::Cell& cell = table.cells[static_cast<size_t>(i * 4 + j)];
      SCOPED_TRACE(testing::Message() << "row " << i << " column " << j);
      // Of the 16 cells 6 are planted: columns 1 to 3 of rows 0 and 2. Empty cells have no
      // position to check.
      const bool planted = j > 0 && i % 2 == 0;
      ASSERT_EQ(!cell.empty(), planted);
      if (!planted) continue;
      // These are the upper corner of the cell, and the tuft may be moved down from it by up to
      // one cell on both axes. Row 0 is the far end: for row 0, column 1 that is x in 0 to 256 and
      // z in 768 to 1024.
      const float x = 256.0f * static_cast<float>(j);
      const float z = 1024.0f - 256.0f * static_cast<float>(i);
      EXPECT_LE(cell.position.x, x);
      EXPECT_GE(cell.position.x, x - 256.0f);
      EXPECT_LE(cell.position.z, z);
      EXPECT_GE(cell.position.z, z - 256.0f);
      EXPECT_EQ(cell.position.y, 0.0f) << "on the terrain";
      EXPECT_EQ(cell.up, (crvVec3{0.0f, 1.0f, 0.0f})) << "along the terrain normal";
      // Up, side and forward turn the mesh into place, so side and forward must stand at right
      // angles and forward must have length 1, or the tufts would be skewed or scaled.
      EXPECT_NEAR(cell.side.dot(cell.forward), 0.0f, 1e-6f);
      EXPECT_NEAR(cell.forward.dot(cell.forward), 1.0f, 1e-5f);
    }
  }
  const GrassBody::CellTable again = plant();
  // The loop runs over the spare cells too, so these must also be the same each time.
  for (size_t i = 0; i < table.cells.size(); ++i) {
    EXPECT_EQ(table.cells[i].position, again.cells[i].position) << "the same seed, the same cells";
  }
}

TEST_F(GrassTest, TexelsWithBlueZeroPlantNothing) {
  crv::Pointer<GrassBody> body(new GrassBody(0));
  std::shared_ptr<GrassBody::CellTable> shared;
  // Red and green are full and blue is 0, so a reader that takes another channel would plant here.
  const std::vector<uint32_t> texels(16, 0x00FFFF00u);
  body->setup(*Tuft(), nullptr, texels.data(), 4, 4, 64.0f, 16.0f, shared);
  const std::vector<GrassBody::Cell>& cells = body->cells()->cells;
  // The 64 * 64 regular cells only; the 8 spare ones behind them are not part of this check.
  for (size_t i = 0; i < 64u * 64u; ++i) EXPECT_TRUE(cells[i].empty()) << i;
}

// Starts each test with planted grass, on a 1024 by 1024 square full of tufts, and runs frames the
// way the engine does: by moving the main camera and sending the manager its event.
class GrassFrame : public GrassTest {
 protected:
  void SetUp() override {
    GrassTest::SetUp();
    tuft = Tuft();
    record = Record(48.0f, 16.0f);
    ASSERT_TRUE(Manager().plantGrass(record, {tuft.get(), nullptr, nullptr, &map}));
  }
  void Frame(const crvVec3& camera) {
    // The camera comes first, because the manager takes its position from the renderer while
    // handling the event.
    crv::Renderer::instance()->getMainCamera()->setPosition(camera);
    Manager().handleEvent(crv::EngineEvent::kFrameMove, 0, nullptr);
  }
  // The sum over the four quadrants, since a single body may well have nothing in view.
  int32_t DrawnCells() const {
    int32_t n = 0;
    for (const GrassBody* body : Manager().bodies()) n += body->drawnCells();
    return n;
  }
  GrassMap map{4, 4, 0xFFu};
  crv::Pointer<crv::Vertices> tuft;
  GrassManager::Grass record;
};

TEST_F(GrassFrame, BelowFifteenUnitsTheTuftsNearTheCameraAreDrawnAndFromFifteenNothing) {
  // The middle of the map, so that the whole radius lies on it.
  Frame({512.0f, 14.9f, 512.0f});
  EXPECT_TRUE(GrassBody::drawnThisFrame());
  EXPECT_GT(DrawnCells(), 0);
  for (const GrassBody* body : Manager().bodies()) {
    // The test tuft is one triangle of three vertices, so the triangles in use equal the cells
    // copied. A tail left from an earlier frame would break this.
    EXPECT_EQ(body->vertices->getUsedTriangles(), body->drawnCells());
    EXPECT_EQ(body->vertices->getUsedVertices(), body->drawnCells() * 3);
  }
  // The limit itself is already too high: 14.9 draws and 15.0 does not. Only the switch shared by
  // the bodies is looked at.
  Frame({512.0f, 15.0f, 512.0f});
  EXPECT_FALSE(GrassBody::drawnThisFrame());
}

TEST_F(GrassFrame, ACameraOutsideTheMapSquareDrawsNothing) {
  // One axis is out at a time, below 0 in x and then just past 1024 in z, with the camera low
  // enough to draw otherwise.
  for (const crvVec3& camera : {crvVec3{-1.0f, 2.0f, 512.0f}, crvVec3{512.0f, 2.0f, 1024.5f}}) {
    Frame(camera);
    EXPECT_EQ(DrawnCells(), 0);
  }
}

TEST_F(GrassFrame, TheDrawnTuftsStandInTheirCellsWithinTheRadius) {
  Frame({512.0f, 2.0f, 512.0f});
  for (const GrassBody* body : Manager().bodies()) {
    const crvVec3* positions = body->vertices->getPosition(0);
    // Only the vertices in use are looked at, as the buffer may hold more than this frame filled.
    for (int32_t v = 0; v < body->vertices->getUsedVertices(); ++v) {
      // The bound is the radius of 48, one cell of 16 for the shift inside a cell, and 1 for the
      // size of the tuft: 65 on each axis.
      EXPECT_LE(std::fabs(positions[v].x - 512.0f), 48.0f + 16.0f + 1.0f);
      EXPECT_LE(std::fabs(positions[v].z - 512.0f), 48.0f + 16.0f + 1.0f);
    }
  }
}

TEST_F(GrassFrame, RemovalEmptiesTheSquareAroundThePointAndKeepsThePoint) {
  Frame({512.0f, 2.0f, 512.0f});
  const int32_t before = DrawnCells();
  ASSERT_GT(before, 0);
  Manager().removeGrassAround(512.0f, 512.0f, 40.0f);
  ASSERT_EQ(Manager().removals().size(), 1u);
  EXPECT_EQ(Manager().removals()[0].radius, 40.0f);
  // The table changed, but the mesh buffers hold the last copy until another frame is run with the
  // same camera.
  Frame({512.0f, 2.0f, 512.0f});
  // Fewer and not none: the tufts reach out to 48, past the 40 that was cleared.
  EXPECT_LT(DrawnCells(), before);
}

TEST_F(GrassFrame, RemovalAtTheMapEdgeStaysInTheTable) {
  const GrassBody::CellTable& table = *Manager().bodies()[0]->cells();
  // 4096 is the count of regular cells and so also the index of the first spare one.
  const size_t regular = 64u * 64u;
  // Checked before the removals as well, so that the same check afterwards really shows that
  // nothing was written.
  for (size_t i = regular; i < table.cells.size(); ++i) EXPECT_EQ(table.cells[i].position.y, 0.0f);
  // Two opposite corners, where the square reaches over the table's edge, and a point so far
  // outside that the square does not touch the map at all.
  for (const crvVec3& at : {crvVec3{1023.9f, 0.0f, 0.1f}, crvVec3{0.1f, 0.0f, 1023.9f}, crvVec3{2000.0f, 0.0f, -900.0f}}) {
    crv::crvRemoveGrassAround(at.x, at.z, 200.0f);
  }
  // Row 63, column 63 lies near x 1008 and z 16, so the first of the three points clears it.
  EXPECT_TRUE(table.cells[regular - 1].empty()) << "the last cell of the grid is cleared";
  for (size_t i = regular; i < table.cells.size(); ++i) {
    EXPECT_EQ(table.cells[i].position.y, 0.0f) << "the spare cells past the grid are never written";
  }
  // This entry point shortens the radius, 200 * 0.6 = 120, while Manager().removeGrassAround()
  // keeps the one it is given.
  EXPECT_EQ(Manager().removals().back().radius, 200.0f * 0.6f);
}

TEST_F(GrassFrame, TheSwayFollowsTheElapsedTimeAndOtherBodiesGetTheLastValue) {
  const GrassBody& body = *Manager().bodies()[0];
  Frame({512.0f, 2.0f, 512.0f});
  // Must be asked for the grass body first: the call also remembers the result, which the plain
  // body gets below.
  const std::array<float, 4> motion = crv::getGrassMotion(&body);
  EXPECT_FLOAT_EQ(motion[0], 0.5f * std::cos(body.elapsed()));
  EXPECT_EQ(motion[1], 0.0f);
  EXPECT_EQ(motion[3], body.radius());
  // Not a grass body, so it has no time or radius of its own to compute from.
  crv::GeometryBody plain;
  EXPECT_EQ(crv::getGrassMotion(&plain), motion);
}

TEST_F(GrassFrame, SceneCleanUpForgetsTheRecordsAndBodies) {
  // Adds a removal point, so that the empty list afterwards is a result and not the starting
  // state.
  Manager().removeGrassAround(1.0f, 1.0f, 1.0f);
  Manager().handleEvent(crv::EngineEvent::kSceneCleanUpStart, 0, nullptr);
  EXPECT_TRUE(Manager().bodies().empty());
  EXPECT_TRUE(Manager().removals().empty());
  EXPECT_TRUE(Manager().grass().empty());
}

// The four bodies of one grass load come back with their fields, the three sharers on the loaded
// owner's table (found by its first cell) and the shared draw switch; with a mesh buffer they copy
// the tufts their originals copy.
TEST_F(GrassFrame, SavedGrassBodiesComeBackSharingTheirOwnersCellsAndDrawTheSameTufts) {
  // The archive is given base class pointers, so the load depends on the registered classes to
  // make bodies of the right type.
  ASSERT_TRUE(crv::RegisterEngineClasses());
  const std::vector<GrassBody*> originals = Manager().bodies();
  ASSERT_EQ(originals.size(), 4u);
  // Saved as true and set to false before the load, so the true found afterwards can only come
  // from the file.
  GrassBody::setDrawnThisFrame(true);
  // The mesh buffers stay out of the file: the headless renderer's vertex sets have no saved form.
  std::vector<crv::Pointer<crv::Vertices>> buffers;
  for (GrassBody* body : originals) {
    // The extra reference keeps the vertex set alive while its body lets go of it.
    buffers.emplace_back(body->vertices.get());
    body->setVertices(nullptr);
  }
  std::vector<crv::Object*> objects(originals.begin(), originals.end());
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) {
    for (crv::Object*& object : objects) crv::archive::crossReference(ar, object);
  });
  // The originals get their buffers back, because they are updated below for comparison.
  for (size_t q = 0; q < originals.size(); ++q) originals[q]->setVertices(buffers[q].get());
  GrassBody::setDrawnThisFrame(false);

  // Null at first, so the load has to create the objects; the originals are still alive and must
  // not be returned.
  std::vector<crv::Object*> loaded(4, nullptr);
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) {
    for (crv::Object*& object : loaded) crv::archive::crossReference(ar, object);
  }));
  // These references own the loaded bodies and release them when the test ends.
  std::vector<crv::Pointer<GrassBody>> back;
  for (crv::Object* object : loaded) back.emplace_back(dynamic_cast<GrassBody*>(object));
  EXPECT_TRUE(GrassBody::drawnThisFrame());
  const crvVec3 camera{512.0f, 2.0f, 512.0f};
  const crvVec3 sun{0.0f, -1.0f, 0.0f};
  for (size_t q = 0; q < 4; ++q) {
    SCOPED_TRACE(q);
    ASSERT_TRUE(back[q]);
    const GrassBody& original = *originals[q];
    GrassBody& body = *back[q];
    EXPECT_EQ(body.flags(), original.flags());
    EXPECT_EQ(body.quadrant(), original.quadrant());
    EXPECT_EQ(body.direction(), original.direction());
    EXPECT_EQ(body.columns(), original.columns());
    EXPECT_EQ(body.cellCount(), original.cellCount());
    EXPECT_EQ(body.offsets(), original.offsets());
    EXPECT_EQ(body.radius(), original.radius());
    EXPECT_EQ(body.spacing(), original.spacing());
    ASSERT_NE(body.cells(), nullptr);
    // The loaded bodies have a table of their own, one for all four, and do not hang on to the
    // originals' memory.
    EXPECT_NE(body.cells(), original.cells());
    EXPECT_EQ(body.cells(), back[0]->cells()) << "one loaded table";
    ASSERT_EQ(body.cells()->cells.size(), original.cells()->cells.size());
    // The cells are compared byte by byte, so each field of each cell has to survive the trip
    // unchanged.
    EXPECT_EQ(std::memcmp(body.cells()->cells.data(), original.cells()->cells.data(),
                          original.cells()->cells.size() * sizeof(GrassBody::Cell)),
              0);
    // Run on with the original's mesh buffer (the vertex set's own form restores it in a scene).
    body.setVertices(original.vertices.get());
    // Both bodies write into the same mesh buffer, so the original runs first and its count is
    // kept before the loaded one overwrites the buffer. The step of 0 keeps time out of the
    // comparison.
    originals[q]->update(0.0f, camera, sun);
    const int32_t drawn = original.drawnCells();
    body.update(0.0f, camera, sun);
    EXPECT_EQ(body.drawnCells(), drawn);
  }
  // Without this, four pairs of zeros would pass as equal.
  EXPECT_GT(back[0]->drawnCells() + back[1]->drawnCells() + back[2]->drawnCells() + back[3]->drawnCells(), 0);
}

// Counts beside their buffers must match them: an index count, a matrix count or a vector count
// that differs from its buffer fails the load under the sanitizers, and a body keeps no grass.
TEST_F(GrassFrame, AGrassBodyWhoseCountDiffersFromItsBufferFailsToLoad) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  GrassBody& original = *Manager().bodies()[0];
  // Holds the mesh buffer while the body is saved without it, as in the test above.
  const crv::Pointer<crv::Vertices> buffer(original.vertices.get());
  original.setVertices(nullptr);
  crv::Object* object = &original;
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { crv::archive::crossReference(ar, object); });
  original.setVertices(buffer.get());
  crv::Object* whole = nullptr;
  // The untouched bytes must load first, so that each failure below is due to the one count that
  // was changed.
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::crossReference(ar, whole); }));
  const crv::Pointer<crv::Object> wholeOwner(whole);
  // Each count is an int32 value (tag 6, width 4) holding the size of the buffer behind it.
  const int32_t counts[] = {static_cast<int32_t>(original.offsets().size()), original.cellCount(), 3};
  // The cell count is 64 * 64 + 8 = 4104, and the 3 is the vertex count of the tuft. Each is
  // damaged alone.
  for (int32_t count : counts) {
    SCOPED_TRACE(count);
    std::vector<uint8_t> damaged = bytes;
    std::vector<size_t> places;
    // Values may begin at any byte, so the search moves one byte at a time. The type is at i, the
    // width at i + 2 and the value at i + 4, which makes 8 bytes, and the loop's bound keeps the
    // read inside the buffer.
    for (size_t i = 0; i + 8 <= damaged.size(); ++i) {
      int32_t value = 0;
      // Copied out because the address may not be aligned for an int32.
      std::memcpy(&value, &damaged[i + 4], 4);
      if (damaged[i] == test::Bytes::kInt && damaged[i + 2] == 4 && value == count) places.push_back(i);
    }
    // The tuft's count is the last but one 3 (its vertex count follows the buffer).
    ASSERT_GE(places.size(), count == 3 ? 2u : 1u);
    const size_t at = count == 3 ? places[places.size() - 2] : places[0];
    // One more than the buffer holds, so a load that believed the count would read past the end.
    const int32_t wrong = count + 1;
    std::memcpy(&damaged[at + 4], &wrong, 4);
    crv::Object* loaded = nullptr;
    EXPECT_FALSE(test::LoadPass(damaged, [&](kv::Archive& ar) { crv::archive::crossReference(ar, loaded); }));
    // A failed load may still hand back an object, which has to be released; the cast below skips
    // the checks when there is none.
    const crv::Pointer<crv::Object> owner(loaded);
    if (auto* body = dynamic_cast<GrassBody*>(loaded)) {
      EXPECT_EQ(body->cells(), nullptr);
      EXPECT_TRUE(body->offsets().empty());
      // A body left without cells may still be updated by a frame, which must draw nothing and not
      // reach for the missing table.
      body->update(0.0f, {512.0f, 2.0f, 512.0f}, {0.0f, -1.0f, 0.0f});
      EXPECT_EQ(body->drawnCells(), 0);
    }
  }
}

}  // namespace
