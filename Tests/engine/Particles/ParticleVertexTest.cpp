// The batch vertices particles write: exact bytes of a plain, a stretched and an animated batched
// particle, the PhysX pool fed by the engine messages, and the fluid particles.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "engine/Core/EngineMessages.h"
#include "engine/Particles/PS_BatchVertex.h"
#include "engine/Particles/tPS_Emitter.h"
#include "engine/Particles/tPS_Particle.h"
#include "engine/Particles/tPS_PhysX.h"
#include "tests/engine/Particles/ParticleFixture.h"

namespace {

using crv::PS_BatchVertex;
using crv::tPS_Particle_Fx;

// The particles are moved by hand inside an open batch, and the tests compare the vertices that
// the shader's buffer holds afterwards. The shader is registered once the root exists, and its
// sinks go into the frame context, which is how a particle finds the batch to write to.
class ParticleVertices : public test::ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    MakeRoot();
    shaderId = crv::PS_RegisterShader(u"shaders/ps_batch.fx", u"textures/none.tga");
    ASSERT_EQ(shaderId, 0);
    context.shaders = root->Shaders().Sinks();
  }
  // The handler and the pool are reached through free functions, so the base fixture would not
  // know of them. They go first, while the root still exists.
  void TearDown() override {
    crv::PS_DeletePhisXHandler();
    crv::PS_ResetPhysXPool();
    ParticleTest::TearDown();
  }
  // One update of the particle inside an open batch; the vertices it wrote.
  std::vector<PS_BatchVertex> Update(crv::tPS_Element& particle, float dt, int32_t id = 0) {
    // The batch must be open while the particle moves, because moving is also what writes its
    // vertices. They are read only after the frame has been closed.
    root->Shaders().BeginFrame();
    particle.FrameMove(dt, nullptr, &context);
    root->Shaders().EndFrame();
    return Written(id);
  }
  std::vector<PS_BatchVertex> Written(int32_t id) const {
    crv::tPS_ShaderFx* shader = root->Shaders().ById(id);
    std::vector<PS_BatchVertex> vertices(shader->VertexCount());
    // Only as many vertices as the shader counts are copied, since the buffer itself may be
    // larger. The result is a copy and stays valid when the next update refills the buffer. With
    // no vertices the copy is skipped, as an empty vector may have no storage to point to.
    if (!vertices.empty()) {
      std::memcpy(vertices.data(), Side(*shader).GetVertexBuffer()->Bytes().data(), vertices.size() * sizeof(PS_BatchVertex));
    }
    return vertices;
  }
  // The velocity is zero, so the particle stays at (1, 2, 3) through an update and positions can
  // be compared exactly. The rectangle covers the whole texture.
  static std::unique_ptr<tPS_Particle_Fx> Particle(int32_t id, float size) {
    auto particle = std::make_unique<tPS_Particle_Fx>(id, tPS_Particle_Fx::Rect{0.0f, 0.0f, 1.0f, 1.0f});
    crv::ParticleSpawnParams spawn;
    spawn.size = size;
    spawn.lifetime = 100.0f;
    spawn.velocity = {};
    spawn.position = {1.0f, 2.0f, 3.0f};
    particle->ApplySpawnParams(spawn);
    return particle;
  }
  // Reads the vertex as 14 floats in a row: the place, the size, the corner offset, the texture
  // coordinates, the shader parameter and four colour values. The comparison is exact, so rounding
  // in the writing code would show.
  static void ExpectVertex(const PS_BatchVertex& v, const std::vector<float>& expected, size_t index) {
    float actual[14];
    std::memcpy(actual, &v, sizeof(actual));
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ(actual[i], expected[i]) << "vertex " << index << ", float " << i;
  }

  int32_t shaderId = -1;
  crv::FrameContext context;
};

