#pragma once
// A started engine on flat or sloped ground with the pieces of a small item made by the engine's
// own script functions (the way item files build them), a temporary folder for written files and
// a monotonic clock that runs 5 seconds per reading (the item loader's settling wait passes at
// once). Main thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/SceneManager.h"
#include "platform/System/MonotonicClock.h"
#include "tests/engine/Landscape/HeightMapFiles.h"
#include "tests/engine/Script/ScriptEngineFixture.h"

namespace test {

class JumpingClock : public platform::MonotonicClock {
 public:
  uint64_t Milliseconds() override { return m_now += 5000; }
  uint64_t Microseconds() override { return Milliseconds() * 1000; }

 private:
  uint64_t m_now = 0;
};

class ContentEditorTest : public ScriptEngineTest {
 protected:
  void SetUp() override {
    ScriptEngineTest::SetUp();
    crv::facade::EnginePointer() = engine.get();
    crvMain::pSceneManager->setHeightMap(Ground(0.0f));
    platform::SetMonotonicClock(&m_clock);
    char pattern[] = "/tmp/content_editor_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    platform::SetMonotonicClock(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    Run("item = nil");
    crv::facade::EnginePointer() = nullptr;
    ScriptEngineTest::TearDown();
  }

  // Ground of height slope * x (64 samples over 1024 units).
  static std::unique_ptr<crv::HeightMap> Ground(float slope) {
    constexpr uint16_t kSamples = 64;
    constexpr float kExtent = 1024.0f;
    std::vector<float> heights;
    for (uint16_t row = 0; row < kSamples; ++row) {
      for (uint16_t column = 0; column < kSamples; ++column) heights.push_back(slope * column * kExtent / kSamples);
    }
    const std::vector<uint8_t> bytes = HeightMapFile(kSamples, kSamples, heights);
    auto map = std::make_unique<crv::HeightMap>();
    EXPECT_TRUE(map->loadFromFileData(bytes.data(), bytes.size(), kExtent, kExtent, u"ground"));
    return map;
  }

  // Vertices of that name: a triangle.
  static void Mesh(const char16_t* name) {
    bool isNew = false;
    crv::Vertices* vertices = crv::FindOrNewVertices(name, isNew);
    vertices->setup(3, 1, crv::Vertices::kPosition1);
    vertices->SetPosition(0.0f, 0.0f, 0.0f, 0.0f);
    vertices->SetPosition(1.0f, 1.0f, 0.0f, 0.0f);
    vertices->SetPosition(2.0f, 0.0f, 0.0f, 1.0f);
    vertices->setUsedVertices(3);
  }

  // The item the script left in the global "item", held.
  crv::Pointer<crv::Item> ScriptItem() {
    return crv::Pointer<crv::Item>(dynamic_cast<crv::Item*>(static_cast<crv::Object*>(Vm()->getUserPointer("item", nullptr))));
  }

  // Runs the script that makes an item ("CreateItem" with the suffix) of one geometry node with two
  // unnamed bodies sharing the set "crate_mat" (a diffuse and a gloss texture), a root node
  // "crate_root" placed at (1, 2, 3) with a child "lid", and leaves it in "item".
  crv::Pointer<crv::Item> MakeCrate(const char* suffix) {
    Run(CrateScript(suffix).c_str());
    return ScriptItem();
  }
  // The script of MakeCrate (the vertices made first).
  static std::string CrateScript(const char* suffix) {
    Mesh(u"crate_mesh");
    const std::string s = suffix;
    return
        "local set = CreateShaderParametersSet()\n"
        "set:SetTexture('crate.dds', TEXTURE_DIFFUSE)\n"
        "set:SetTexture('crate_gloss.dds', TEXTURE_GLOSS)\n"
        "set:SetName('crate_mat')\n"
        "local near = createGeometryBody" + s + "()\n"
        "near:setVertices(GetVertices('crate_mesh'))\n"
        "near:setShaderParametersSet(GetShaderParametersSet('crate_mat'))\n"
        "near:setShader(GetMetaShader('default.msd'))\n"
        "near:setPriority(EN_PRIOR_DEFAULT)\n"
        "near:setGlossValue(0.5)\n"
        "local far = createGeometryBody" + s + "()\n"
        "far:setVertices(GetVertices('crate_mesh'))\n"
        "far:setShaderParametersSet(GetShaderParametersSet('crate_mat'))\n"
        "far:setShader(GetMetaShader('default.msd'))\n"
        "far:setPriority(EN_PRIOR_GLASS)\n"
        "local geometry = createGeometryNode" + s + "(1)\n"
        "geometry:setName('crate_geo')\n"
        "geometry:addBody(near, 100)\n"
        "geometry:addBody(far, 400)\n"
        "local root = CreateNode1()\n"
        "root:SetName('crate_root')\n"
        "root:setTransformation(1, 2, 3, 0, 0, 0, 1)\n"
        "root:attachGeometry(geometry, -1)\n"
        "local lid = CreateNode1()\n"
        "lid:SetName('lid')\n"
        "root:attachChild(lid)\n"
        "item = CreateItem" + s + "()\n"
        "item:SetName('crate')\n"
        "item:insertNodesTree(root)\n";
  }

  static std::string Read(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return "<missing>";
    std::string text;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
  }
  static std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
  // The text with every "\n" as CR LF.
  static std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  }

  std::string folder;

 private:
  JumpingClock m_clock;
};

}  // namespace test
