// Each kind of mesh the engine builds from files and overlays, drawn alone by the program's engine
// (crv::RendererDX9 through the Direct3D 9 layer, as `fieldrun` draws): a vertices file of the
// sample, a fire range, a selection ring, a wireframe, a wire, a merged landscape patch and the sky
// dome. Every kind is built in its vertex sets only, so a reader of any other form would draw it
// with no primitives.
//
// The camera looks straight down on the kind from above (the sky from the dome's centre), over the
// clear colour and nothing else.
// On OpenGL a frame before the kind is made and one after are compared: the kind's pixels change
// where it lies and nowhere else. On the recorder the draws a frame gains with the kind are the
// kind's, each with the primitive count its mesh gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/Pointer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/FireRangeCluster.h"
#include "engine/Landscape/FireRangeGeometryNode.h"
#include "engine/Landscape/LandscapeBody.h"
#include "engine/Landscape/LandscapeBodyCollector.h"
#include "engine/Landscape/PatchMerger.h"
#include "engine/Landscape/crvFireRangeFactory.h"
#include "engine/Landscape/crvWireNode.h"
#include "engine/Landscape/crvWireframe.h"
#include "engine/Landscape/crvWireframeFactory.h"
#include "engine/Landscape/WireframeGeometryNode.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/BoundVolume.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/SkyBox.h"
#include "engine/Renderer/Texture.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SceneManager.h"
#include "engine/dx9/TextureDX9.h"
#include "platform/D3D9/D3D9Resources.h"
#include "tests/engine/Renderer/MeshSets.h"
#include "zorez/Text/kvString.h"
#include "tests/engine/dx9/ProgramFrameFixture.h"

namespace {

namespace d3d = platform::d3d9;

constexpr float kFov = 60.0f;  // vertical, degrees
constexpr int kSettleFrames = 6;

// A screen position in pixels (x right, y down).
struct Pixel {
  float x, y;
};

class DrawnKind : public test::ProgramFrameTest, public testing::WithParamInterface<d3d::DrawBackEnd> {
 protected:
  DrawnKind() : ProgramFrameTest(GetParam()) {}

  void SetUp() override {
    ProgramFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    corvidEngSetMainCameraParams(kFov, 0.5f, 1000.0f);
  }

  // A failed OpenGL test leaves the last frame it drew in the temporary folder.
  void TearDown() override {
    if (OnOpenGl() && HasFailure() && m_shot) {
      std::string name = std::string("fieldrun_drawn_") + testing::UnitTest::GetInstance()->current_test_info()->name();
      std::replace(name.begin(), name.end(), '/', '_');
      ADD_FAILURE() << "the last frame drawn is " << SaveShot(name);
    }
    ProgramFrameTest::TearDown();
  }

  // The camera `height` above (x, z), looking straight down, north (+z) up on the screen.
  void LookDown(float x, float z, float height) {
    m_eye = {x, height, z};
    PlaceCamera(m_eye, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f});
  }
  // Where a world point lies on the screen from that camera.
  Pixel OnScreen(const crvVec3& p) const {
    const float depth = m_eye.y - p.y;
    const float top = depth * std::tan(kFov * 0.5f * 3.14159265f / 180.0f);
    const float aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
    return {kWidth * 0.5f * (1.0f + (p.x - m_eye.x) / (top * aspect)), kHeight * 0.5f * (1.0f - (p.z - m_eye.z) / top)};
  }
  // How many pixels one world unit at height y spans.
  float PixelsPerUnit(float y) const {
    return kHeight * 0.5f / ((m_eye.y - y) * std::tan(kFov * 0.5f * 3.14159265f / 180.0f));
  }