TEST_F(ParticleVertices, APlainParticleWritesItsSixVerticesInOrder) {
  auto particle = Particle(shaderId, 2.0f);
  particle->SetShaderParameter(0.75f);
  const std::vector<PS_BatchVertex> v = Update(*particle, 0.01f);
  ASSERT_EQ(v.size(), 6u);
  // Angle 0: the upright corners (-1, 0, 0), (0, -1, 0), (0, 1, 0), (1, 0, 0); V0..V3 then V2, V1.
  const std::vector<std::vector<float>> corners = {
      {1, 2, 3, 2, -1, 0, 0, 0, 0, 0.75f, 1, 1, 1, 1}, {1, 2, 3, 2, 0, -1, 0, 1, 0, 0.75f, 1, 1, 1, 1},
      {1, 2, 3, 2, 0, 1, 0, 0, 1, 0.75f, 1, 1, 1, 1},  {1, 2, 3, 2, 1, 0, 0, 1, 1, 0.75f, 1, 1, 1, 1}};
  // Two triangles, 0 1 2 and 3 2 1, which share the edge between V1 and V2.
  const size_t order[6] = {0, 1, 2, 3, 2, 1};
  for (size_t i = 0; i < 6; ++i) ExpectVertex(v[i], corners[order[i]], i);
}

TEST_F(ParticleVertices, AStretchedParticleSignsItsSizesAndCornersAlongItsDirection) {
  auto particle = Particle(shaderId, 0.5f);
  particle->SetStretch(2.0f);
  // The direction has length 3, yet the corners lie at 2 and not at 6: the direction is normalised
  // before the stretch is applied. The sign of the size tells the two sides of the quad apart.
  particle->SetDirection(0.0f, 0.0f, 3.0f);
  const std::vector<PS_BatchVertex> v = Update(*particle, 0.01f);
  ASSERT_EQ(v.size(), 6u);
  const std::vector<std::vector<float>> corners = {
      {1, 2, 3, 0.5f, 0, 0, -2, 0, 0, 1, 1, 1, 1, 1}, {1, 2, 3, -0.5f, 0, 0, 2, 1, 0, 1, 1, 1, 1, 1},
      {1, 2, 3, -0.5f, 0, 0, -2, 0, 1, 1, 1, 1, 1, 1}, {1, 2, 3, 0.5f, 0, 0, 2, 1, 1, 1, 1, 1, 1, 1}};
  const size_t order[6] = {0, 1, 2, 3, 2, 1};
  for (size_t i = 0; i < 6; ++i) ExpectVertex(v[i], corners[order[i]], i);

  // With a stretch of zero the corner offsets collapse to nothing, whatever the size.
  auto flat = Particle(shaderId, 0.5f);
  flat->SetStretch(0.0f);
  for (const PS_BatchVertex& vertex : Update(*flat, 0.01f)) {
    EXPECT_EQ(std::make_tuple(vertex.cx, vertex.cy, vertex.cz), std::make_tuple(0.0f, 0.0f, 0.0f));
  }
}

TEST_F(ParticleVertices, AnAnimatedParticleAdvancesOneFramePerUpdateFromTheBottomLeft) {
  auto particle = Particle(shaderId, 1.0f);
  particle->SetAnimation(2, 2, 10.0f, false);  // frames of 0.1 s
  // V0's (u, v) for frames 0, 1, 2, 3, 0: bottom row left and right, then the top row.
  const float expected[5][2] = {{0.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}};
  std::vector<PS_BatchVertex> v = Update(*particle, 0.01f);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(particle->Anim().frame, 0);
  EXPECT_EQ(std::make_pair(v[0].u, v[0].v), std::make_pair(expected[0][0], expected[0][1]));
  // A cell of the 2 x 2 grid is 0.5 wide and high, so frame 0 runs from (0, 0.5) to (0.5, 1).
  EXPECT_EQ(std::make_pair(v[3].u, v[3].v), std::make_pair(0.5f, 1.0f)) << "V3 is the cell's far corner";
  for (int f = 1; f < 5; ++f) {
    v = Update(*particle, 0.3f);  // three frame durations: still one frame on
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(particle->Anim().frame, f % 4);
    EXPECT_EQ(std::make_pair(v[0].u, v[0].v), std::make_pair(expected[f][0], expected[f][1])) << f;
  }
  // Out of its band the particle writes nothing and its frame stays.
  context.flags = crv::FrameContext::kParentOutsideBand;
  EXPECT_TRUE(Update(*particle, 0.3f).empty());
  EXPECT_EQ(particle->Anim().frame, 0);
}

