// Trails: the decal's ground mesh, its fade, the one block a trail lays, and the shared mono
// geometry node that batches every trail of a parameter set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/Pointer.h"
#include "engine/Landscape/Trail.h"
#include "engine/Landscape/r_TrailBlock.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Landscape/MonoGeomNode.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Landscape/TrailDescription.h"
#include "tests/engine/Script/ScriptEngineFixture.h"

namespace {

// Exercises trails on a running script engine, from the description through the ground mesh and
// fade to the batch that draws them. A trail joins the mono node of its parameter set in init,
// lays its decal on the first advance or update, and reaches the shared vertex buffers only when
// the node is rebuilt, so the tests keep that order. Members that merely report sizes stand in for
// trails where the node's splitting into bodies is measured. The last tests write nodes and trails
// to an archive, read them back, and check both the contents and who keeps whom alive.
class TrailTest : public test::ScriptEngineTest {
 protected:
  void TearDown() override {
    // The switch is global and two tests end with it off; without this reset, later tests in the
    // same process would find no trail bodies to draw.
    crv::SetTrailsEnabled(true);
    ScriptEngineTest::TearDown();
  }

  // A trail at `position` of the given length and times, along +z.
  crv::Pointer<crv::Trail> MakeTrail(float length, float visible, float fade, const crvVec3& position = {},
                                     const char16_t* parameters = u"Trail_Params") {
    // The position is set after init but before any advance, because the decal is laid by the
    // first advance around the position held then. The check is an EXPECT since gtest's ASSERT
    // macros need a function returning void.
    crv::Pointer<crv::Trail> trail = test::TrailAlongZ(test::TrailDescription(length, visible, fade, parameters));
    EXPECT_TRUE(trail->initialised());
    trail->setPosition(position);
    return trail;
  }
  static crv::SceneManager& Scene() { return *crvMain::pSceneManager; }
};

TEST_F(TrailTest, ADecalUnderTwoUnitsIsOneQuadAndOneOfFourIsAFourByFourGrid) {
  // Cells are one unit wide from length 4 on: 4 by 4 cells give 5 * 5 = 25 vertices and 4 * 4 * 2
  // = 32 triangles. Length 1.5 gets the plain quad.
  const struct {
    float length;
    int32_t vertices;
    int32_t triangles;
  } cases[] = {{1.5f, 4, 2}, {4.0f, 25, 32}};
  for (const auto& c : cases) {
    crv::Pointer<crv::Trail> trail = MakeTrail(c.length, 2.0f, 3.0f);
    // A step of zero time is enough to lay the decal, and it leaves the fade timers out of the
    // test.
    trail->advance(0.0f);
    ASSERT_EQ(trail->blocks().size(), 1u);
    const crv::r_TrailBlock& block = *trail->blocks()[0];
    EXPECT_EQ(block.vertexCount, c.vertices) << c.length;
    EXPECT_EQ(block.triangleCount, c.triangles) << c.length;
    EXPECT_EQ(trail->totalVertices(), c.vertices);
    // Lying 0.09 above the (flat, empty) terrain, the texture running 0 to 1 across it.
    EXPECT_FLOAT_EQ(block.vertices->positions[0].y, 0.09f);
    for (const crvVec2& uv : block.vertices->uv0) {
      EXPECT_GE(uv.x, -1e-6f);
      EXPECT_LE(uv.x, 1.0f + 1e-6f);
    }
  }
}

TEST_F(TrailTest, AHugeRectangleIsBuiltCoarserWithinTheVertexLimit) {
  crv::TrailGroundMesh mesh;
  // With one-unit cells a 400 by 400 area would need 401 * 401 = 160801 vertices, more than a
  // 16-bit triangle corner can address. The lower bound of more than two triangles shows that the
  // grid was made coarser and did not collapse into a single quad.
  ASSERT_TRUE(crv::buildGroundGrid(crv::makeTrailRectangle({0, 0, 400}, {0, 0, 0}, 400.0f), 0.09f, mesh));
  EXPECT_LE(mesh.positions.size(), static_cast<size_t>(crv::kMaxTrailVertices));
  EXPECT_LE(mesh.triangles.size(), static_cast<size_t>(crv::kMaxTrailVertices));
  EXPECT_GT(mesh.triangles.size(), 2u);
  // A strip under a unit wide still gets a cell across.
  ASSERT_TRUE(crv::buildGroundGrid(crv::makeTrailRectangle({0, 0, 5}, {0, 0, 0}, 0.5f), 0.09f, mesh));
  // Five cells along and one across give 6 * 2 = 12 vertices. Truncating the width of 0.5 to zero
  // cells would divide by zero when spacing the vertices, which the finite check would catch.
  EXPECT_EQ(mesh.positions.size(), 12u);
  for (const crvVec3& p : mesh.positions) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
}

TEST_F(TrailTest, TheFadeHoldsThroughTheVisibleTimeThenFallsAndTheBlockDiesAtTheTenthUpdate) {
  crv::r_TrailBlock block;
  // The arguments are the two ends, the visible time, the fade time and the width. With steps of
  // 0.5, timer1 runs 1.5, 1, 0.5, 0, -0.5 over the first five updates at full strength. From the
  // sixth on timer2 falls from 3, and the strength is timer2 over the fade time: 2.5 / 3 = 5/6,
  // then 4/6, 3/6 and 2/6.
  block.build({0, 0, 1}, {0, 0, -1}, 2.0f, 3.0f, 2.0f, 0);
  const float expected[] = {1, 1, 1, 1, 1, 5.0f / 6, 4.0f / 6, 3.0f / 6, 2.0f / 6};
  for (const float value : expected) {
    block.fade(0.5f);
    ASSERT_TRUE(block.alive);
    EXPECT_FLOAT_EQ(block.vertices->uv1[0].x, value);
  }
  // This update takes timer2 to 0.5 and ends the block there, so the fade never gets as far as
  // zero. timer1 has stayed at -0.5 since the fifth update.
  block.fade(0.5f);
  EXPECT_FALSE(block.alive);
  EXPECT_FLOAT_EQ(block.timer1, -0.5f);
  EXPECT_FLOAT_EQ(block.timer2, 0.5f);
}

TEST_F(TrailTest, WithoutAFadeTimeTheDecalShowsFullyUntilItDies) {
  crv::r_TrailBlock block;
  // The visible time runs 1.2, 0.7, 0.2 and then -0.3, so the third update ends the block. With a
  // fade time of zero there is no ramp, and the strength has to be exactly 1 until then.
  block.build({0, 0, 1}, {0, 0, -1}, 1.2f, 0.0f, 2.0f, 0);
  for (int i = 0; i < 2; ++i) {
    block.fade(0.5f);
    ASSERT_TRUE(block.alive);
    EXPECT_EQ(block.vertices->uv1[0].x, 1.0f);
  }
  block.fade(0.5f);
  EXPECT_FALSE(block.alive);
}

TEST_F(TrailTest, ATrailLaysOneBlockEvenWhenItsEndSumsToZeroAndLeavesWhenItDies) {
  // Length 2 from z = -2 to 0: the end is the origin.
  crv::Pointer<crv::Trail> trail = MakeTrail(2.0f, 1.0f, 0.5f, {0.0f, 0.0f, -1.0f});
  // The trail has to be in the scene for its death to queue a node removal, which the last check
  // counts.
  Scene().insertNode(trail.get());
  for (int i = 0; i < 3; ++i) {
    // Each update offers another chance to lay a block. A trail that took a zero last position to
    // mean "nothing laid yet" would lay one more every time here.
    trail->update(0.0f, 0.25f, &Scene());
    EXPECT_EQ(trail->blocks().size(), 1u) << i;
  }
  EXPECT_EQ(trail->lastPosition(), (crvVec3{0.0f, 0.0f, 0.0f}));
  // Seven updates of 0.25 make 1.75 seconds, past the 1.0 visible and 0.5 fading. The dead trail
  // has then dropped its block and its mono node, and waits in the scene's list of pending
  // removals.
  for (int i = 0; i < 4; ++i) trail->update(0.0f, 0.25f, &Scene());
  EXPECT_TRUE(trail->blocks().empty());
  EXPECT_EQ(trail->monoNode(), nullptr);
  EXPECT_EQ(Scene().pendingNodeRemovals().size(), 1u);
}

TEST_F(TrailTest, TrailsOfOneParameterSetShareAMonoNodeThatDrawsOnlyWhileTrailsAreOn) {
  crv::Pointer<crv::Trail> first = MakeTrail(1.5f, 2.0f, 3.0f, {10, 0, 10});
  // The name differs from the first only in case and must lead to the same node: the node's name
  // carries the parameter set in lower case.
  crv::Pointer<crv::Trail> second = MakeTrail(1.5f, 2.0f, 3.0f, {20, 0, 20}, u"trail_params");
  crv::Pointer<crv::Trail> other = MakeTrail(1.5f, 2.0f, 3.0f, {20, 0, 20}, u"other");
  ASSERT_NE(first->monoNode(), nullptr);
  EXPECT_EQ(first->monoNode(), second->monoNode());
  EXPECT_NE(first->monoNode(), other->monoNode());
  crv::MonoGeomNode& mono = *first->monoNode();
  EXPECT_EQ(std::u16string(mono.getName()), u"trails_mono_meshtrail_params");
  EXPECT_EQ(mono.members().size(), 2u);
  const crv::GeometryBody& body = *mono.bodies()[0];
  EXPECT_EQ(body.priority, 9);
  EXPECT_EQ(body.vertices->GetVerticesQuantity(), 16000);
  EXPECT_EQ(body.vertices->GetTrianglesQuantity(), 8000);

  // The body is offered only after a rebuild has put geometry in it, so laying decals alone would
  // not change this answer.
  EXPECT_EQ(mono.bodyFor(nullptr), nullptr) << "nothing laid yet";
  first->advance(0.1f);
  second->advance(0.1f);
  mono.rebuild();
  // Two quads of 4 vertices and 2 triangles each. A decal's own indices start at 0, so the second
  // one's are raised by the 4 vertices before it: its first triangle {2, 1, 0} becomes {6, 5, 4}.
  EXPECT_EQ(body.vertices->getUsedVertices(), 8);
  EXPECT_EQ(body.vertices->getUsedTriangles(), 4);
  // The second decal's indices follow the first's vertices.
  EXPECT_EQ(body.vertices->getTriangle(0)[2], (crv::crvTriangle16{6, 5, 4}));
  EXPECT_EQ(body.vertices->getPosition(0)[4], second->blocks()[0]->vertices->positions[0]);
  EXPECT_EQ(mono.bodyFor(nullptr), &body);
  crv::SetTrailsEnabled(false);
  EXPECT_EQ(mono.bodyFor(nullptr), nullptr);

  // The scene's frame-update list rebuilds it too, and a member that goes leaves it.
  second = nullptr;
  // The list does not keep a trail alive: dropping the test's own pointer destroyed the second
  // trail, which took itself out of the node.
  EXPECT_EQ(mono.members().size(), 1u);
}

// Appends a fixed number of vertices (and one triangle) every rebuild.
class FixedMember final : public crv::MonoGeomMember {
 public:
  explicit FixedMember(int32_t vertices) : m_vertices(vertices) {}
  // Follows the rule for members: append behind what is already used, enlarge the buffer if it is
  // too small, then raise the used counts. Only the counts change and no vertex or index is
  // written, which is enough for tests that measure how bodies are filled.
  void fillMesh(crv::Vertices& vertices) override {
    const int32_t v = vertices.getUsedVertices() + m_vertices;
    if (vertices.GetVerticesQuantity() < v) vertices.setVerticesQuantity(v, true);
    vertices.setUsedVertices(v);
    vertices.setUsedTriangles(vertices.getUsedTriangles() + 1);
  }