  // The primitive counts of one frame's draws, sorted.
  std::vector<uint32_t> OneFramesDraws() {
    ClearRecords();
    Frames(1);
    std::vector<uint32_t> counts = RecordedPrimitives();
    std::sort(counts.begin(), counts.end());
    return counts;
  }
  // The draws `after` has beyond those of `before` (both sorted).
  static std::vector<uint32_t> Gained(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
    std::vector<uint32_t> gained;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(gained));
    return gained;
  }

  // Per pixel of two frames: `changed` is called with the pixel's place and both colours for every
  // pixel whose colour differs.
  static void Differences(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after,
                          const std::function<void(float x, float y, uint32_t was, uint32_t is)>& changed) {
    ASSERT_EQ(before.size(), static_cast<size_t>(kWidth) * kHeight);
    ASSERT_EQ(after.size(), before.size());
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        const size_t i = static_cast<size_t>(y) * kWidth + x;
        if ((before[i] & 0xFFFFFFu) != (after[i] & 0xFFFFFFu)) {
          changed(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, before[i], after[i]);
        }
      }
    }
  }
  static int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); }
  static float Distance(Pixel a, float x, float y) { return std::hypot(a.x - x, a.y - y); }

  // Counts of changed pixels inside and outside a ring of screen radii [inner, outer] around a
  // screen point, the inside ones only where `counts` says so.
  struct Tally {
    size_t inside = 0, outside = 0;
  };
  static Tally InRing(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, Pixel centre,
                      float inner, float outer, float margin,
                      const std::function<bool(uint32_t was, uint32_t is)>& counts) {
    Tally tally;
    Differences(before, after, [&](float x, float y, uint32_t was, uint32_t is) {
      const float r = Distance(centre, x, y);
      if (r >= inner && r <= outer) {
        if (counts(was, is)) ++tally.inside;
      } else if (r < inner - margin || r > outer + margin) {
        ++tally.outside;
      }
    });
    return tally;
  }

  crvVec3 m_eye;
};

// A sample model's vertices file: the parachute, one mesh of a canopy (a cone of radius 3, 5 above
// the item) and its lines. The scene has no light, so the model is dark: it is drawn over a light
// clear colour.
TEST_P(DrawnKind, AVerticesFileOfTheSampleDrawsAllItsTriangles) {
  corvidEngSetClearColor(0xFFB0C0D0u);
  LookDown(0.0f, 0.0f, 25.0f);
  const std::vector<uint32_t> without = Frames(kSettleFrames);
  const std::vector<uint32_t> drawsWithout = OnOpenGl() ? std::vector<uint32_t>{} : OneFramesDraws();
  crv::ItemController* parachute = corvidEngCreateItemController(u"data/Models/Sample/Parachute/ParachuteEntity.lua");
  ASSERT_NE(parachute, nullptr);
  parachute->setPosition({0.0f, 0.0f, 0.0f});
  if (!OnOpenGl()) {
    const auto* mesh = dynamic_cast<const crv::Vertices*>(
        corvidEngGetVerticesByName(u"data/Models/Sample/Parachute/Parachute.vrt"));
    ASSERT_NE(mesh, nullptr);
    ASSERT_GT(mesh->GetTrianglesQuantity(), 100);
    Frames(kSettleFrames);
    const std::vector<uint32_t> gained = Gained(drawsWithout, OneFramesDraws());
    ASSERT_FALSE(gained.empty()) << "the file's mesh was not drawn";
    for (const uint32_t count : gained) EXPECT_EQ(count, static_cast<uint32_t>(mesh->GetTrianglesQuantity()));
    return;
  }
  const std::vector<uint32_t> with = Frames(kSettleFrames);
  const Pixel centre = OnScreen({0.0f, 5.0f, 0.0f});
  const float radius = 3.0f * PixelsPerUnit(5.0f);
  const Tally tally = InRing(without, with, centre, 0.0f, radius * 0.8f, radius * 0.35f,
                             [](uint32_t, uint32_t) { return true; });
  // Most of the canopy's inner disc, nothing beyond its edge.
  EXPECT_GT(tally.inside, static_cast<size_t>(3.14f * radius * radius * 0.64f * 0.8f)) << "the canopy did not draw";
  EXPECT_LT(tally.outside, 10u) << "drawn away from the canopy";
}