TEST_F(ParticleVertices, AnimationGridsFromFilesAreBounded) {
  auto particle = Particle(shaderId, 1.0f);
  // A side that is too large is cut to the maximum and a negative one raised to 1, so the frame
  // count, columns times rows, stays at the maximum side here.
  particle->SetAnimation(1 << 20, -3, 10.0f, true);
  EXPECT_EQ(particle->Anim().columns, tPS_Particle_Fx::kMaxGridSide);
  EXPECT_EQ(particle->Anim().rows, 1);
  EXPECT_EQ(particle->Anim().frameCount, tPS_Particle_Fx::kMaxGridSide);
  EXPECT_LT(particle->Anim().frame, tPS_Particle_Fx::kMaxGridSide);
  auto picked = Particle(shaderId, 1.0f);
  // Unbounded, the product of these two sides would not fit into 32 bits. The small tolerance on
  // v1 allows for rounding when a cell's edge is computed.
  picked->PickRandomFrame(0x7FFFFFFF, 0x7FFFFFFF);
  EXPECT_GE(picked->TextureRect().u0, 0.0f);
  EXPECT_LE(picked->TextureRect().u1, 1.0f);
  EXPECT_LE(picked->TextureRect().v1, 1.0f + 1e-6f);
}

TEST_F(ParticleVertices, ANegativeShaderIdMovesAndAgesButDrawsNothing) {
  auto particle = Particle(-1, 1.0f);
  particle->SetVelocity({1.0f, 0.0f, 0.0f});
  EXPECT_TRUE(Update(*particle, 0.5f).empty());
  EXPECT_EQ(particle->Position().x, 1.5f);
  EXPECT_EQ(particle->Age(), 0.5f);
}

TEST_F(ParticleVertices, ASpriteParticleWithoutATextureNameTakesTheStar) {
  crv::tPS_Particle sprite("");
  EXPECT_EQ(sprite.TextureFile(), "data//star.tga");
  EXPECT_NE(sprite.Flags() & crv::tPS_Element::kBillboard, 0u);
  crv::ParticleSpawnParams spawn;
  spawn.size = 7.0f;
  sprite.ApplySpawnParams(spawn);
  EXPECT_EQ(sprite.BillboardSize(), 7.0f);
}

TEST_F(ParticleVertices, ThePoolDrawsExactlyThePublishedFluidParticles) {
  crv::tPS_PhisXHandler* handler = crv::PS_CreatePhisXHandler();
  ASSERT_NE(handler, nullptr);
  std::vector<float> positions(10 * 3);
  // Each coordinate is different, particle k lying at (3k, 3k + 1, 3k + 2), so the set below can
  // tell the ten quads apart by place alone.
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<float>(i);
  crv::EngineMessage fluid;
  fluid.kind = crv::EngineMessageKind::kParticles;
  fluid.value = 10;
  fluid.data = positions.data();
  EXPECT_EQ(crv::sendEngineMessage(fluid), 0) << "the handler consumes the fluid data";
  const int32_t poolShader = crv::PS_PhysXPoolState().shaderId;
  ASSERT_GE(poolShader, 0);
  // The new pool waits in the pending list until a frame moves it over. It is created at its full
  // size, although only ten of its particles will be drawn.
  ASSERT_EQ(root->PendingList().Size(), 1u);
  auto* pool = static_cast<crv::tPS_Emitter*>(root->PendingList().At(0));
  EXPECT_EQ(pool->GetParticleCount(), crv::tPS_PhisXHandler::kPoolSize);
  crv::sendEngineMessage(fluid);
  EXPECT_EQ(root->PendingList().Size(), 1u) << "one pool only";

  const crvVec3 camera{};
  root->FrameMove(0.01f, &camera, nullptr);  // the pool joins the effect list
  crv::EngineMessage sceneUpdate;
  sceneUpdate.kind = crv::EngineMessageKind::kSceneUpdate;
  // This comes between two frames: the first one brings the pool into the effect list, and the
  // second one writes the vertices counted below.
  EXPECT_EQ(handler->handleMessage(sceneUpdate.kind, &sceneUpdate), 6);
  root->FrameMove(0.01f, &camera, nullptr);
  const std::vector<PS_BatchVertex> v = Written(poolShader);
  ASSERT_EQ(v.size(), 60u) << "ten quads";
  std::set<std::tuple<float, float, float>> seen;
  for (size_t q = 0; q < 10; ++q) {
    const PS_BatchVertex& first = v[6 * q];
    EXPECT_EQ(first.w, 0.25f);
    EXPECT_EQ(first.p, 1.0f);
    EXPECT_EQ(std::make_pair(first.u, first.v), std::make_pair(0.0f, 0.0f));
    seen.insert({first.x, first.y, first.z});
  }
  EXPECT_EQ(seen.size(), 10u) << "each at a different fluid particle";
  // A kind the handler does not deal with comes back unchanged, while consumed fluid data gave 0.
  EXPECT_EQ(handler->handleMessage(77, nullptr), 77);
}

