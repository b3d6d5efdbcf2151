#pragma once
// A started engine whose main camera stands at the origin looking along +z, and items and nodes
// that write what the scene manager does with them into one shared log. Main thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Math/crvMatrix.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SceneManager.h"
#include "tests/engine/Core/EngineMainFixture.h"

namespace test {

using Log = std::vector<std::string>;

class RecordingItem : public crv::Item {
 public:
  explicit RecordingItem(Log* log = nullptr, std::string name = "item") : m_log(log), m_name(std::move(name)) {}
  void update(float now) override {
    ++updates;
    Write(" update");
    crv::Item::update(now);
  }
  void removeFromScene(crv::SceneManager* manager, bool keepGeometry) override {
    ++removals;
    Write(" removal");
    crv::Item::removeFromScene(manager, keepGeometry);
  }
  void playAnimation(int32_t state, float speed, float blendTime, bool immediate) override {
    played.push_back(state);
    crv::Item::playAnimation(state, speed, blendTime, immediate);
  }
  void dispose() override {
    Write(" dispose");
    crv::Item::dispose();
  }
  // Places the item at the point, unrotated.
  void placeAt(const crvVec3& position) {
    crvMat34 transform;
    transform.translation = position;
    setTransform(transform);
  }

  int32_t updates = 0;
  int32_t removals = 0;
  std::vector<int32_t> played;

 private:
  void Write(const char* what) {
    if (m_log != nullptr) m_log->push_back(m_name + what);
  }
  Log* m_log;
  std::string m_name;
};

// A node that logs its frame update, its removal's slot 18, its frame-list call and its dispose.
class RecordingNode : public crv::Node1 {
 public:
  RecordingNode(Log& log, std::string name) : m_log(log), m_name(std::move(name)) { markUpdatesEveryFrame(); }
  void update(float time, float elapsed, crv::SceneManager* manager) override {
    m_log.push_back(m_name + " update");
    crv::Node1::update(time, elapsed, manager);
  }
  void disposeChildren() override {
    m_log.push_back(m_name + " slot 18");
    crv::Node1::disposeChildren();
  }
  void rebuild(float /*time*/, float /*elapsed*/, crv::SceneGraph* /*graph*/) override {
    m_log.push_back(m_name + " frame call");
  }
  void dispose() override {
    m_log.push_back(m_name + " dispose");
    crv::Node1::dispose();
  }

 private:
  Log& m_log;
  std::string m_name;
};

class SceneManagerTest : public EngineMainTest {
 protected:
  void SetUp() override {
    EngineMainTest::SetUp();
    ASSERT_TRUE(Start());
    scene = crvMain::pSceneManager;
    camera = crvMain::pRenderer->getMainCamera();
    ASSERT_NE(camera, nullptr);
    camera->setTransformation(crvMat34{});
  }
  void Frame() { scene->update(1.0f, 0.04f); }

  crv::SceneManager* scene = nullptr;
  crv::Camera1* camera = nullptr;
  // Outlives the engine, whose clean-up the recording items and nodes still write to.
  Log order;
};

}  // namespace test