 private:
  int32_t m_vertices;
};

TEST_F(TrailTest, MembersHoldingFortyThousandVerticesFillThreeBodiesAndTenAreTheMost) {
  crv::Pointer<crv::Trail> trail = MakeTrail(1.5f, 2.0f, 3.0f);
  crv::MonoGeomNode& mono = *trail->monoNode();
  // Takes the real trail out so that only the fixed counts below decide how many bodies are
  // needed.
  mono.removeMember(trail.get());
  std::vector<FixedMember> members(8, FixedMember(5000));
  // The node is given the addresses of the vector's elements, so the vector must not grow or be
  // destroyed while they are members.
  for (FixedMember& member : members) mono.addMember(&member);
  mono.rebuild();
  // A body takes whole members until it is full. Four members bring it to 20000 vertices and the
  // next one is opened, so eight members fill two bodies and leave a third open but empty.
  EXPECT_EQ(mono.bodiesInUse(), 3);
  EXPECT_EQ(mono.bodies().size(), 3u);
  EXPECT_EQ(mono.bodies()[1]->priority, 9);
  EXPECT_EQ(mono.bodies()[1]->shader, mono.bodies()[0]->shader);
  EXPECT_TRUE(mono.hasGeometry());

  // These 14 members of 16000 would need a body each on top of those for the first eight, well
  // past the limit. The rebuild has to stop at kMaxBodies instead of adding more.
  std::vector<FixedMember> large(14, FixedMember(16000));
  for (FixedMember& member : large) mono.addMember(&member);
  mono.rebuild();
  EXPECT_EQ(mono.bodiesInUse(), crv::MonoGeomNode::kMaxBodies);
  EXPECT_EQ(mono.bodies().size(), static_cast<size_t>(crv::MonoGeomNode::kMaxBodies));
  // Both vectors are destroyed before the trail and its node, so every member is removed first.
  // The rebuild that follows is what makes hasGeometry take notice of the empty list.
  for (FixedMember& member : members) mono.removeMember(&member);
  for (FixedMember& member : large) mono.removeMember(&member);
  mono.rebuild();
  EXPECT_FALSE(mono.hasGeometry()) << "a node without members has no geometry";
}

TEST_F(TrailTest, TheBatchedNodeDrawsEveryBodyInUseWithOneShaderSetUp) {
  crv::Pointer<crv::Trail> trail = MakeTrail(1.5f, 2.0f, 3.0f);
  crv::MonoGeomNode& mono = *trail->monoNode();
  mono.removeMember(trail.get());
  std::vector<FixedMember> members(8, FixedMember(5000));
  for (FixedMember& member : members) mono.addMember(&member);
  mono.rebuild();
  ASSERT_EQ(mono.bodiesInUse(), 3);
  crv::Pointer<crv::Camera1> camera(new crv::Camera1());
  camera->setPassType(3);
  crv::GeometryBody* listed = mono.selectLodBody(camera.get());
  ASSERT_NE(listed, nullptr);
  EXPECT_NE(listed, mono.bodies()[0].get()) << "the node's own body stands for all of them";
  EXPECT_EQ(listed->shader, mono.bodies()[0]->shader);
  // Clears what was recorded earlier, so that the counts below belong to this one render call.
  Headless().clearCalls();
  listed->render(camera.get(), crv::Renderer::instance());
  const std::vector<std::string>& calls = Headless().calls();
  // All bodies share one shader, so the effect is begun once around the whole batch and not once
  // per body.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "beginEffect"), 1);
  // The third body was opened when the second filled up; no member was left for it.
  EXPECT_EQ(mono.bodies()[2]->vertices->getUsedTriangles(), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "drawBodyInPass"), 2) << "every body in use that holds triangles";
  crv::SetTrailsEnabled(false);
  // The switch already acts when the body is chosen, so nothing of the batch gets as far as being
  // rendered.
  EXPECT_EQ(mono.selectLodBody(camera.get()), nullptr);
  for (FixedMember& member : members) mono.removeMember(&member);
}