// A fire range between 2 and 4 all around a unit (a small cube, drawn in both frames).
TEST_P(DrawnKind, AFireRangeDrawsItsOutlineAroundItsUnit) {
  LookDown(0.0f, 0.0f, 15.0f);
  crv::ItemController* firing = corvidEngCreateCubeItemController(0.3f, 0.3f, 0.3f, 0xFF808080u);
  ASSERT_NE(firing, nullptr);
  firing->setPosition({0.0f, 0.0f, 0.0f});
  const std::vector<uint32_t> without = Frames(kSettleFrames);
  const std::vector<uint32_t> drawsWithout = OnOpenGl() ? std::vector<uint32_t>{} : OneFramesDraws();
  constexpr uint32_t kRed = 0xFFE04020u;
  firing->setFireRange(2.0f, 4.0f, 6.2831855f, static_cast<int32_t>(kRed));
  // The cluster's outline is computed by its worker thread and taken up by the first frame after
  // the worker is done: a loaded machine may need more than a few frames for it, so wait for it.
  Frames(1);
  crv::FireRangeCluster* cluster = crvMain::pSceneManager->fireRangeFactory().findCluster(kRed);
  ASSERT_NE(cluster, nullptr);
  ASSERT_TRUE(cluster->waitForWorker(10000));
  const std::vector<uint32_t> with = Frames(kSettleFrames);
  if (!OnOpenGl()) {
    ASSERT_NE(cluster->geometryNode(), nullptr);
    const crv::Vertices* outline = cluster->geometryNode()->getBody(0)->vertices.get();
    ASSERT_NE(outline, nullptr);
    ASSERT_GT(outline->getUsedTriangles(), 0);
    // All around, no edges: the outer band along radius 4 in ceil(2 pi 4 / 2) = 13 segments, the
    // inner one along radius 2 in ceil(2 pi 2 / 2) = 7, two triangles a segment.
    EXPECT_EQ(outline->getUsedTriangles(), 40);
    EXPECT_EQ(Gained(drawsWithout, OneFramesDraws()), std::vector<uint32_t>{40});
    return;
  }
  // The bands lie along both edges of the range, 2 and 4 from the unit.
  const Pixel centre = OnScreen({0.0f, 0.0f, 0.0f});
  const float unit = PixelsPerUnit(0.5f);
  size_t redderOnTheEdges = 0, elsewhere = 0;
  Differences(without, with, [&](float x, float y, uint32_t was, uint32_t is) {
    const float r = Distance(centre, x, y) / unit;
    if ((r > 1.5f && r < 2.6f) || (r > 3.4f && r < 4.6f)) {
      if (Channel(is, 16) - Channel(was, 16) > 20) ++redderOnTheEdges;
    } else if (r < 1.2f || r > 5.2f) {
      ++elsewhere;
    }
  });
  EXPECT_GT(redderOnTheEdges, static_cast<size_t>(2.0f * 3.14f * 3.0f * unit * 0.5f)) << "the fire range did not draw";
  EXPECT_LT(elsewhere, 10u) << "drawn away from the range";
}

// A selection ring of radius 1.5 under a unit: the band 0.375 wide and the faint disc inside it.
TEST_P(DrawnKind, ASelectionRingDrawsItsBandAndDiscUnderItsUnit) {
  LookDown(0.0f, 0.0f, 8.0f);
  crv::ItemController* selected = corvidEngCreateCubeItemController(0.3f, 0.3f, 0.3f, 0xFF808080u);
  ASSERT_NE(selected, nullptr);
  selected->setPosition({0.0f, 0.0f, 0.0f});
  selected->setSelectionRadius(1.5f);
  const std::vector<uint32_t> without = Frames(kSettleFrames);
  const std::vector<uint32_t> drawsWithout = OnOpenGl() ? std::vector<uint32_t>{} : OneFramesDraws();
  selected->setSelection(true, 0xFF20E040u);
  const std::vector<uint32_t> with = Frames(kSettleFrames);
  if (!OnOpenGl()) {
    // The ring: ceil(2 pi 1.5) = 10 segments around, one across, two triangles each; the disc of
    // radius 1.125: 8 segments, one inner ring and the centre fan, 8 (2 + 1) triangles.
    EXPECT_EQ(Gained(drawsWithout, OneFramesDraws()), (std::vector<uint32_t>{20, 24}));
    return;
  }
  const Pixel centre = OnScreen({0.0f, 0.0f, 0.0f});
  const float unit = PixelsPerUnit(0.5f);
  const Tally band = InRing(without, with, centre, 1.18f * unit, 1.45f * unit, 0.3f * unit,
                            [](uint32_t was, uint32_t is) { return Channel(is, 8) - Channel(was, 8) > 20; });
  EXPECT_GT(band.inside, static_cast<size_t>(2.0f * 3.14f * 1.3f * unit * 0.2f * unit * 0.5f))
      << "the ring's band did not draw";
  size_t beyond = 0;
  Differences(without, with, [&](float x, float y, uint32_t, uint32_t) {
    if (Distance(centre, x, y) > 1.8f * unit) ++beyond;
  });
  EXPECT_LT(beyond, 10u) << "drawn beyond the ring";
}

