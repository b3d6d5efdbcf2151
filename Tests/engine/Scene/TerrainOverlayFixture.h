#pragma once
// The items laid on the terrain: a ramp for the terrain and a started headless engine, whose back
// end makes the vertex and parameter sets they create by class id.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/TerrainOverlayMesh.h"
#include "tests/engine/Core/EngineMainFixture.h"

namespace test {

// Whether every node of the subtree and every geometry of those nodes carries all the flags.
inline ::testing::AssertionResult EveryNodeAndGeometryHas(const crv::Node1& node, uint32_t flags) {
  if (!node.testAllFlags(flags)) return ::testing::AssertionFailure() << "a node lacks the flags";
  for (const crv::Pointer<crv::GeometryNode>& geometry : node.geometryNodes()) {
    if (!geometry->testAllFlags(flags)) return ::testing::AssertionFailure() << "a geometry lacks the flags";
  }
  for (const crv::Pointer<crv::Node1>& child : node.children()) {
    ::testing::AssertionResult below = EveryNodeAndGeometryHas(*child, flags);
    if (!below) return below;
  }
  return ::testing::AssertionSuccess();
}

// The item itself, and every node and geometry of its roots (an item without roots fails).
inline ::testing::AssertionResult ItemNodesAndGeometryHave(const crv::Item& item, uint32_t flags) {
  if (!item.testAllFlags(flags)) return ::testing::AssertionFailure() << "the item lacks the flags";
  if (item.roots().empty()) return ::testing::AssertionFailure() << "the item has no roots";
  for (const crv::Pointer<crv::Node1>& root : item.roots()) {
    ::testing::AssertionResult rooted = EveryNodeAndGeometryHas(*root, flags);
    if (!rooted) return rooted;
  }
  return ::testing::AssertionSuccess();
}

// A ramp rising 0.25 per unit of x and 0.5 per unit of z.
inline float Ramp(float x, float z) { return 0.25f * x + 0.5f * z; }

class TerrainOverlayTest : public EngineMainTest {
 protected:
  void SetUp() override {
    EngineMainTest::SetUp();
    ASSERT_TRUE(Start());
    log.Clear();
  }
};

}  // namespace test
