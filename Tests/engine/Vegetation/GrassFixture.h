#pragma once
// Helpers of the grass tests: a started engine (headless renderer) with the engine log captured,
// the C runtime's generator as the cosmetic random source, a flat terrain of height 0 for the
// close-range cells, a tuft mesh and grass maps that lock like the back end's textures. Main
// thread.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Vegetation/GrassBody.h"
#include "engine/Vegetation/GrassManager.h"
#include "tests/engine/Core/EngineMainFixture.h"

namespace test {

// state = state × 214013 + 2531011, answering (state >> 16) & 32767.
class RuntimeRandom final : public crv::CosmeticRandomSource {
 public:
  int32_t Draw() override {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int32_t>((m_state >> 16) & 32767u);
  }
  void Seed(uint32_t seed) override {
    m_state = seed;
    ++seeds;
    lastSeed = seed;
  }
  int32_t seeds = 0;
  uint32_t lastSeed = 0;

 private:
  uint32_t m_state = 1;
};

// A grass map as the back end locks one: 32-bit texels of the given format.
class GrassMap final : public crv::Texture {
 public:
  GrassMap(int32_t width, int32_t height, uint32_t texel, int32_t format = 22)
      : texels(static_cast<size_t>(width) * static_cast<size_t>(height), texel),
        m_width(width),
        m_height(height),
        m_format(format) {
    setName(u"grassmap.tga");
  }
  void* GetLockData(int32_t* width, int32_t* height, int32_t* pitch, int32_t* format) override {
    *width = m_width;
    *height = m_height;
    *pitch = m_width * 4;
    *format = m_format;
    ++locks;
    return texels.data();
  }
  void UnlockData() override { ++unlocks; }
  std::vector<uint32_t> texels;
  int32_t locks = 0;
  int32_t unlocks = 0;

 private:
  int32_t m_width;
  int32_t m_height;
  int32_t m_format;
};

class GrassTest : public EngineMainTest {
 protected:
  void SetUp() override {
    EngineMainTest::SetUp();
    Files().clear();
    params.getFileCallback = &Serve;
    ASSERT_TRUE(Start());
    crv::facade::EnginePointer() = engine.get();
    crv::CosmeticRandomSource::Install(&random);
    crv::GrassBody::setTerrain({[](float, float) { return 0.0f; },
                                [](float, float) { return crvVec3{0.0f, 1.0f, 0.0f}; },
                                [] { return 7.0f; }});
    ASSERT_NE(crv::GrassManager::instance(), nullptr) << "the scene manager makes the manager";
    log.Clear();
  }
  void TearDown() override {
    crv::GrassBody::setTerrain({});
    crv::GrassBody::setDrawnThisFrame(false);
    crv::CosmeticRandomSource::Install(nullptr);
    crv::facade::EnginePointer() = nullptr;
    EngineMainTest::TearDown();
    Files().clear();
  }

  // The files the engine file system serves by name (effect files besides, as EffectFiles.h
  // gives them); an empty entry is missing.
  static std::map<std::u16string, std::vector<uint8_t>>& Files() {
    static std::map<std::u16string, std::vector<uint8_t>> files;
    return files;
  }
  static int32_t Serve(const char16_t* name, uint8_t** buffer, int32_t* size) {
    const auto found = Files().find(name);
    if (found == Files().end()) return ServeEffectFile(name, buffer, size);
    if (found->second.empty()) return 0;
    if (buffer != nullptr) {
      *buffer = new uint8_t[found->second.size()];
      std::memcpy(*buffer, found->second.data(), found->second.size());
    }
    if (size != nullptr) *size = static_cast<int32_t>(found->second.size());
    return static_cast<int32_t>(found->second.size());
  }

  // A tuft of `triangles` triangles over three vertices standing 1 unit high.
  static crv::Pointer<crv::Vertices> Tuft(int32_t triangles = 1) {
    crv::Pointer<crv::Vertices> tuft(crv::NewVertices());
    tuft->setVerticesQuantity(3, false);
    tuft->setTrianglesQuantity(triangles, false);
    tuft->addPositionsSet();
    tuft->addTrianglesSet();
    tuft->addUVsSet();
    crvVec3* p = tuft->editPosition(0);
    p[0] = {-0.5f, 0.0f, 0.0f};
    p[1] = {0.5f, 0.0f, 0.0f};
    p[2] = {0.0f, 1.0f, 0.0f};
    for (int32_t i = 0; i < triangles; ++i) tuft->editTriangle(0)[i] = {0, 1, 2};
    return tuft;
  }
  static crv::GrassManager& Manager() { return *crv::GrassManager::instance(); }
  size_t Logged(const std::u16string& part) const {
    size_t n = 0;
    for (const std::u16string& line : log.Lines()) n += line.find(part) != std::u16string::npos ? 1 : 0;
    return n;
  }

  RuntimeRandom random;
};

}  // namespace test