TEST_F(TrailTest, AnItemsTrailFreezesAndLetGoFadesOnAtTheSceneRoot) {
  crv::Pointer<crv::Item> item(new crv::Item());
  crv::Pointer<crv::Node1> root(new crv::Node1());
  item->insertNodesTree(root.get());
  crv::Pointer<crv::Trail> trail = MakeTrail(1.5f, 2.0f, 1.0f);
  item->addChildNode(root.get(), trail.get());
  // This first update does two things: it lays the decal, whose timer is read next, and it freezes
  // the trail because it hangs below an item.
  trail->update(0.0f, 0.5f, &Scene());
  EXPECT_TRUE(trail->frozen());
  const float timer = trail->blocks()[0]->timer1;
  trail->update(0.0f, 0.5f, &Scene());
  EXPECT_EQ(trail->blocks()[0]->timer1, timer) << "a frozen decal does not fade";

  // This call does more than answer: after it the trail is no longer frozen, has no parent and is
  // in the scene by itself. The checks on the frozen state therefore have to come before it.
  EXPECT_TRUE(trail->hasPendingChildren());
  EXPECT_FALSE(trail->frozen());
  EXPECT_EQ(trail->parent(), nullptr);
  EXPECT_TRUE(trail->inScene());
}

class SeededRandom final : public crv::CosmeticRandomSource {
 public:
  // Alternates between the two values, so the test depends on the trail drawing x first and z
  // second.
  int32_t Draw() override { return m_draws[m_next++ % 2]; }
  void Seed(uint32_t) override {}

