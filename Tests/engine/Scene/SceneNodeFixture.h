#pragma once
// A live scene graph for one test, helpers that make named nodes and rigid or skinned geometry,
// and matrix comparisons within a float's rounding. Main thread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/Core/Pointer.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneGraph.h"

namespace test {

inline crv::Pointer<crv::Node1> MakeNode(const char16_t* name = nullptr) {
  crv::Pointer<crv::Node1> node(new crv::Node1());
  if (name != nullptr) node->setName(name);
  return node;
}

inline crv::Pointer<crv::GeometryNode> MakeGeometry(int32_t bones = 1) {
  crv::Pointer<crv::GeometryNode> geometry(new crv::GeometryNode());
  geometry->setNumberOfTransformations(bones);
  return geometry;
}

// A transform turned a quarter about y (x goes to -z) and moved.
inline crvMat34 QuarterTurnY(const crvVec3& translation) {
  constexpr float kHalfSqrt2 = 0.70710678f;
  return fromQuaternion(0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2, translation);
}

inline crvMat34 Moved(const crvVec3& translation) {
  crvMat34 m;
  m.translation = translation;
  return m;
}

inline ::testing::AssertionResult Near(const crvMat34& a, const crvMat34& b) {
  const float* x = &a.x.x;
  const float* y = &b.x.x;
  for (int i = 0; i < 12; ++i) {
    if (std::fabs(x[i] - y[i]) > 1e-5f) return ::testing::AssertionFailure() << "value " << i << ": " << x[i] << " != " << y[i];
  }
  return ::testing::AssertionSuccess();
}

// A scene graph that is live (instance()) for the test.
class SceneGraphTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(crv::SceneGraph::instance(), graph.get()); }
  void TearDown() override { graph->dispose(); }

  crv::Pointer<crv::SceneGraph> graph{new crv::SceneGraph()};
};

}  // namespace test