// Two points, two wide lines and a thin one of one wireframe: one chunk of each kind.
TEST_P(DrawnKind, AWireframeDrawsItsPointsWideLinesAndThinLines) {
  LookDown(0.0f, 0.0f, 20.0f);
  const std::vector<uint32_t> without = Frames(kSettleFrames);
  const std::vector<uint32_t> drawsWithout = OnOpenGl() ? std::vector<uint32_t>{} : OneFramesDraws();
  crv::Pointer<crv::crvWireframe> wireframe(corvidEngCreateWireframe());
  ASSERT_NE(wireframe.get(), nullptr);
  const int32_t west = wireframe->addPoint({-4.0f, 0.0f, 0.0f}, 0.4f, 0xFFFF4040u);
  const int32_t east = wireframe->addPoint({4.0f, 0.0f, 0.0f}, 0.4f, 0xFFFF4040u);
  const int32_t north = wireframe->addPoint({0.0f, 0.0f, 4.0f}, 0.0f, 0xFF40FF40u);
  ASSERT_GE(wireframe->addLine(west, east, 0.3f, 0xFF40FF40u), 0);
  ASSERT_GE(wireframe->addLine(west, north, 0.3f, 0xFF40FF40u), 0);
  ASSERT_GE(wireframe->addLine(east, north, 0.0f, 0xFF4040FFu), 0);
  const std::vector<uint32_t> with = Frames(kSettleFrames);
  if (!OnOpenGl()) {
    // Two triangles a point (three points) and a line: 6 in the point chunk, 4 in the wide-line
    // chunk, 2 in the thin-line chunk.
    EXPECT_EQ(Gained(drawsWithout, OneFramesDraws()), (std::vector<uint32_t>{2, 4, 6}));
    return;
  }
  const Pixel w = OnScreen({-4.0f, 0.0f, 0.0f}), e = OnScreen({4.0f, 0.0f, 0.0f}), n = OnScreen({0.0f, 0.0f, 4.0f});
  // The distance of a pixel from a screen segment.
  const auto fromSegment = [](Pixel a, Pixel b, float x, float y) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(a.x + t * dx - x, a.y + t * dy - y);
  };
  const float unit = PixelsPerUnit(0.0f);
  size_t onTheBase = 0, onTheThinLine = 0, elsewhere = 0;
  Differences(without, with, [&](float x, float y, uint32_t was, uint32_t is) {
    const float base = fromSegment(w, e, x, y), westSide = fromSegment(w, n, x, y), thin = fromSegment(e, n, x, y);
    const float point = std::min(Distance(w, x, y), Distance(e, x, y));
    if (base < 0.1f * unit && point > 0.6f * unit && Channel(is, 8) - Channel(was, 8) > 20) ++onTheBase;
    if (thin < 1.0f && westSide > 0.5f * unit && point > 0.6f * unit && Channel(is, 0) > Channel(was, 0)) ++onTheThinLine;
    if (std::min({base, westSide, thin}) > 0.4f * unit && point > 0.6f * unit) ++elsewhere;
  });
  EXPECT_GT(onTheBase, static_cast<size_t>(6.0f * unit * 0.1f * unit)) << "the wide line did not draw";
  EXPECT_GT(onTheThinLine, static_cast<size_t>(3.0f * unit)) << "the thin line did not draw";
  size_t atThePoints = 0;
  Differences(without, with, [&](float x, float y, uint32_t was, uint32_t is) {
    if (std::min(Distance(w, x, y), Distance(e, x, y)) < 0.3f * unit && Channel(is, 16) - Channel(was, 16) > 20) {
      ++atThePoints;
    }
  });
  EXPECT_GT(atThePoints, static_cast<size_t>(2.0f * 0.5f * unit * 0.5f * unit)) << "the points did not draw";
  EXPECT_LT(elsewhere, 10u) << "drawn away from the wireframe";
}

