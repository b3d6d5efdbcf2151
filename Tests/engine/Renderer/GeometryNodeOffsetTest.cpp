// Geometry nodes: the offset transform between the geometry's own space and its placing node's,
// and the own volume made again after a body's vertices changed.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Renderer/GeometryNode.h"
#include "tests/engine/Renderer/MeshSets.h"

namespace {

using crv::GeometryBody;
using crv::GeometryNode;
using crv::Pointer;

// A body whose vertices span the box from `low` to `high`.
Pointer<GeometryBody> BoxBody(const crvVec3& low, const crvVec3& high) {
  Pointer<crv::Vertices> vertices(new crv::Vertices());
  test::WriteMesh(*vertices, {low, high});
  Pointer<GeometryBody> body(new GeometryBody());
  body->setVertices(vertices.get());
  return body;
}

// A quarter turn about y: x goes to -z, z to x.
crvMat34 QuarterTurn(const crvVec3& translation) {
  crvMat34 turn;
  turn.x = {0.0f, 0.0f, -1.0f};
  turn.z = {1.0f, 0.0f, 0.0f};
  turn.translation = translation;
  return turn;
}

TEST(GeometryNodeOffset, TheWorldSphereLiesWhereTheWorldTransformCarriesTheOffsetOwnCentre) {
  Pointer<GeometryNode> node(new GeometryNode());
  node->addBody(BoxBody({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}).get());
  EXPECT_EQ(node->offsetTransformation(), crvMat34()) << "identity at construction";
  // The offset alone moves the sphere at once.
  crvMat34 offset;
  offset.translation = {10.0f, 0.0f, 0.0f};
  node->setOffsetTransformation(offset);
  EXPECT_EQ(node->worldVolume().centre, (crvVec3{11.0f, 1.0f, 1.0f}));
  // The world transform applies after it: (11, 1, 1) turned to (1, 1, -11), then moved.
  node->setWorldTransformation(QuarterTurn({0.0f, 5.0f, 0.0f}));
  EXPECT_EQ(node->worldVolume().centre, (crvVec3{1.0f, 6.0f, -11.0f}));
  EXPECT_FLOAT_EQ(node->worldVolume().radius, node->localVolume().radius);
  // The world transform itself is kept as given; the placed one adds the offset.
  EXPECT_EQ(node->worldTransformation(), QuarterTurn({0.0f, 5.0f, 0.0f}));
  EXPECT_EQ(node->placedTransformation().translation, (crvVec3{0.0f, 5.0f, -10.0f}));
  // A new world transform keeps the offset (no second application).
  node->setWorldTransformation(node->worldTransformation());
  EXPECT_EQ(node->worldVolume().centre, (crvVec3{1.0f, 6.0f, -11.0f}));
}

TEST(GeometryNodeOffset, RefreshingTheVolumeFollowsABodyWhoseVerticesGrew) {
  Pointer<GeometryNode> node(new GeometryNode());
  Pointer<GeometryBody> near = BoxBody({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f});
  node->addBody(near.get());
  node->addBody(BoxBody({-2.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 1.0f}).get());
  crvMat34 world;
  world.translation = {0.0f, 0.0f, 100.0f};
  node->setWorldTransformation(world);
  // Level 0's vertices are scaled in place: the volume keeps the old size until refreshed.
  crvVec3* scaled = near->vertices->editPosition(0);
  for (int32_t i = 0; i < near->vertices->getUsedVertices(); ++i) scaled[i] = scaled[i] * 4.0f;
  EXPECT_FLOAT_EQ(node->localVolume().maximum.x, 1.0f);
  node->refreshBoundVolume();
  EXPECT_EQ(node->localVolume().minimum, (crvVec3{-4.0f, -4.0f, -4.0f}));
  EXPECT_EQ(node->localVolume().maximum, (crvVec3{4.0f, 4.0f, 4.0f}));
  EXPECT_EQ(node->worldVolume().centre, (crvVec3{0.0f, 0.0f, 100.0f}));
  EXPECT_FLOAT_EQ(node->worldVolume().radius, std::sqrt(3.0f) * 4.0f);
  // Without vertex positions nothing is merged: the empty box at the origin.
  Pointer<GeometryNode> bare(new GeometryNode());
  bare->addBody(Pointer<GeometryBody>(new GeometryBody()).get());
  bare->refreshBoundVolume();
  EXPECT_EQ(bare->localVolume().radius, 0.0f);
}

}  // namespace
