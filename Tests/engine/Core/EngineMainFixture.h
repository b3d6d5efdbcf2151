#pragma once
// A crvMain of its own per test, over a back end the test controls: the headless renderer by
// default, or one that refuses to start. Events the engine raises are recorded; the engine log
// is captured; the previous back end comes back afterwards. Main thread.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/Timer.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Landscape/WaterLevels.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/SceneManager.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "engine/StandIn/StandInClassRegistrations.h"
#include "platform/D3D9/FrameworkTimes.h"
#include "tests/engine/Core/EffectFiles.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Core/FreshEngineTimer.h"

namespace test {

struct RecordedEvent {
  int32_t code;
  int32_t subCommand;
  bool flag;  // the bool behind the data of event 18
  friend bool operator==(const RecordedEvent&, const RecordedEvent&) = default;
};

class EventRecorder : public crvEventHandler {
 public:
  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override {
    const bool flag = kind == crv::EngineEvent::kFlagsChanged && userData != nullptr && *static_cast<bool*>(userData);
    events.push_back({kind, subCommand, flag});
  }
  std::vector<RecordedEvent> events;
};

// The headless back end, with a switch that makes its renderer refuse to start.
class TestBackEnd : public crv::EngineBackEnd {
 public:
  class Renderer : public crv::HeadlessRenderer {
   public:
    explicit Renderer(TestBackEnd& owner) : m_owner(owner) {}
    ~Renderer() override {
      const bool sceneGone = crv::SceneManager::instance() == nullptr && crvMain::pEffFactory == nullptr;
      const bool filesGone = crvMain::current == nullptr || crvMain::current->getFileSystem() == nullptr;
      m_owner.order.push_back(sceneGone && filesGone ? "renderer deleted last" : "renderer deleted too early");
    }
    bool initialize(const crvEngineInitParams& params) override {
      m_owner.order.push_back("renderer initialised");
      if (m_owner.refuse || !HeadlessRenderer::initialize(params)) return false;
      // A device that got another back buffer than asked for.
      if (m_owner.givenWidth > 0) setScreenSize(m_owner.givenWidth, m_owner.givenHeight);
      return true;
    }
    // Shader files the test named as missing cannot be loaded.
    crv::Shader* loadShaderFromFile(const char16_t* name) override {
      if (name != nullptr && m_owner.missingShaders.count(name) != 0) return nullptr;
      return HeadlessRenderer::loadShaderFromFile(name);
    }

   private:
    TestBackEnd& m_owner;
  };

  std::unique_ptr<crv::Renderer> createRenderer(int32_t renderType) override {
    const bool filesFirst = crvMain::current != nullptr && crvMain::current->getFileSystem() != nullptr &&
                            crvMain::current->getClassIdFactory() != nullptr &&
                            crv::SceneManager::instance() == nullptr;
    order.push_back(filesFirst ? "renderer created" : "renderer created out of order");
    if (renderType != 0) return nullptr;
    return std::make_unique<Renderer>(*this);
  }

  // The grass layers' drawing side: what the test hands out, none by default.
  std::unique_ptr<crv::GrassLayerDrawing> makeGrassLayerDrawing() override {
    return grassDrawing ? grassDrawing() : nullptr;
  }

  // The particle batches' drawing side: what the test hands out, none by default.
  std::unique_ptr<crv::ParticleBatchDrawing> makeParticleBatchDrawing(const std::u16string& shaderFile,
                                                                     const std::u16string& textureFile) override {
    return particleDrawing ? particleDrawing(shaderFile, textureFile) : nullptr;
  }

  // The sprite particles' drawing side: what the test hands out, none by default.
  std::unique_ptr<crv::ParticleSpriteDrawing> makeParticleSpriteDrawing() override {
    return spriteDrawing ? spriteDrawing() : nullptr;
  }
  // The particle textures the test's sides made go when the particle system shuts down.
  void releaseParticleTextures() override {
    if (releaseTextures) releaseTextures();
  }

  bool refuse = false;
  std::function<std::unique_ptr<crv::GrassLayerDrawing>()> grassDrawing;
  std::function<std::unique_ptr<crv::ParticleBatchDrawing>(const std::u16string&, const std::u16string&)>
      particleDrawing;
  std::function<std::unique_ptr<crv::ParticleSpriteDrawing>()> spriteDrawing;
  std::function<void()> releaseTextures;
  int32_t givenWidth = 0;  // with givenHeight: the back buffer the device gets, when not 0
  int32_t givenHeight = 0;
  std::vector<std::string> order;
  std::set<std::u16string> missingShaders;
};

class EngineMainTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previousBackEnd = crv::EngineBackEnd::installed();
    crv::EngineBackEnd::install(&backEnd);
    // Every test starts on a new engine timer, as the program does, whatever an earlier test left
    // on the process-wide one.
    StartFreshEngineTimer();
    params.width = 800;
    params.height = 600;
    // The engine's effect files; a test that serves files of its own replaces the callback.
    params.getFileCallback = &ServeEffectFile;
  }
  void TearDown() override {
    engine.reset();
    crv::EngineBackEnd::install(m_previousBackEnd);
    crv::getEngineTimer()->setMaxFrameTime(0.0f);
    crv::setWaterLevel(-1000.0f);  // no water, as the process starts
    platform::SetFrameworkTimes({});
  }

  // Makes the engine (with a recorder made before it) and starts it.
  bool Start() {
    // The program fills the engine factories before it starts; a scene's "main_qt" is saved
    // through them, and a body's effect through the headless back end's own classes.
    crv::RegisterEngineClasses();
    crv::RegisterStandInClasses();
    engine = std::make_unique<crvMain>();
    return engine->init(params);
  }
  crv::HeadlessRenderer& Headless() { return *static_cast<crv::HeadlessRenderer*>(crvMain::pRenderer); }
  TestBackEnd backEnd;
  crvEngineInitParams params;
  EngineLogCapture log;
  EventRecorder recorder;  // made before the engine: it waits in the pending list
  std::unique_ptr<crvMain> engine;

 private:
  crv::EngineBackEnd* m_previousBackEnd = nullptr;
};

}  // namespace test