// One wire of length 10 in pieces of at most 3: 4 pieces, two triangles each, in one draw. The
// wire is dark: it is drawn over a light clear colour. Its middle swings by up to 0.3 with the
// wind the node writes.
TEST_P(DrawnKind, AWireDrawsItsPiecesBetweenItsEnds) {
  corvidEngSetClearColor(0xFFB0C0D0u);
  LookDown(0.0f, 0.0f, 10.0f);
  const std::vector<uint32_t> without = Frames(kSettleFrames);
  const std::vector<uint32_t> drawsWithout = OnOpenGl() ? std::vector<uint32_t>{} : OneFramesDraws();
  crv::WireParams_t params;
  params.width = 0.15f;
  params.sag = 0.0f;
  params.segmentLength = 3.0f;
  // Placed as the wire factory places a wire, at the midpoint of its ends (here the origin).
  crv::Pointer<crv::crvWireNode> wire(
      new crv::crvWireNode(params, nullptr, nullptr, {{-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}}));
  ASSERT_TRUE(wire->init());
  crvMain::pSceneManager->insertNode(wire.get());
  const std::vector<uint32_t> with = Frames(kSettleFrames);
  if (!OnOpenGl()) {
    EXPECT_EQ(Gained(drawsWithout, OneFramesDraws()), std::vector<uint32_t>{8});
    return;
  }
  const Pixel west = OnScreen({-5.0f, 0.0f, 0.0f}), east = OnScreen({5.0f, 0.0f, 0.0f});
  const float swing = 0.35f * PixelsPerUnit(0.0f);
  std::vector<bool> columns(kWidth, false);
  size_t elsewhere = 0;
  Differences(without, with, [&](float x, float y, uint32_t was, uint32_t is) {
    const bool darker = Channel(is, 8) + 40 < Channel(was, 8);
    if (x > west.x && x < east.x && std::abs(y - west.y) < swing + 4.0f) {
      if (darker) columns[static_cast<size_t>(x)] = true;
    } else if (std::abs(y - west.y) > swing + 10.0f || x < west.x - swing - 10.0f || x > east.x + swing + 10.0f) {
      ++elsewhere;
    }
  });
  const auto reached = static_cast<size_t>(std::count(columns.begin(), columns.end(), true));
  EXPECT_GT(reached, static_cast<size_t>((east.x - west.x) * 0.9f)) << "the wire did not draw from end to end";
  EXPECT_LT(elsewhere, 10u) << "drawn away from the wire";
}