 private:
  int32_t m_draws[2] = {32767, 16383};
  size_t m_next = 0;
};

TEST_F(TrailTest, WithoutADirectionTheTrailDrawsAHorizontalOneFromTheCosmeticSource) {
  SeededRandom random;
  // The source is installed as a plain pointer to a local object, so the previous one must be back
  // in place before the test returns. No ASSERT stands in between that could leave early.
  crv::CosmeticRandomSource* previous = crv::CosmeticRandomSource::Installed();
  crv::CosmeticRandomSource::Install(&random);
  crv::r_TrailDesc params;
  params.shaderParams = u"p";
  crv::Pointer<crv::Trail> trail(new crv::Trail());
  EXPECT_TRUE(trail->init(&params, true, nullptr));
  crv::CosmeticRandomSource::Install(previous);
  // x from 32767 (1), z from 16383 (just below 0), normalised.
  EXPECT_NEAR(trail->direction().x, 1.0f, 1e-4f);
  EXPECT_EQ(trail->direction().y, 0.0f);
  EXPECT_LT(trail->direction().z, 0.0f);
  // With no direction given, the flag decides: true drew one above, false makes init fail. A
  // missing description fails even with the flag set.
  EXPECT_FALSE(crv::Pointer<crv::Trail>(new crv::Trail())->init(&params, false, nullptr));
  EXPECT_FALSE(crv::Pointer<crv::Trail>(new crv::Trail())->init(nullptr, true, nullptr));
}

