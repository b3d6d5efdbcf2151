#pragma once
// A started engine whose renderer is the headless one with a journal of the slots that the
// renderer's own operations reach (water, fog colour, shadow maps), so that the order in which
// the base applies its engine flags can be read. Texture objects (class 39) can be made, so the
// base's static and clouds shadow maps exist. Main thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "tests/engine/Core/EffectFiles.h"

namespace test {

class JournalRenderer : public crv::HeadlessRenderer {
 public:
  void setWater(const crv::WaterDescription& water) override {
    journal.push_back("setWater");
    HeadlessRenderer::setWater(water);
  }
  void setFogColor(float red, float green, float blue) override {
    journal.push_back("setFogColor");
    HeadlessRenderer::setFogColor(red, green, blue);
  }
  void refreshShadowMaps() override {
    journal.push_back("refreshShadowMaps");
    HeadlessRenderer::refreshShadowMaps();
  }
  void setShadowMapSize(int32_t size, int32_t flag) override {
    journal.push_back("setShadowMapSize " + std::to_string(size));
    HeadlessRenderer::setShadowMapSize(size, flag);
  }
  void serialize(kv::Archive& ar) override {
    if (onSerialize) onSerialize(ar);
  }
  std::vector<std::string> journal;
  std::function<void(kv::Archive&)> onSerialize;
};

// Every engine event with its sub-command ("11/3").
class EventJournal : public crvEventHandler {
 public:
  void handleEvent(int32_t kind, int32_t subCommand, void*) override {
    events.push_back(std::to_string(kind) + "/" + std::to_string(subCommand));
  }
  std::vector<std::string> events;
};

class RendererTest : public testing::Test {
 protected:
  class BackEnd : public crv::EngineBackEnd {
   public:
    std::unique_ptr<crv::Renderer> createRenderer(int32_t renderType) override {
      if (renderType != 0) return nullptr;
      return std::make_unique<JournalRenderer>();
    }
  };

  void SetUp() override {
    m_previousBackEnd = crv::EngineBackEnd::installed();
    crv::EngineBackEnd::install(&m_backEnd);
    crvEngineInitParams params;
    params.width = 800;
    params.height = 600;
    params.getFileCallback = &test::ServeEffectFile;
    // The program fills the engine factories before it starts; a scene's "main_qt" is saved
    // through them, so a scene write does not depend on which test ran first.
    crv::RegisterEngineClasses();
    engine = std::make_unique<crvMain>();
    ASSERT_TRUE(engine->init(params));
    engine->getClassIdFactory()->registerClass(crv::CRV_TEXTUREDX9, [](int32_t) -> crv::Object* { return new crv::Texture(); });
    renderer = static_cast<JournalRenderer*>(crvMain::pRenderer);
    renderer->journal.clear();
    renderer->clearCalls();
    events.events.clear();
  }
  void TearDown() override {
    waterParameters = nullptr;
    engine.reset();
    crv::EngineBackEnd::install(m_previousBackEnd);
  }

  // A water the renderer can build: the effect "water.fx" (the headless renderer makes it), the
  // registered parameter set "water params", a colour and no speed record.
  crv::WaterDescription BuildableWater(float height = 3.0f) {
    bool isNew = false;
    waterParameters = crv::FindOrNewParametersSet(u"water params", isNew);
    crv::WaterDescription water;
    water.shaderName = u"water.fx";
    water.parametersSetName = u"water params";
    water.height = height;
    water.color = waterColour;
    water.visibility = 200.0f;
    return water;
  }
  bool MainCameraIsWater() const {
    return renderer->getMainCamera() != nullptr && renderer->getMainCamera()->getType() == crv::CRV_WATER_CAMERA;
  }

  // Raises engine event 18 as the engine does: the bits and a byte, 1 set and 0 cleared.
  void FlagsChanged(int32_t bits, bool set) {
    bool byte = set;
    engine->invokeEvent(18, bits, &byte);
  }

  float waterColour[4] = {0.1f, 0.2f, 0.3f, 0.5f};
  crv::Pointer<crv::ShaderParametersSet> waterParameters;
  EventJournal events;  // made before the engine: it hears everything
  std::unique_ptr<crvMain> engine;
  JournalRenderer* renderer = nullptr;

 private:
  BackEnd m_backEnd;
  crv::EngineBackEnd* m_previousBackEnd = nullptr;
};

}  // namespace test