// Landscape patches of three materials, each with the depth body the scene gives a patch: inner
// ground (two patches of the base material, red) in a ring of a second material (faint blue) with
// a third beside it at one place. Inside the base volume the merger joins the two inner patches
// into one body, and their two depth bodies into another, and hides the four: the merged ground
// draws instead, 5 lower (the height offset of a cell beside raised ones), so from above it covers
// less of the screen.
TEST_P(DrawnKind, AMergedLandscapePatchDrawsInPlaceOfTheBodiesItJoins) {
  crv::Shader* inner = crv::FindOrLoadShader(u"data/shaders/flat.fx");
  crv::Shader* ring = crv::FindOrLoadShader(u"data/shaders/selection2.fx");
  crv::Shader* beside = crv::FindOrLoadShader(u"data/shaders/wireframe_lines0.fx");
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(ring, nullptr);
  ASSERT_NE(beside, nullptr);
  crv::Pointer<crv::ShaderParametersSet> red(crv::NewParametersSet());
  red->setColorVector(0.9f, 0.1f, 0.1f, 1.0f);
  crv::Pointer<crv::ShaderParametersSet> faint(crv::NewParametersSet());
  faint->setColorVector(0.1f, 0.1f, 0.9f, 1.0f);
  crv::tLandsBodyCollector::instance().clear();
  std::vector<crv::Pointer<crv::LandscapeBody>> bodies;
  // A square patch of side `size` centred at (x, z), one quad, two corners at height 0 and two at
  // 2 (the merger takes bodies whose centres lie strictly inside its cells).
  const auto patch = [&](float x, float z, float size, crv::Shader* shader, crv::ShaderParametersSet* set) {
    crv::Pointer<crv::Vertices> mesh(crv::NewVertices());
    const float h = size * 0.5f;
    test::WriteMesh(*mesh, {{x - h, 0.0f, z - h}, {x - h, 2.0f, z + h}, {x + h, 2.0f, z - h}, {x + h, 0.0f, z + h}},
                    {0, 1, 2, 2, 1, 3});
    crv::Pointer<crv::LandscapeBody> body(new crv::LandscapeBody());
    body->setVertices(mesh.get());
    body->setShader(shader);
    body->setShaderParametersSet(set);
    crvMain::pSceneManager->insertGeometry(body.get());
    bodies.push_back(body);
    return body.get();
  };
  for (int32_t i = 0; i < 3; ++i) {
    for (int32_t j = 0; j < 3; ++j) {
      if (i != 1 || j != 1) patch(20.0f * i + 10.0f, 20.0f * j + 10.0f, 20.0f, ring, faint.get());
    }
  }
  patch(10.0f, 10.0f, 20.0f, beside, faint.get());
  const crv::LandscapeBody* west = patch(25.0f, 30.0f, 10.0f, inner, red.get());
  const crv::LandscapeBody* east = patch(35.0f, 30.0f, 10.0f, inner, red.get());
  crv::PatchMerger merger;
  merger.classify(crv::tLandsBodyCollector::instance());
  ASSERT_EQ(merger.baseBody(), west);
  const std::unique_ptr<crv::BoundArray> cells = merger.mergeBounds(crv::tLandsBodyCollector::instance(), 3, 3);
  ASSERT_NE(cells, nullptr);
  LookDown(30.0f, 30.0f, 14.0f);
  const std::vector<uint32_t> unmerged = Frames(kSettleFrames);
  const std::vector<uint32_t> drawsUnmerged = OnOpenGl() ? std::vector<uint32_t>{} : OneFramesDraws();
  const crv::PatchMergeStats stats = merger.splitArray(*cells, false, false);
  EXPECT_EQ(stats.nodes, 2);
  const auto hidden = [](const crv::LandscapeBody* body) {
    for (const auto& node : crvMain::pSceneManager->sceneGraph()->geometryNodes()) {
      if (node->getBody(0) == body) return node->hidden();
    }
    return false;
  };
  EXPECT_TRUE(hidden(west));
  EXPECT_TRUE(hidden(east));
  if (!OnOpenGl()) {
    // The four draws of 2 triangles (two patches, two depth bodies) go, two merged draws of 4 come.
    const std::vector<uint32_t> merged = OneFramesDraws();
    EXPECT_EQ(Gained(drawsUnmerged, merged), (std::vector<uint32_t>{4, 4}));
    EXPECT_EQ(Gained(merged, drawsUnmerged), (std::vector<uint32_t>{2, 2, 2, 2}));
    merger.reset();
    return;
  }
  const std::vector<uint32_t> merged = Frames(kSettleFrames);
  merger.reset();
  ASSERT_EQ(merged.size(), static_cast<size_t>(kWidth) * kHeight);
  const auto isRed = [](uint32_t pixel) { return Channel(pixel, 16) > 150 && Channel(pixel, 8) < 80; };
  // Rows by their distance from the inner ground's middle line (z = 30): within the merged
  // ground's half depth (5 at depth 19) red in both frames; between that and the unmerged
  // ground's half depth (5 at depth 13) red only before the merge.
  const float sunkHalf = 5.0f * PixelsPerUnit(-4.0f), raisedHalf = 5.0f * PixelsPerUnit(1.0f);
  size_t redInBoth = 0, inTheMiddle = 0, redOnlyBefore = 0, inTheBand = 0, redOutside = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    const float fromMiddle = std::abs(static_cast<float>(y) + 0.5f - kHeight * 0.5f);
    for (uint32_t x = kWidth / 4; x < kWidth * 3 / 4; ++x) {
      const size_t i = static_cast<size_t>(y) * kWidth + x;
      if (fromMiddle < sunkHalf - 4.0f) {
        ++inTheMiddle;
        if (isRed(unmerged[i]) && isRed(merged[i])) ++redInBoth;
      } else if (fromMiddle > sunkHalf + 4.0f && fromMiddle < raisedHalf - 4.0f) {
        ++inTheBand;
        if (isRed(unmerged[i]) && !isRed(merged[i])) ++redOnlyBefore;
      } else if (fromMiddle > raisedHalf + 4.0f && isRed(merged[i])) {
        ++redOutside;
      }
    }
  }
  EXPECT_GT(redInBoth, inTheMiddle * 95 / 100) << "the merged ground did not draw where the patches lay";
  EXPECT_GT(redOnlyBefore, inTheBand * 95 / 100) << "the hidden patches still draw, or the merged ground is not lower";
  EXPECT_EQ(redOutside, 0u);
}

