#pragma once
// Geometry for culling tests: vectors compared within a tolerance, a geometry node with one body
// (its own shader, parameter set and vertices, so a render list sorts it) whose world sphere is a given centre and radius, and the "main_qt" tree of a battle map.
// Main thread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/Core/Pointer.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/SpatialContainers.h"
#include "tests/engine/Renderer/DrawableBody.h"

namespace test {

inline constexpr float kTolerance = 1e-4f;

// Vectors equal within kTolerance on each axis.
inline ::testing::AssertionResult Near(const crvVec3& a, const crvVec3& b) {
  if (std::fabs(a.x - b.x) > kTolerance || std::fabs(a.y - b.y) > kTolerance || std::fabs(a.z - b.z) > kTolerance) {
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") != (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
  }
  return ::testing::AssertionSuccess();
}

// The box and cell size of a battle map's "main_qt": size 5120, 5 levels, 341 cells.
inline const crvVec3 kMainQtMin{-1536.0f, -1536.0f, -1536.0f};
inline const crvVec3 kMainQtMax{3584.0f, 2560.0f, 3584.0f};
inline constexpr float kMainQtCellSize = 120.0f;

// Moves the node's world sphere to the centre, with the radius.
inline void PlaceSphere(crv::GeometryNode& node, const crvVec3& centre, float radius) {
  node.localVolume().centre = centre;
  node.localVolume().radius = radius;
  node.setWorldTransformation(crvMat34{});
}

// One level of detail drawn up to this distance: beyond the whole map seen from anywhere on it.
inline constexpr float kDrawnEverywhere = 10000.0f;

inline crv::Pointer<crv::GeometryNode> MakeCullable(const crvVec3& centre, float radius) {
  crv::Pointer<crv::GeometryNode> node(new crv::GeometryNode());
  node->addBody(MakeDrawableBody().get(), kDrawnEverywhere);
  PlaceSphere(*node, centre, radius);
  return node;
}

inline std::unique_ptr<crv::QTreeContainer> MakeMainQt() {
  auto tree = std::make_unique<crv::QTreeContainer>();
  tree->build(kMainQtMin, kMainQtMax, kMainQtCellSize);
  tree->setName(u"main_qt");
  return tree;
}

}  // namespace test