// Saved after its mono node (as the scene's global geometry comes first), a trail comes back with
// its description, decal and counts, joins the loaded mono node, lays no second decal and fills
// the mesh with what it had.
TEST_F(TrailTest, ASavedTrailComesBackWithItsDecalAndJoinsItsMonoNode) {
  // The archive creates objects of the class it finds in the data, so the classes have to be
  // registered before the load.
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::Trail> trail = MakeTrail(4.0f, 2.0f, 3.0f, {10.0f, 0.0f, 10.0f});
  trail->advance(0.5f);
  ASSERT_EQ(trail->blocks().size(), 1u);
  crv::Object* monoObject = trail->monoNode();
  crv::Object* trailObject = trail.get();
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) {
    crv::archive::crossReference(ar, monoObject);
    crv::archive::crossReference(ar, trailObject);
  });

  crv::Object* loadedMono = nullptr;
  crv::Object* loadedTrail = nullptr;
  // References are read in the order they were written. The node's member list already contains
  // the trail, so the second reference has to yield that same object and not a copy, as the member
  // check below confirms.
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) {
    crv::archive::crossReference(ar, loadedMono);
    crv::archive::crossReference(ar, loadedTrail);
  }));
  const crv::Pointer<crv::MonoGeomNode> mono(dynamic_cast<crv::MonoGeomNode*>(loadedMono));
  const crv::Pointer<crv::Trail> back(dynamic_cast<crv::Trail*>(loadedTrail));
  ASSERT_TRUE(mono);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->params().shaderParams, u"Trail_Params");
  EXPECT_EQ(back->params().shaderName, u"data\\shaders\\trail.fx");
  EXPECT_EQ(back->params().width, 4.0f);
  EXPECT_EQ(back->params().lifeTime, 2.0f);
  EXPECT_EQ(back->params().dieTime, 3.0f);
  ASSERT_EQ(back->blocks().size(), 1u);
  EXPECT_EQ(back->blocks()[0]->vertexCount, trail->blocks()[0]->vertexCount);
  EXPECT_EQ(back->totalVertices(), trail->totalVertices());
  EXPECT_EQ(back->totalTriangles(), trail->totalTriangles());
  EXPECT_EQ(back->direction(), trail->direction());
  EXPECT_EQ(back->lastPosition(), trail->lastPosition());
  EXPECT_EQ(back->fadeReference(), 2500.0f);
  EXPECT_EQ(back->monoNode(), mono.get());
  ASSERT_EQ(mono->members().size(), 1u);
  EXPECT_EQ(mono->members()[0], static_cast<crv::MonoGeomMember*>(back.get()));

  // Run on: no second decal, and the mesh takes the loaded decal.
  back->advance(0.1f);
  EXPECT_EQ(back->blocks().size(), 1u);
  // Uses the buffer of the original trail's node and sets its used counts to zero, so that the
  // totals afterwards come from the loaded trail alone.
  crv::Vertices& buffer = *trail->monoNode()->bodies()[0]->vertices;
  buffer.setUsedVertices(0);
  buffer.setUsedTriangles(0);
  back->fillMesh(buffer);
  EXPECT_EQ(buffer.getUsedVertices(), back->totalVertices());
  EXPECT_EQ(buffer.getUsedTriangles(), back->totalTriangles());
  // After a load the trail holds its node and the node's list holds the trail. Disposing both
  // breaks that circle, which releasing the pointers would not.
  back->dispose();
  mono->dispose();

  // The counts beside the blocks size the mono node's buffers: a load takes them from the blocks,
  // whatever the file says (here a vertex count of 2^30 behind the fade limit).
  std::vector<uint8_t> damaged = bytes;
  const float fade = 2500.0f;
  bool found = false;
  // Looks for a float value of 2500 followed directly by an integer. Each takes 8 bytes, with its
  // type in the first byte and its value in the last four, so the limit of i + 16 keeps both
  // inside the data.
  for (size_t i = 0; i + 16 <= damaged.size() && !found; ++i) {
    if (damaged[i] != test::Bytes::kFloat || std::memcmp(&damaged[i + 4], &fade, 4) != 0) continue;
    ASSERT_EQ(damaged[i + 8], test::Bytes::kInt);
    const int32_t huge = 1 << 30;
    std::memcpy(&damaged[i + 12], &huge, 4);
    found = true;
  }
  // Without a hit the data would be undamaged and the rest of the test would pass without proving
  // anything.
  ASSERT_TRUE(found);
  // The first pair stays owned by the pointers above, so the raw ones can be cleared and reused
  // for the second load.
  loadedMono = loadedTrail = nullptr;
  ASSERT_TRUE(test::LoadPass(damaged, [&](kv::Archive& ar) {
    crv::archive::crossReference(ar, loadedMono);
    crv::archive::crossReference(ar, loadedTrail);
  }));
  const crv::Pointer<crv::Object> monoAgain(loadedMono);
  const crv::Pointer<crv::Trail> trailAgain(dynamic_cast<crv::Trail*>(loadedTrail));
  ASSERT_TRUE(trailAgain);
  EXPECT_EQ(trailAgain->totalVertices(), trail->totalVertices());
  trailAgain->dispose();
  loadedMono->dispose();
}

