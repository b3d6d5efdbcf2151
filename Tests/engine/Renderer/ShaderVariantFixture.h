#pragma once
// A started engine over the headless renderer (loading textures as counting textures) whose
// back end makes effect variants as the
// Direct3D 9 one does (a shader named "EX<mask>_<file>" that draws every pass itself and keeps
// its mask in its flag word, shared by name) and records every request. Main thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/Renderer.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "tests/engine/Core/EffectFiles.h"
#include "tests/engine/Renderer/SelfShader.h"

namespace test {

// A texture that counts the live ones.
class CountingTexture : public crv::Texture {
 public:
  CountingTexture() { ++Live(); }
  ~CountingTexture() override { --Live(); }
  static int32_t& Live() {
    static int32_t live = 0;
    return live;
  }
};

// The headless renderer, loading every texture file as a counting texture of that name (kept
// in its container) and recording the requests.
class LoadingRenderer : public crv::HeadlessRenderer {
 public:
  crv::Texture* loadTextureFromFile(const char16_t* name, int32_t type, int32_t usage) override {
    loads.emplace_back(name != nullptr ? name : u"", type);
    HeadlessRenderer::loadTextureFromFile(name, type, usage);
    crv::Pointer<crv::Texture> texture(new CountingTexture());
    texture->setName(name);
    texture->setTextureType(type);
    addTextureToContainer(texture.get());
    return texture.get();
  }
  std::vector<std::pair<std::u16string, int32_t>> loads;
};

class VariantBackEnd : public crv::EngineBackEnd {
 public:
  std::unique_ptr<crv::Renderer> createRenderer(int32_t renderType) override {
    if (renderType != 0) return nullptr;
    return std::make_unique<LoadingRenderer>();
  }
  crv::Shader* makeShaderDX9_Ex(const char16_t* fileName, uint32_t mask) override {
    requests.emplace_back(fileName != nullptr ? fileName : u"", mask);
    std::u16string name = u"EX";
    for (const char c : std::to_string(mask)) name += static_cast<char16_t>(c);
    name += u"_";
    name += fileName != nullptr ? fileName : u"";
    crv::Pointer<crv::Shader>& made = effects[name];
    if (!made) {
      made = new SelfShader();
      made->setName(name.c_str());
      made->setFlags(mask);
    }
    return made.get();
  }
  std::vector<std::pair<std::u16string, uint32_t>> requests;
  std::map<std::u16string, crv::Pointer<crv::Shader>> effects;
};

class ShaderVariantTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previousBackEnd = crv::EngineBackEnd::installed();
    crv::EngineBackEnd::install(&backEnd);
    crvEngineInitParams params;
    params.width = 800;
    params.height = 600;
    params.getFileCallback = &test::ServeEffectFile;
    crv::RegisterEngineClasses();
    engine = std::make_unique<crvMain>();
    ASSERT_TRUE(engine->init(params));
    renderer = crvMain::pRenderer;
    loading = static_cast<LoadingRenderer*>(crvMain::pRenderer);
    backEnd.requests.clear();
  }
  void TearDown() override {
    engine.reset();
    backEnd.effects.clear();
    crv::EngineBackEnd::install(m_previousBackEnd);
  }
  // The flag word (define mask) of the description's shader for a pass at quality 0; -1 for none.
  static int64_t MaskOf(crv::Shader* material, int32_t pass) {
    crv::Shader* shader = material != nullptr ? material->getShaderFor(pass, 0) : nullptr;
    return shader != nullptr ? static_cast<int64_t>(shader->getFlags()) : -1;
  }

  VariantBackEnd backEnd;
  std::unique_ptr<crvMain> engine;
  crv::Renderer* renderer = nullptr;
  LoadingRenderer* loading = nullptr;

 private:
  crv::EngineBackEnd* m_previousBackEnd = nullptr;
};

}  // namespace test
