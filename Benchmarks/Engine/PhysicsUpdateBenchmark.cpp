// One physics frame of 500 boxes falling onto the 1024 terrain patches: the physics manager's
// update (simulate, fetch, the moved actors written into their nodes) against the same Bullet
// world stepped directly with the same sub-steps, its poses copied into plain records. Same run;
// each repetition starts from the same drop and runs the same frames.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "engine/Core/Pointer.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneGraph.h"
#include "platform/PhysX/PhysX.h"

namespace {

constexpr int kBoxes = 500;
constexpr int kFrames = 120;
constexpr float kStep = 1.0f / 30.0f;
constexpr float kGravity = 19.6f;
constexpr uint16_t kSamples = 257;
constexpr float kExtent = 1024.0f;

float GroundHeight(float x, float z) { return 10.0f + 6.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f); }

NxMat34 DropPose(int i) {
  NxMat34 pose;
  pose.t = {16.0f + static_cast<float>(i % 25) * 40.0f, 30.0f + static_cast<float>(i % 7) * 4.0f,
            16.0f + static_cast<float>(i / 25) * 50.0f};
  return pose;
}

std::unique_ptr<crv::HeightMap> MakeMap() {
  std::vector<uint8_t> bytes{static_cast<uint8_t>(kSamples & 0xFF), static_cast<uint8_t>(kSamples >> 8),
                             static_cast<uint8_t>(kSamples & 0xFF), static_cast<uint8_t>(kSamples >> 8)};
  const float cell = kExtent / kSamples;
  for (uint16_t row = 0; row < kSamples; ++row) {
    for (uint16_t column = 0; column < kSamples; ++column) {
      const float h = GroundHeight(static_cast<float>(column) * cell, static_cast<float>(row) * cell);
      uint32_t bits;
      std::memcpy(&bits, &h, sizeof(bits));
      for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(bits >> shift));
    }
  }
  auto map = std::make_unique<crv::HeightMap>();
  map->loadFromFileData(bytes.data(), bytes.size(), kExtent, kExtent, u"bench");
  return map;
}

void ManagerUpdate(benchmark::State& state) {
  crv::Pointer<crv::SceneGraph> graph(new crv::SceneGraph());
  std::vector<crv::Pointer<crv::Item>> items;
  {
    crv::PhysicsManager physics;
    physics.setTerrain(MakeMap());
    if (physics.scene() == nullptr || physics.terrainPatchCount() != 1024) {
      state.SkipWithError("no physics scene");
      return;
    }
    for (int i = 0; i < kBoxes; ++i) {
      crv::Pointer<crv::Item> item(new crv::Item());
      crv::Pointer<crv::Node1> node(new crv::Node1());
      item->insertNodesTree(node.get());
      NxBoxShapeDesc box;
      box.dimensions = {0.5f, 0.5f, 0.5f};
      NxBodyDesc body;
      NxActorDesc desc;
      desc.shapes.push_back(&box);
      desc.body = &body;
      desc.density = 1.0f;
      desc.globalPose = DropPose(i);
      desc.userData = node.get();
      node->setPhysicsBinding(physics.scene()->createActor(desc));
      items.push_back(item);
    }
    for (auto _ : state) physics.update(kStep);
    float moves = 0.0f;
    for (const crv::Pointer<crv::Item>& item : items) moves += item->physicsMoves();
    state.counters["node writes per frame"] = moves / static_cast<float>(state.iterations());
  }
  for (const crv::Pointer<crv::Item>& item : items) item->dispose();
  graph->dispose();
}
BENCHMARK(ManagerUpdate)->Iterations(kFrames);

