#pragma once
// A started engine (headless renderer, scene manager, ground at height 0) for the wire tests:
// posts, which are items with one root and attachment nodes of FN_FIRE0, FN_FIRE1, ... at given
// heights above the post's foot, and a seeded cosmetic random source for the break points.
// Main thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/Pointer.h"
#include "engine/Landscape/crvPhysWireNode.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "engine/Scene/Nodes.h"
#include "tests/engine/Core/EngineMainFixture.h"

namespace test {

// Whether a record of the engine log holds `part`.
inline bool Logged(const std::vector<std::u16string>& lines, const std::u16string& part) {
  for (const std::u16string& line : lines) {
    if (line.find(part) != std::u16string::npos) return true;
  }
  return false;
}

// Answers the given numbers in turn, then the last one again.
class ScriptedRandom final : public crv::CosmeticRandomSource {
 public:
  explicit ScriptedRandom(std::vector<int32_t> draws = {16384}) : m_draws(std::move(draws)) {}
  int32_t Draw() override {
    const int32_t value = m_draws[m_next];
    if (m_next + 1 < m_draws.size()) ++m_next;
    ++draws;
    return value;
  }
  void Seed(uint32_t /*seed*/) override { m_next = 0; }
  int32_t draws = 0;

 private:
  std::vector<int32_t> m_draws;
  size_t m_next = 0;
};

class WireTest : public EngineMainTest {
 protected:
  void SetUp() override {
    EngineMainTest::SetUp();
    ASSERT_TRUE(Start());
    scene = crvMain::pSceneManager;
    ASSERT_NE(scene, nullptr);
    crv::CosmeticRandomSource::Install(&random);
    crv::crvPhysWireNode::setConstants({});
  }
  void TearDown() override {
    crv::CosmeticRandomSource::Install(nullptr);
    crv::crvPhysWireNode::setConstants({});
    EngineMainTest::TearDown();
  }

  // A post standing at `foot`, with one attachment node per height (FN_FIRE0 first), in the scene.
  crv::Pointer<crv::Item> MakePost(const crvVec3& foot, const std::vector<float>& heights) {
    crv::Pointer<crv::Item> post(new crv::Item());
    crv::Pointer<crv::Node1> root(new crv::Node1());
    post->insertNodesTree(root.get());
    for (size_t k = 0; k < heights.size(); ++k) {
      crv::Pointer<crv::Node1> pin(new crv::Node1());
      pin->setPosition({0.0f, heights[k], 0.0f});
      root->attachChild(pin.get());
      post->addFunctionNode(pin.get(), crv::FN_FIRE0 + static_cast<uint32_t>(k));
    }
    Move(*post, foot);
    post->insertIntoScene(scene);
    return post;
  }
  static void Move(crv::Item& post, const crvVec3& foot) {
    crvMat34 transform;
    transform.translation = foot;
    post.setTransform(transform);
  }

  crv::SceneManager* scene = nullptr;
  ScriptedRandom random;
};

}  // namespace test
