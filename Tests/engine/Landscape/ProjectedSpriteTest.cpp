// The ground marks: disc, ring, grid and phantom meshes within the overlay limit, the selection
// mark's build and recolouring, the CPU projection after a move, and the phantom item.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/Pointer.h"
#include "engine/Scene/crvCursorNode.h"
#include "engine/Scene/crvPhantomCursorNode.h"
#include "engine/Scene/crvProjectedSprite.h"
#include "engine/Scene/crvSelectionNode.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/PhantomItem.h"
#include "tests/engine/Script/ScriptEngineFixture.h"

namespace {

// Returns the same number for every draw and ignores seeding, so a test decides through `next`
// what a mark gets: a draw of 0 gives the selection mark a height offset of 0.5, a draw of 16384
// gives 0.75.
class FixedRandom final : public crv::CosmeticRandomSource {
 public:
  int32_t Draw() override { return next; }
  void Seed(uint32_t) override {}
  int32_t next = 0;
};

// Swaps the process-wide cosmetic random source for a fixed one while a test runs, so that the
// expected heights can be written as exact numbers.
class ProjectedSpriteTest : public test::ScriptEngineTest {
 protected:
  void SetUp() override {
    ScriptEngineTest::SetUp();
    // The source is read after the base set-up, so whatever that leaves installed is what TearDown
    // puts back.
    m_previous = crv::CosmeticRandomSource::Installed();
    crv::CosmeticRandomSource::Install(&random);
  }
  void TearDown() override {
    // Undone in reverse order of SetUp. The installed pointer refers to a member of this fixture
    // and must not outlive it.
    crv::CosmeticRandomSource::Install(m_previous);
    ScriptEngineTest::TearDown();
  }
  // Gives a reference to the mesh of the node's first body, not a copy, so a test that keeps it
  // sees the heights a later update() writes into the same vertices.
  static const crv::Vertices& VerticesOf(const crv::GeometryNode& node) { return *node.bodies().at(0)->vertices; }
  // Distance from the vertical axis, leaving out y, so the height of a vertex does not affect the
  // measured radius.
  static float RadiusOf(const crvVec3& p) { return std::sqrt(p.x * p.x + p.z * p.z); }

  FixedRandom random;

