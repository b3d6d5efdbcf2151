// The class ids of an engine started on the Direct3D 9 back end: the abstract resource ids reach
// the back end's classes, and the shader id, which the renderer remaps to an id nobody creates,
// reports the unregistered-class text and gives nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/Object.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/dx9/BackEndDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/TextureDX9.h"
#include "engine/dx9/VerticesDX9.h"
#include "platform/D3D9/D3D9Configuration.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace {

const std::u16string kUnregistered =
    u"\"trying to create unregistered class\" && factories[classes_remap_table[classType]] != NULL";

class ClassIdsDX9 : public testing::Test {
 protected:
  void SetUp() override {
    m_previousBackEnd = crv::EngineBackEnd::installed();
    crv::RendererDX9::setSleepFunction([](uint32_t) {});
    platform::d3d9::SetAdapterConfiguration(platform::d3d9::DefaultAdapterConfiguration());
    crv::EngineBackEnd::install(&crv::BackEndDX9());
    crvEngineInitParams params;
    params.width = 640;
    params.height = 480;
    engine = std::make_unique<crvMain>();
    ASSERT_TRUE(engine->init(params));
  }
  void TearDown() override {
    m_made.clear();
    engine.reset();
    crv::EngineBackEnd::install(m_previousBackEnd);
    crv::RendererDX9::setSleepFunction(nullptr);
    platform::d3d9::ResetAdapterConfiguration();
  }
  crv::Object* Create(int32_t id) {
    crv::Object* made = engine->createCorvidClass(id);
    if (made != nullptr) m_made.emplace_back(made);
    return made;
  }

  std::unique_ptr<crvMain> engine;

 private:
  std::vector<std::unique_ptr<crv::Object>> m_made;
  crv::EngineBackEnd* m_previousBackEnd = nullptr;
};

TEST_F(ClassIdsDX9, TheAbstractIdsGiveTheBackEndsClassesAndTheShaderIdGivesNothing) {
  test::EngineLogCapture log;
  const crv::Object* texture = Create(crv::CRV_TEXTURE);
  ASSERT_NE(texture, nullptr);
  EXPECT_NE(dynamic_cast<const crv::TextureDX9*>(texture), nullptr);
  EXPECT_EQ(texture->getType(), crv::CRV_TEXTUREDX9);
  const crv::Object* vertices = Create(crv::CRV_VERTICES);
  ASSERT_NE(vertices, nullptr);
  EXPECT_NE(dynamic_cast<const crv::VerticesDX9*>(vertices), nullptr);
  EXPECT_TRUE(log.Lines().empty());
  // 32 is remapped to 35, for which nothing is registered; 37 has no creator either.
  for (const int32_t id : {crv::CRV_SHADER, crv::CRV_SHADERDX9, crv::CRV_SHADERDX9_EX}) {
    SCOPED_TRACE(id);
    log.Clear();
    EXPECT_EQ(Create(id), nullptr);
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{kUnregistered});
  }
}

}  // namespace
