#pragma once
// Physics manager tests: the item scene of test::ItemTest, the framework log captured (the
// manager reports there), height maps of a constant height and a runtime put back after each
// test. A test's manager is a local declared after its items, so that it releases its actors
// (and their nodes' bindings) before the items go.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Landscape/HeightMap.h"
#include "engine/Physics/PhysicsForcedDisable.h"
#include "engine/Physics/PhysicsManager.h"
#include "platform/PhysX/PhysX.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Landscape/HeightMapFiles.h"
#include "tests/engine/Scene/ItemFixture.h"

namespace test {

// A samples x samples map over extent x extent whose every height is `height`.
inline std::unique_ptr<crv::HeightMap> FlatMap(float height, uint16_t samples = 65, float extent = 1024.0f) {
  const std::vector<uint8_t> bytes =
      HeightMapFile(samples, samples, std::vector<float>(static_cast<size_t>(samples) * samples, height));
  auto map = std::make_unique<crv::HeightMap>();
  EXPECT_TRUE(map->loadFromFileData(bytes.data(), bytes.size(), extent, extent, u"flat"));
  return map;
}

inline NxMat34 PoseAt(float x, float y, float z) {
  NxMat34 pose;
  pose.t = {x, y, z};
  return pose;
}

class PhysicsTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    NxRuntime() = {};
    crv::SetPhysicsForcedDisable(false);
  }
  void TearDown() override {
    NxRuntime() = {};
    crv::SetPhysicsForcedDisable(false);
    ItemTest::TearDown();
  }

  // A box of half size 0.5 at the pose, moving (kinematic when asked) and bound to the node.
  static NxActor* BindBox(crv::PhysicsManager& physics, crv::Node1& node, const NxMat34& pose, bool kinematic) {
    NxBoxShapeDesc box;
    box.dimensions = {0.5f, 0.5f, 0.5f};
    NxBodyDesc body;
    if (kinematic) body.flags = NX_BF_KINEMATIC;
    NxActorDesc desc;
    desc.shapes.push_back(&box);
    desc.body = &body;
    desc.density = 1.0f;
    desc.globalPose = pose;
    desc.userData = &node;
    NxActor* actor = physics.scene()->createActor(desc);
    node.setPhysicsBinding(actor);
    return actor;
  }

  LogCapture records;
};

}  // namespace test