// The same world built on Bullet alone, as the layer builds it.
struct DirectWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::vector<short>> heights;
  std::vector<btRigidBody*> boxes;
  std::vector<btTransform> last;

  btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, const btTransform& pose, float mass) {
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
    motions.push_back(std::make_unique<btDefaultMotionState>(pose));
    btRigidBody::btRigidBodyConstructionInfo info(mass, motions.back().get(), shape.get(), inertia);
    info.m_friction = 0.5f;
    info.m_restitution = 0.0f;
    info.m_angularDamping = 0.05f;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    shapes.push_back(std::move(shape));
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  }

  explicit DirectWorld(const crv::HeightMap& map) {
    world.setGravity(btVector3(0.0f, -kGravity, 0.0f));
    Add(std::make_unique<btStaticPlaneShape>(btVector3(0.0f, 1.0f, 0.0f), 0.0f), btTransform::getIdentity(), 0.0f);
    for (int px = 0; px < 32; ++px) {
      for (int pz = 0; pz < 32; ++pz) {
        std::vector<short> patch(17 * 17);
        for (int i = 0; i < 17; ++i) {
          for (int j = 0; j < 17; ++j) {
            const float h = map.heightAt(32.0f * px + 2.0f * i, 32.0f * pz + 2.0f * j, nullptr);
            patch[j * 17 + i] = crv::PhysicsManager::terrainSample(h);
          }
        }
        const auto [low, high] = std::minmax_element(patch.begin(), patch.end());
        const float scale = crv::PhysicsManager::kTerrainHeightScale;
        const float lowest = *low * scale;
        const float highest = *high * scale;
        heights.push_back(std::move(patch));
        auto field = std::make_unique<btHeightfieldTerrainShape>(17, 17, heights.back().data(), scale, lowest, highest,
                                                                 1, false);
        field->setLocalScaling(btVector3(2.0f, 1.0f, 2.0f));
        auto compound = std::make_unique<btCompoundShape>(false, 1);
        compound->addChildShape(btTransform(btMatrix3x3::getIdentity(), btVector3(16.0f, 0.5f * (lowest + highest), 16.0f)),
                                field.get());
        shapes.push_back(std::move(field));
        Add(std::move(compound), btTransform(btMatrix3x3::getIdentity(), btVector3(32.0f * px, 0.0f, 32.0f * pz)), 0.0f);
      }
    }
    for (int i = 0; i < kBoxes; ++i) {
      const NxMat34 pose = DropPose(i);
      btRigidBody* body = Add(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)),
                              btTransform(btMatrix3x3::getIdentity(), btVector3(pose.t.x, pose.t.y, pose.t.z)), 1.0f);
      body->setCcdMotionThreshold(0.25f);
      body->setCcdSweptSphereRadius(0.4f);
      boxes.push_back(body);
      last.push_back(body->getWorldTransform());
    }
  }
  ~DirectWorld() {
    for (const std::unique_ptr<btRigidBody>& body : bodies) world.removeRigidBody(body.get());
  }
};

struct PoseRecord {
  float m[12];
};

void DirectStep(benchmark::State& state) {
  const std::unique_ptr<crv::HeightMap> map = MakeMap();
  DirectWorld direct(*map);
  std::vector<PoseRecord> records(kBoxes);
  int64_t writes = 0;
  for (auto _ : state) {
    direct.world.stepSimulation(kStep, 8, kStep);
    for (size_t i = 0; i < direct.boxes.size(); ++i) {
      const btTransform& now = direct.boxes[i]->getWorldTransform();
      if (now.getOrigin() == direct.last[i].getOrigin() && now.getBasis() == direct.last[i].getBasis()) continue;
      direct.last[i] = now;
      const btMatrix3x3& b = now.getBasis();
      const btVector3& o = now.getOrigin();
      records[i] = {{b[0][0], b[1][0], b[2][0], b[0][1], b[1][1], b[2][1], b[0][2], b[1][2], b[2][2], o.x(), o.y(), o.z()}};
      ++writes;
    }
    benchmark::DoNotOptimize(records.data());
  }
  state.counters["node writes per frame"] = static_cast<double>(writes) / static_cast<double>(state.iterations());
}
BENCHMARK(DirectStep)->Iterations(kFrames);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 5, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double manager = reporter.Median("ManagerUpdate");
  const double direct = reporter.Median("DirectStep");
  if (manager <= 0.0 || direct <= 0.0 || reporter.Failed()) return 1;
  std::printf("\nphysics frame of %d falling boxes on 1024 patches: manager %.1f us, Bullet directly %.1f us, ratio %.2f "
              "(goal below 1.2)\n",
              kBoxes, manager * 1e6, direct * 1e6, manager / direct);
  return 0;
}