// A mono node saved with two trails brings them back in order (each written in full inside its
// list, as the scene's global geometry comes first), joined to it, and builds its batch again.
TEST_F(TrailTest, AMonoNodeComesBackWithItsTrailsInOrderAndBatchesThem) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::Trail> first = MakeTrail(4.0f, 2.0f, 3.0f, {10.0f, 0.0f, 10.0f});
  crv::Pointer<crv::Trail> second = MakeTrail(1.5f, 2.0f, 3.0f, {20.0f, 0.0f, 20.0f});
  first->advance(0.0f);
  second->advance(0.0f);
  crv::MonoGeomNode* mono = first->monoNode();
  ASSERT_EQ(second->monoNode(), mono);
  mono->rebuild();
  ASSERT_TRUE(mono->hasGeometry());
  crv::Object* object = mono;
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { crv::archive::crossReference(ar, object); });

  crv::Object* loaded = nullptr;
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::crossReference(ar, loaded); }));
  const crv::Pointer<crv::MonoGeomNode> back(dynamic_cast<crv::MonoGeomNode*>(loaded));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->members().size(), 2u);
  const crv::Pointer<crv::Trail> a(dynamic_cast<crv::Trail*>(back->members()[0]));
  const crv::Pointer<crv::Trail> b(dynamic_cast<crv::Trail*>(back->members()[1]));
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  // The widths tell the two trails apart and so prove the order of the list.
  EXPECT_EQ(a->params().width, 4.0f);
  EXPECT_EQ(b->params().width, 1.5f);
  EXPECT_EQ(a->monoNode(), back.get());
  EXPECT_EQ(b->monoNode(), back.get());
  ASSERT_EQ(back->bodies().size(), 1u);
  // Run on: with a buffer holding the streams (which the vertex set's own form restores) the
  // loaded members fill the batch and the node offers its body.
  crv::Pointer<crv::Vertices> buffer(crv::NewVertices());
  // The two decals need 25 + 4 = 29 vertices and 32 + 2 = 34 triangles, so 64 of each holds them
  // without growing.
  buffer->setVerticesQuantity(64, false);
  buffer->setTrianglesQuantity(64, false);
  buffer->addPositionsSet();
  for (int i = 0; i < 3; ++i) buffer->addNormalsSet();
  for (int i = 0; i < 2; ++i) buffer->addUVsSet();
  buffer->addTrianglesSet();
  back->bodies()[0]->setVertices(buffer.get());
  back->rebuild();
  EXPECT_TRUE(back->hasGeometry());
  EXPECT_EQ(back->bodiesInUse(), 1);
  EXPECT_EQ(buffer->getUsedVertices(), a->totalVertices() + b->totalVertices());
  const crv::Pointer<crv::Camera1> camera(new crv::Camera1());
  EXPECT_NE(back->bodyFor(camera.get()), nullptr);
  // Both are held here as well: the end of the read keeps them.
  back->releaseLoadedMembers();
  EXPECT_EQ(back->members().size(), 2u);
  a->dispose();
  b->dispose();
  back->dispose();
}

