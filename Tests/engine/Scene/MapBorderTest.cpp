/*
 * Checks the ground strip that follows the terrain and the map border item built from such strips.
 * A border record and a height function go in, and the tests read the result back through the
 * item's roots, their geometry nodes and bodies, down to single vertices. Vertices are stored
 * relative to their piece, so world positions are compared only after the piece's offset has been
 * applied. Borders with the same texture share one parameter set held by the renderer, so what the
 * first one stores there also holds for the next.
 */
#include "engine/Scene/MapBorder.h"

#include <gtest/gtest.h>

#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/TerrainStrip.h"
#include "tests/engine/Scene/TerrainOverlayFixture.h"

namespace {

using test::TerrainOverlayTest;

// The map is 1000 along x and 800 along z. The unequal sides let the tests tell pieces along x
// from pieces along z by their length.
crv::MapBorderRecord Border(float width, float mapHeight, float distance, const std::u16string& texture) {
  crv::MapBorderRecord border;
  border.width = width;
  border.mapHeight = mapHeight;
  border.visibilityDistance = distance;
  border.minX = 0;
  border.maxX = 1000;
  border.minZ = 0;
  border.maxZ = 800;
  border.texture = texture;
  return border;
}

// Each root carries its strip in its first geometry node, as that node's first body. The at()
// calls throw on a missing piece instead of reading past the end.
const crv::GeometryNode& PieceGeometry(const crv::Item& item, size_t piece) {
  return *item.roots().at(piece)->geometryNodes().at(0);
}

const crv::GeometryBody& PieceBody(const crv::Item& item, size_t piece) { return *PieceGeometry(item, piece).bodies().at(0); }

// Vertex i of a piece where it is drawn: its own position carried by the piece's offset.
crvVec3 DrawnVertex(const crv::Item& item, size_t piece, int32_t i) {
  return PieceGeometry(item, piece).offsetTransformation().transform(PieceBody(item, piece).vertices->getPosition(0)[i]);
}

TEST_F(TerrainOverlayTest, AStripOfLessThanOneUnitStillHasOneCrossStep) {
  crv::Pointer<crv::Vertices> vertices(crv::NewOverlayVertices());
  // A strip of width 2 and length 0.7 starts at (10, 20) and is lifted 1 above the ramp. It still
  // gets a row at each end, which makes 4 vertices and 2 triangles.
  ASSERT_TRUE(crv::buildTerrainStrip(vertices.get(), {10.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 1.0f}, 2.0f, 0.7f, 1.0f,
                                     &test::Ramp));
  EXPECT_EQ(vertices->getUsedVertices(), 4);
  EXPECT_EQ(vertices->getUsedTriangles(), 2);
  const crvVec3* p = vertices->getPosition(0);
  // Across the direction +z the side runs along +x: the first corner at x - w/2.
  EXPECT_EQ(p[0].x, 9.0f);
  EXPECT_EQ(p[1].x, 11.0f);
  EXPECT_FLOAT_EQ(p[2].z, 20.7f);
  EXPECT_FLOAT_EQ(p[3].y, 1.0f + test::Ramp(11.0f, 20.7f));
  // The first row has v = 1 and the far row v = 0, while u runs from 0 to 1 across the width.
  EXPECT_EQ(vertices->getUV(0)[0], (crvVec2{0.0f, 1.0f}));
  EXPECT_EQ(vertices->getUV(0)[3], (crvVec2{1.0f, 0.0f}));
  // The two triangles share the edge between vertices 1 and 2 and wind the same way round.
  EXPECT_EQ(vertices->getTriangle(0)[0], (crv::crvTriangle16{2, 1, 0}));
  EXPECT_EQ(vertices->getTriangle(0)[1], (crv::crvTriangle16{2, 3, 1}));
  EXPECT_FALSE(crv::buildTerrainStrip(nullptr, {}, {0.0f, 0.0f, 1.0f}, 1.0f, 1.0f, 0.0f, &test::Ramp));
}

TEST_F(TerrainOverlayTest, TheBorderLaysEightPiecesPerEdgeCentredHalfTheWidthInside) {
  crv::Pointer<crv::Item> item = crv::BuildMapBorderItem(Border(10.0f, 2.0f, 300.0f, u"border.dds"), &test::Ramp);
  ASSERT_TRUE(item);
  // Four edges of eight pieces each.
  ASSERT_EQ(item->roots().size(), 32u);
  EXPECT_TRUE(test::ItemNodesAndGeometryHave(*item, 0x2u | 0x8u));
  struct Edge {
    size_t firstPiece;
    bool alongZ;
    float centre;  // x for the edges along z, z for the others
    int32_t vertices;
    int32_t triangles;
    int32_t priority;
    float heightFactor;
  };
  // A piece along z is 800 / 8 = 100 long and has a row per unit: 101 rows of 2 vertices, 202, and
  // 200 triangles. Along x it is 1000 / 8 = 125 long, so 126 rows give 252 and 250. Centres lie
  // half the width of 10 inside the map. The height factors put the strips at 2.02 and 1.98 above
  // the ground, so they do not coincide where they cross at the corners.
  const Edge edges[] = {{0, true, 5.0f, 202, 200, 8, 1.01f},
                        {8, true, 995.0f, 202, 200, 8, 1.01f},
                        {16, false, 5.0f, 252, 250, 6, 0.99f},
                        {24, false, 795.0f, 252, 250, 6, 0.99f}};
  for (const Edge& edge : edges) {
    for (size_t piece = edge.firstPiece; piece < edge.firstPiece + 8; ++piece) {
      SCOPED_TRACE(piece);
      const crv::GeometryBody& body = PieceBody(*item, piece);
      EXPECT_EQ(body.priority, edge.priority);
      EXPECT_EQ(body.lodDistance, 300.0f);
      EXPECT_EQ(std::u16string(body.shader->getName()), u"border.msd");
      ASSERT_EQ(body.vertices->getUsedVertices(), edge.vertices);
      EXPECT_EQ(body.vertices->getUsedTriangles(), edge.triangles);
      const crvVec3 first = DrawnVertex(*item, piece, 0);
      const crvVec3 second = DrawnVertex(*item, piece, 1);
      // Vertices 0 and 1 are the two sides of the first row, so their average lies on the centre
      // line.
      const float across = edge.alongZ ? (first.x + second.x) / 2.0f : (first.z + second.z) / 2.0f;
      EXPECT_NEAR(across, edge.centre, 1e-3f);
      for (int32_t i = 0; i < edge.vertices; ++i) {
        const crvVec3 p = DrawnVertex(*item, piece, i);
        // The ground is sampled at each vertex's own place, so the strip follows the terrain
        // across its width as well as along it.
        ASSERT_NEAR(p.y, 2.0f * edge.heightFactor + test::Ramp(p.x, p.z), 1e-3f) << i;
      }
      // The offset is the piece's middle on the ground, lifted by the border's height, with no
      // turn; the world sphere is the strip's own volume placed by it (the item stands at the
      // origin), a volume that spans the strip.
      const crv::GeometryNode& geometry = PieceGeometry(*item, piece);
      const crvMat34& offset = geometry.offsetTransformation();
      const float along = edge.alongZ ? 100.0f : 125.0f;
      const float start = along * static_cast<float>(piece - edge.firstPiece);
      const crvVec3 middle = edge.alongZ ? crvVec3{edge.centre, 0.0f, start + along / 2.0f}
                                         : crvVec3{start + along / 2.0f, 0.0f, edge.centre};
      EXPECT_FLOAT_EQ(offset.translation.x, middle.x);
      EXPECT_FLOAT_EQ(offset.translation.z, middle.z);
      // The offset uses the plain height of 2.0; the factor of 1.01 or 0.99 is contained in the
      // vertices only.
      EXPECT_FLOAT_EQ(offset.translation.y, 2.0f + test::Ramp(middle.x, middle.z));
      EXPECT_EQ(offset.x, (crvVec3{1.0f, 0.0f, 0.0f}));
      EXPECT_EQ(offset.z, (crvVec3{0.0f, 0.0f, 1.0f}));
      EXPECT_GT(geometry.worldVolume().radius, along / 2.0f);
      crvVec3 low;
      crvVec3 high;
      ASSERT_TRUE(crv::BoundVolume::computeMinMax(&body, &low, &high, -1));
      // The box comes from the body's own vertices, so its middle must be moved by the offset
      // before it can match the world sphere.
      const crvVec3 placed = offset.transform((low + high) * 0.5f);
      EXPECT_NEAR(geometry.worldVolume().centre.x, placed.x, 1e-3f);
      EXPECT_NEAR(geometry.worldVolume().centre.y, placed.y, 1e-3f);
      EXPECT_NEAR(geometry.worldVolume().centre.z, placed.z, 1e-3f);
    }
  }
  // The pieces along z start 100 apart, those along x 125 apart.
  EXPECT_NEAR(DrawnVertex(*item, 1, 0).z, 100.0f, 1e-3f);
  // Index 17 is the second piece of the third edge, whose pieces start at 16.
  EXPECT_NEAR(DrawnVertex(*item, 17, 0).x, 125.0f, 1e-3f);
}

TEST_F(TerrainOverlayTest, ASecondBorderOfTheSameTextureKeepsTheFirstBordersColourVector) {
  crv::Pointer<crv::Item> first = crv::BuildMapBorderItem(Border(10.0f, 2.0f, 300.0f, u"border.dds"), &test::Ramp);
  crv::Pointer<crv::Item> second = crv::BuildMapBorderItem(Border(10.0f, 2.0f, 900.0f, u"border.dds"), &test::Ramp);
  ASSERT_TRUE(first && second);
  crv::ShaderParametersSet* shared = PieceBody(*first, 0).parameters.get();
  // The last piece of the second border is compared with the first piece of the first, so the set
  // is shared across items and edges.
  EXPECT_EQ(PieceBody(*second, 31).parameters.get(), shared);
  // The vector holds half the first border's distance and the distance itself, 150 and 300. The
  // second border's 900 would have given 450 and 900.
  EXPECT_EQ(shared->colorVector(), (crvQuat{150.0f, 300.0f, 1.0f, 1.0f}));
  EXPECT_EQ(shared->stageTexture(0), u"border.dds");
  EXPECT_EQ(crv::Renderer::instance()->getShaderParametersSet(u"line_sps_border.dds"), shared);
}

TEST_F(TerrainOverlayTest, ATextureNameOfAnyLengthNamesItsOwnParameterSet) {
  const std::u16string longName(120, u't');
  crv::Pointer<crv::Item> item = crv::BuildMapBorderItem(Border(4.0f, 1.0f, 100.0f, longName), &test::Ramp);
  ASSERT_TRUE(item);
  EXPECT_EQ(PieceBody(*item, 0).parameters->stageTexture(0), longName);
  // The prefix "line_sps_" has 9 characters, so the full name has 129 and nothing of the texture
  // name is cut off.
  EXPECT_EQ(crv::MapBorderParametersName(longName).size(), 9u + 120u);
}

TEST_F(TerrainOverlayTest, ABorderWithoutItsMaterialIsRefusedWithTheAssertionRecord) {
  // The shader has to be marked missing before the build, which then returns an empty pointer and
  // logs this single line.
  backEnd.missingShaders.insert(u"border.msd");
  EXPECT_FALSE(crv::BuildMapBorderItem(Border(10.0f, 2.0f, 300.0f, u"border.dds"), &test::Ramp));
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"sh && \"NO Shader for BORDER\""}));
}

}  // namespace