 private:
  crv::CosmeticRandomSource* m_previous = nullptr;
};

// The quarter rule gives 1.5 a width of 0.375 and an inner edge at 1.125. At 1.6 a quarter would
// be 0.4, but the fixed 0.75 already applies and the inner edge lies at 0.85.
TEST_F(ProjectedSpriteTest, TheRingIsAQuarterOfTheRadiusWideUpTo1Point5And0Point75Beyond) {
  const struct {
    float radius;
    float width;
  } cases[] = {{1.5f, 0.375f}, {1.6f, 0.75f}, {4.0f, 0.75f}};
  for (const auto& c : cases) {
    crv::Pointer<crv::crvSelectionNode> mark(new crv::crvSelectionNode());
    mark->initialize(c.radius, 0xFF00FF00u);
    ASSERT_NE(mark->outerSprite(), nullptr);
    const crv::Vertices& ring = VerticesOf(*mark->outerSprite());
    const crvVec3* positions = ring.getPosition(0);
    // Row 0 is the outer edge, the last row the inner one.
    EXPECT_FLOAT_EQ(RadiusOf(positions[0]), c.radius);
    EXPECT_NEAR(RadiusOf(positions[ring.GetVerticesQuantity() - 1]), c.radius - c.width, 1e-5f) << c.radius;
    // The inner disc reaches the ring's inner edge.
    EXPECT_NEAR(RadiusOf(VerticesOf(*mark->innerSprite()).getPosition(0)[0]), c.radius - c.width, 1e-5f);
  }
}

TEST_F(ProjectedSpriteTest, ADiscOfRadiusOneHasOnlyItsOuterRingAndTheCentre) {
  crv::Pointer<crv::crvSelectionSprite> sprite(new crv::crvSelectionSprite());
  ASSERT_NE(sprite->buildDisc({}, 1.0f, 0.0f, nullptr), nullptr);
  const crv::Vertices& disc = VerticesOf(*sprite);
  // seven segments (ceil(2π)), eight vertices on the ring, the centre last; the fan alone.
  EXPECT_EQ(disc.GetVerticesQuantity(), 9);
  EXPECT_EQ(disc.GetTrianglesQuantity(), 7);
  EXPECT_EQ(disc.getPosition(0)[8], (crvVec3{0, 0, 0}));
  // The last fan triangle joins ring vertices 6 and 7 to the centre, 8. The ring is closed by a
  // vertex of its own, 7, instead of going back to index 0.
  EXPECT_EQ(disc.getTriangle(0)[6], (crv::crvTriangle16{6, 7, 8}));
}

// The bound is 6.28, slightly below 2π, so a caller's rounded full circle leaves no thin gap. Zero
// and negative angles also mean a full circle; 3.0 passes unchanged.
TEST_F(ProjectedSpriteTest, AnAngleOfZeroOrOf6Point28AndMoreIsAFullCircle) {
  for (const float angle : {0.0f, -1.0f, 6.28f, 7.0f}) EXPECT_FLOAT_EQ(crv::crvSelectionSprite::normalisedAngle(angle), 6.2831855f);
  EXPECT_FLOAT_EQ(crv::crvSelectionSprite::normalisedAngle(3.0f), 3.0f);
}

TEST_F(ProjectedSpriteTest, LargeMeshesAreHalvedUntilTheyFitTheOverlayLimit) {
  crv::Pointer<crv::crvFirerangeSprite> grid(new crv::crvFirerangeSprite());
  ASSERT_NE(grid->buildGrid({-150, 0, -150}, 300.0f, 1.0f, nullptr), nullptr);
  // Cells of side 1 would need 301 x 301 = 90601 vertices. One halving leaves 150 cells of side 2
  // along each side, hence 151 x 151 = 22801 vertices and 45000 triangles.
  EXPECT_EQ(VerticesOf(*grid).GetVerticesQuantity(), 151 * 151);
  EXPECT_EQ(VerticesOf(*grid).GetTrianglesQuantity(), 2 * 150 * 150);
  // Halving coarsens the cells but keeps the extent: the last vertex still lies at -150 + 300 =
  // 150.
  EXPECT_FLOAT_EQ(VerticesOf(*grid).getPosition(0)[151 * 151 - 1].x, 150.0f);

  crv::Pointer<crv::crvSelectionSprite> disc(new crv::crvSelectionSprite());
  ASSERT_NE(disc->buildDisc({}, 2000.0f, 0.0f, nullptr), nullptr);
  EXPECT_LE(VerticesOf(*disc).GetVerticesQuantity(), crv::kMaxOverlayVertices);
  EXPECT_LE(VerticesOf(*disc).GetTrianglesQuantity(), crv::kMaxOverlayVertices);
  crv::Pointer<crv::crvPhantomGeometry> phantom(new crv::crvPhantomGeometry());
  ASSERT_TRUE(phantom->build(2000.0f, 2000.0f));
  EXPECT_LE(VerticesOf(*phantom).GetVerticesQuantity(), crv::kMaxOverlayVertices);
  EXPECT_LE(VerticesOf(*phantom).GetTrianglesQuantity(), crv::kMaxOverlayVertices);
}

// The cases fit a column per 4 units of width, at least 3, and an arrow of an eighth of the width,
// at least 5: 80 gives 20 columns and an arrow of 10. A width of 0.5 is built as 0.7.
TEST_F(ProjectedSpriteTest, ThePhantomsColumnsAndArrowFollowItsWidth) {
  const struct {
    float width;
    int32_t columns;
    float arrow;
    float builtWidth;
  } cases[] = {{0.5f, 3, 5.0f, 0.70000005f}, {40.0f, 10, 5.0f, 40.0f}, {80.0f, 20, 10.0f, 80.0f}};
  for (const auto& c : cases) {
    crv::Pointer<crv::crvPhantomGeometry> phantom(new crv::crvPhantomGeometry());
    ASSERT_TRUE(phantom->build(c.width, 8.0f));
    EXPECT_EQ(phantom->columns(), c.columns) << c.width;
    EXPECT_EQ(phantom->rows(), 3);
    EXPECT_FLOAT_EQ(phantom->arrowSize(), c.arrow);
    const crv::Vertices& mesh = VerticesOf(*phantom);
    // The 12 vertices after the grid are two copies of the arrow, 6 each.
    EXPECT_EQ(mesh.GetVerticesQuantity(), phantom->gridVertexCount() + 12);
    EXPECT_EQ(mesh.GetTrianglesQuantity(), 2 * c.columns * 3 + 16);
    // Index `columns` is the last vertex of the first row, so it lies half the built width from
    // the middle.
    EXPECT_FLOAT_EQ(mesh.getPosition(0)[c.columns].x, c.builtWidth * 0.5f);
    EXPECT_EQ(phantom->bodies()[0]->getFlags() & 0x2000u, 0x2000u);
  }
}

TEST_F(ProjectedSpriteTest, ASecondInitializeRecoloursTheRingAndKeepsTheDiscAndTheParameters) {
  random.next = 0;
  crv::Pointer<crv::crvSelectionNode> mark(new crv::crvSelectionNode());
  mark->initialize(2.0f, 0xFF0000FFu);
  EXPECT_FLOAT_EQ(mark->heightOffset(), 0.5f);
  crv::crvSelectionSprite* disc = mark->innerSprite();
  // Taken before the second initialize() and read again after it, so the new colour must arrive in
  // this same parameter set.
  const crv::ShaderParametersSet& ring = *mark->outerSprite()->bodies()[0]->parameters;
  // The colour's top byte is alpha, followed by red, green and blue: 0xFF0000FF is opaque blue.
  EXPECT_EQ(ring.colorVector(), (crvQuat{0.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_EQ(ring.stageTexture(0), u"data\\gui\\game\\3D\\selection.dds");
  EXPECT_EQ(mark->outerSprite()->bodies()[0]->priority, 14);
  EXPECT_EQ(disc->bodies()[0]->priority, 13);
  EXPECT_FALSE(mark->gpuProjection()) << "the headless renderer offers no GPU projection";

  random.next = 16384;
  // A radius of 0 here does not replace the 2.0 of the first call; only the colour and the node's
  // height offset change.
  mark->initialize(0.0f, 0x80FF0000u);
  EXPECT_EQ(mark->innerSprite(), disc);
  // Still one disc and one ring; the second call adds no further pair.
  EXPECT_EQ(mark->geometryNodes().size(), 2u);
  EXPECT_EQ(ring.colorVector(), (crvQuat{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
  EXPECT_FLOAT_EQ(mark->heightOffset(), 0.75f);
  EXPECT_FLOAT_EQ(ring.constants()[0].x, 0.5f) << "the effect keeps the first offset";
  EXPECT_FLOAT_EQ(mark->radius(), 2.0f);
}

TEST_F(ProjectedSpriteTest, AMarkIsProjectedAgainOnlyAfterItMovedMoreThanOneUnit) {
  random.next = 0;
  crv::Pointer<crv::crvSelectionNode> mark(new crv::crvSelectionNode());
  mark->initialize(2.0f, 0xFFFFFFFFu);
  const crv::Vertices& ring = VerticesOf(*mark->outerSprite());
  // The distance counts in all three axes from the last projected position, at first the origin:
  // √0.75 is about 0.87, so the mesh stays flat.
  mark->setPosition({0.5f, 0.5f, 0.5f});
  mark->update(0.0f, 0.0f, nullptr);
  EXPECT_EQ(mark->lastProjected(), (crvVec3{0, 0, 0}));
  EXPECT_EQ(ring.getPosition(0)[0].y, 0.0f);

  mark->setPosition({2.0f, 3.0f, 0.0f});
  mark->update(0.0f, 0.0f, nullptr);
  EXPECT_EQ(mark->lastProjected(), (crvVec3{2.0f, 3.0f, 0.0f}));
  // Flat empty terrain: every vertex lies heightOffset above the ground, below the node.
  EXPECT_FLOAT_EQ(ring.getPosition(0)[0].y, -(3.0f - 0.5f));

  crv::Pointer<crv::crvCursorNode> cursor(new crv::crvCursorNode());
  cursor->initAsArtCursor(u"arrow.dds", 4.0f);
  ASSERT_NE(cursor->sprite(), nullptr);
  EXPECT_EQ(std::u16string(VerticesOf(*cursor->sprite()).getName()), u"initializeasart400");
  cursor->setPosition({0.0f, 0.5f, 0.5f});
  cursor->update(0.0f, 0.0f, nullptr);
  EXPECT_EQ(VerticesOf(*cursor->sprite()).getPosition(0)[0].y, 0.0f) << "not more than one unit away";
  cursor->setPosition({0.0f, 2.0f, 1.5f});
  cursor->update(0.0f, 0.0f, nullptr);
  // Height offset 0.5 minus the node's height 2 gives -1.5.
  EXPECT_FLOAT_EQ(VerticesOf(*cursor->sprite()).getPosition(0)[0].y, -1.5f);
}

TEST_F(ProjectedSpriteTest, BrushCursorsOfTwoSizesGetMeshesOfTheirOwnSizes) {
  crv::Pointer<crv::crvCursorNode> small(new crv::crvCursorNode());
  crv::Pointer<crv::crvCursorNode> large(new crv::crvCursorNode());
  crv::Pointer<crv::crvCursorNode> again(new crv::crvCursorNode());
  small->initAsBrushCursor(4, nullptr, 64);
  large->initAsBrushCursor(8, nullptr, 64);
  again->initAsBrushCursor(4, nullptr, 64);
  ASSERT_NE(small->sprite(), nullptr);
  ASSERT_NE(large->sprite(), nullptr);
  // Meshes are shared by size: the two brushes of size 4 use one vertex object, while size 8 has
  // its own of 9 x 9 = 81 vertices.
  EXPECT_NE(small->sprite()->bodies()[0]->vertices, large->sprite()->bodies()[0]->vertices);
  EXPECT_EQ(small->sprite()->bodies()[0]->vertices, again->sprite()->bodies()[0]->vertices);
  EXPECT_EQ(VerticesOf(*large->sprite()).GetVerticesQuantity(), 81);
  EXPECT_EQ(small->sprite()->bodies()[0]->parameters, large->sprite()->bodies()[0]->parameters)
      << "one \"Cursor params\" for every brush";
}

TEST_F(ProjectedSpriteTest, ThePhantomItemBuildsItsRectangleAndReprojectsAfterATurn) {
  crv::Pointer<crv::PhantomItem> item(new crv::PhantomItem());
  ASSERT_TRUE(item->createPhantom(0.5f, 10.0f));
  crv::crvPhantomCursorNode& node = *item->cursorNode();
  ASSERT_NE(node.geometry(), nullptr);
  EXPECT_EQ(node.parameters()->stageTexture(0), u"data\\gui\\game\\3D\\phantom.dds");
  EXPECT_EQ(item->roots().size(), 1u);
  const crv::Vertices& mesh = VerticesOf(*node.geometry());
  // The arrow's vertices follow the grid's, so the grid's vertex count is the index of the first
  // one.
  const int32_t arrow = node.geometry()->gridVertexCount();

  crvMat34 turned;
  // A quarter turn about the vertical axis, which the node reports as a heading of π/2. The
  // translation also lifts the node to height 2.
  turned.x = {0.0f, 0.0f, 1.0f};
  turned.z = {-1.0f, 0.0f, 0.0f};
  turned.translation = {0.0f, 2.0f, 0.0f};
  node.setLocalTransform(turned);
  node.update(0.0f, 0.0f, nullptr);
  EXPECT_NEAR(node.lastHeading(), 1.5707964f, 1e-6f);
  EXPECT_FLOAT_EQ(mesh.getPosition(0)[0].y, -1.5f);
  // Grid and second arrow copy lie at 0.5 - 2 = -1.5; the first copy is one higher, at -0.5.
  EXPECT_FLOAT_EQ(mesh.getPosition(0)[arrow].y, -0.5f) << "the arrow's first copy stands a unit higher";
  EXPECT_FLOAT_EQ(mesh.getPosition(0)[arrow + 6].y, -1.5f);
}

}  // namespace