// A trail that only the mono node's member list holds (read with the node, held by nothing else)
// goes once the read is over, and lets go of the node it held: it neither lives on unreachable nor
// keeps its node alive. Disposing the node ends the read's hold as well (the engine-records
// target disposes what it read).
TEST_F(TrailTest, ATrailOnlyTheMonoNodesListHoldsGoesOnceTheReadIsOver) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::Trail> trail = MakeTrail(4.0f, 2.0f, 3.0f);
  trail->advance(0.0f);
  crv::Object* object = trail->monoNode();
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { crv::archive::crossReference(ar, object); });
  // Each way of ending the read takes the loaded objects apart, so every round loads the same
  // bytes afresh.
  for (const bool byDispose : {false, true}) {
    SCOPED_TRACE(byDispose ? "disposed" : "read over");
    crv::Object* loaded = nullptr;
    ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::crossReference(ar, loaded); }));
    const crv::Pointer<crv::MonoGeomNode> back(dynamic_cast<crv::MonoGeomNode*>(loaded));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->members().size(), 1u);
    // The raw pointer filled by the load does not count as a holder.
    EXPECT_EQ(back->getRefCount(), 2) << "this test and the trail read into its list";
    if (byDispose) {
      back->dispose();
    } else {
      back->releaseLoadedMembers();
    }
    EXPECT_TRUE(back->members().empty());
    EXPECT_EQ(back->getRefCount(), 1) << "the trail went and let go of its node";
  }
}

TEST_F(TrailTest, AMonoNodeWhoseMemberCountIsNegativeFailsToLoad) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::Trail> trail = MakeTrail(4.0f, 2.0f, 3.0f);
  crv::Pointer<crv::MonoGeomNode> mono(trail->monoNode());
  crv::Object* object = mono.get();
  auto save = [&] { return test::SavePass([&](kv::Archive& ar) { crv::archive::crossReference(ar, object); }); };
  // Saved once with one member and once with none, so the first byte that differs is the low byte
  // of the member count: 1 here, 0 in the second.
  const std::vector<uint8_t> with = save();
  mono->removeMember(trail.get());
  std::vector<uint8_t> bytes = save();
  size_t at = 0;
  while (at < bytes.size() && bytes[at] == with[at]) ++at;  // the count's low byte
  ASSERT_LT(at + 4, bytes.size());
  ASSERT_EQ(bytes[at], 0u);
  // Four bytes of 0xFF read as a 32-bit integer are -1.
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = 0xFF;
  crv::Object* loaded = nullptr;
  EXPECT_FALSE(test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::crossReference(ar, loaded); }));
  // A failed load may still have handed out an object, so it is given an owner. If it is the node,
  // it must not have taken in any members.
  const crv::Pointer<crv::Object> owner(loaded);
  if (auto* back = dynamic_cast<crv::MonoGeomNode*>(loaded)) {
    EXPECT_TRUE(back->members().empty());
  }
  // Undoes the removal above, so that the trail is a member of its node again when both are
  // released.
  mono->addMember(trail.get());
}

}  // namespace
