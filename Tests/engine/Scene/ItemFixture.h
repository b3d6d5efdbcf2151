#pragma once
// A live scene for item tests: the scene graph, a stand-in scene manager (its queues, geometry
// manager and height map) and a headless renderer with a main camera at the origin looking along
// +z, the engine log captured; helpers that make items with node trees and rigid geometry of a
// given box. Main thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/SceneManager.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Scene/SceneNodeFixture.h"

namespace test {

// Geometry whose own volume is the box (min, max).
inline crv::Pointer<crv::GeometryNode> MakeBoxGeometry(const crvVec3& min, const crvVec3& max) {
  crv::Pointer<crv::GeometryNode> geometry = MakeGeometry();
  geometry->localVolume().setFromMinMax(min, max);
  return geometry;
}

class ItemTest : public SceneGraphTest {
 protected:
  void SetUp() override {
    SceneGraphTest::SetUp();
    ASSERT_EQ(crv::SceneManager::instance(), &scene);
    ASSERT_EQ(crv::Renderer::instance(), &renderer);
    renderer.setMainCamera(camera.get());
    crv::Item::clearHeightMapAdjustments();
  }
  void TearDown() override {
    crv::Item::clearHeightMapAdjustments();
    renderer.setMainCamera(nullptr);
    SceneGraphTest::TearDown();
  }

  // An item with one root (named) holding one geometry of the box, in the scene or not.
  crv::Pointer<crv::Item> MakeItem(bool inScene, const char16_t* rootName = u"body") {
    crv::Pointer<crv::Item> item(new crv::Item());
    crv::Pointer<crv::Node1> root = MakeNode(rootName);
    root->attachGeometry(MakeBoxGeometry({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}).get(), crv::Node1::kRigid);
    item->insertNodesTree(root.get());
    if (inScene) item->insertIntoScene(&scene);
    return item;
  }

  size_t Count(const std::u16string& line) const {
    return static_cast<size_t>(std::count(log.Lines().begin(), log.Lines().end(), line));
  }

  crv::HeadlessRenderer renderer;
  crv::SceneManager scene{&renderer};
  crv::Pointer<crv::Camera1> camera{new crv::Camera1()};
  EngineLogCapture log;
};

}  // namespace test