TEST_F(ParticleVertices, FluidParticlesFollowTheLiveCountAndStayWhenItIsZero) {
  const float positions[6] = {1, 2, 3, 4, 5, 6};
  const float alphas[2] = {0.25f, 0.5f};
  // Passed by address and read again at each update, so setting it to 0 further down takes effect
  // without another call.
  int32_t live = 2;
  const float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  const int32_t serial = crv::ParticleSystem::CreatePhysXParticles(u"shaders/fluid.fx", u"textures/water.tga", rect,
                                                                   1.5f, positions, &live, alphas);
  ASSERT_GE(serial, 0);
  crv::tPS_Emitter* emitter = crv::GetPhysXEmitter();
  ASSERT_NE(emitter, nullptr);
  EXPECT_EQ(root->SecondPassList().Size(), 1u);
  EXPECT_EQ(crv::GetPhysXEmitter(), emitter) << "one PhysX emitter";
  // Registering the same pair of files again gives the id already in use, which is how the test
  // finds the batch the fluid writes to.
  const int32_t fluidShader = crv::PS_RegisterShader(u"shaders/fluid.fx", u"textures/water.tga");
  auto* particle = emitter->Particles().At(0);
  std::vector<PS_BatchVertex> v = Update(*particle, 0.01f, fluidShader);
  // A single particle draws the whole fluid: two live places with six vertices each. Vertex 6
  // therefore begins the second place and carries its position and alpha.
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[0].a, 0.25f);
  EXPECT_EQ(v[6].a, 0.5f);
  EXPECT_EQ(v[6].x, 4.0f);
  EXPECT_EQ(v[0].w, 1.5f);
  live = 0;
  EXPECT_TRUE(Update(*particle, 0.01f, fluidShader).empty());
  // A live count of 0 is a pause and not an end, so the particle remains and can draw again once
  // the count rises.
  EXPECT_FALSE(particle->IsFinished());
  EXPECT_GE(crv::PS_CreatePhysXTestParticles(), 0);
}

// Uses no fixture, so no root exists and both calls must answer -1 instead of reaching for one.
// Errors logged without a sink are queued, so the log is reset at the end to keep them out of
// later tests.
TEST(ParticleVerticesWithoutRoot, PhysXParticlesNeedARoot) {
  const float rect[4] = {0, 0, 1, 1};
  int32_t live = 1;
  const float position[3] = {};
  EXPECT_EQ(crv::ParticleSystem::CreatePhysXParticles(u"a.fx", u"b.tga", rect, 1.0f, position, &live, nullptr), -1);
  EXPECT_EQ(crv::PS_CreatePhysXTestParticles(), -1);
  crv::PS_ResetLog();
}

}  // namespace