// The sample field's sky: a dome of 48 segments (13 rings: 48 (2 13 - 1) = 1200 triangles) with the
// sample's cube map at stage 0, seen from its centre looking north. The dome reaches 7.5 degrees
// below the horizon; beneath that the clear colour stays.
TEST_P(DrawnKind, ASkyBoxDrawsItsDomeWithItsCubeTexture) {
  PlaceCamera({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
  const std::vector<uint32_t> without = Frames(kSettleFrames);
  const std::vector<uint32_t> drawsWithout = OnOpenGl() ? std::vector<uint32_t>{} : OneFramesDraws();
  corvidEngCreateSkyBox({0.0f, 0.0f, 0.0f}, 500.0f, u"data/scenes/sky.dds", 48);
  const crv::SkyBox* sky = nullptr;
  for (const auto& root : crvMain::pSceneManager->sceneGraph()->rootNodes()) {
    for (const auto& geometry : root->geometryNodes()) {
      if (const auto* found = dynamic_cast<const crv::SkyBox*>(geometry.get())) sky = found;
    }
  }
  ASSERT_NE(sky, nullptr);
  ASSERT_EQ(sky->bodies().size(), 1u);
  crv::Texture* texture = sky->bodies()[0]->parameters->getTexture(0);
  ASSERT_NE(texture, nullptr) << "the cube map was not loaded";
  EXPECT_EQ(texture->textureType(), crv::TT_CUBE);
  auto* deviceTexture = dynamic_cast<crv::TextureDX9*>(texture);
  ASSERT_NE(deviceTexture, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<d3d::CubeTexture>(deviceTexture->getD3DTexture()), nullptr);
  const std::vector<uint32_t> with = Frames(kSettleFrames);
  if (!OnOpenGl()) {
    EXPECT_EQ(Gained(drawsWithout, OneFramesDraws()), std::vector<uint32_t>{1200});
    return;
  }
  size_t skyPixels = 0, belowTheDome = 0;
  Differences(without, with, [&](float, float y, uint32_t, uint32_t) {
    if (y < kHeight * 0.48f) ++skyPixels;
    if (y > kHeight * 0.65f) ++belowTheDome;
  });
  EXPECT_GT(skyPixels, static_cast<size_t>(kWidth * kHeight * 0.48f * 0.98f)) << "the dome did not draw";
  EXPECT_LT(belowTheDome, 10u) << "drawn below the dome";
}

INSTANTIATE_TEST_SUITE_P(OnEachBackEnd, DrawnKind, testing::Values(d3d::DrawBackEnd::OpenGl, d3d::DrawBackEnd::Recorder),
                         [](const testing::TestParamInfo<d3d::DrawBackEnd>& info) {
                           return info.param == d3d::DrawBackEnd::OpenGl ? std::string("OpenGl")
                                                                         : std::string("Recorder");
                         });

}  // namespace
