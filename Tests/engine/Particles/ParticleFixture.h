#pragma once
// A started engine whose file system serves the test's files, a headless Direct3D 9 device on a
// recording executor, a counting cosmetic random source, and the particle system's process-wide
// state put back after every test. MakeRoot makes the root on the test's device. Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/PS_Log.h"
#include "engine/Particles/PS_ShaderDefines.h"
#include "engine/Particles/tPS_Shaders.h"
#include "engine/Particles/tPS_main.h"
#include "engine/dx9/ParticleBatchDrawingDX9.h"
#include "engine/dx9/ParticleSpriteDrawingDX9.h"
#include "engine/dx9/ParticleTexturesDX9.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "tests/engine/Renderer/EngineFilesFixture.h"

namespace test {

// Hands out start, start + 1, ... (wrapping at 32768); a seed restarts at the seed.
class CountingParticleRandom final : public crv::CosmeticRandomSource {
 public:
  int32_t Draw() override { return static_cast<int32_t>(m_next++ % (kMax + 1)); }
  void Seed(uint32_t seed) override { m_next = seed; }

 private:
  uint32_t m_next = 0;
};

// The texts the particle sinks received, by sink.
struct ParticleSinkTexts {
  std::vector<std::string> errors;
  std::vector<std::string> infos;
};
inline ParticleSinkTexts& SinkTexts() {
  static ParticleSinkTexts texts;
  return texts;
}

class ParticleTest : public EngineFilesTest {
 protected:
  void SetUp() override {
    EngineFilesTest::SetUp();
    // The wind, fog and scales are process-wide, and a test elsewhere whose engine frames step a
    // started particle system (ParticlesOnDX9) leaves the wind mid-gust: every particle test
    // starts from the start values.
    crv::PS_ResetGlobals();
    // The batches draw on the test's device, as the Direct3D 9 back end draws them.
    backEnd.particleDrawing = [](const std::u16string& shaderFile, const std::u16string& textureFile) {
      return std::make_unique<crv::ParticleBatchDrawingDX9>(shaderFile, textureFile);
    };
    // So do the sprite particles, with the Direct3D 9 texture cache.
    backEnd.spriteDrawing = [] { return std::make_unique<crv::ParticleSpriteDrawingDX9>(); };
    backEnd.releaseTextures = [] { crv::ParticleSystemDX9::ReleaseTextures(); };
    // The particle files are read through the facade, as the program reads them.
    crv::facade::EnginePointer() = engine.get();
    m_previousSink = platform::d3d9::SetLogSink([](std::string_view) {});
    crv::CosmeticRandomSource::Install(&random);
    SinkTexts() = {};
    platform::d3d9::Direct3D9 d3d(platform::d3d9::DefaultAdapterConfiguration());
    auto executor = std::make_unique<platform::d3d9::RecordingExecutor>();
    recorder = executor.get();
    platform::d3d9::PresentParameters p;
    p.backBufferWidth = 64;
    p.backBufferHeight = 32;
    ASSERT_EQ(d3d.CreateDevice(0, 0, p, device, std::move(executor)), platform::d3d9::Result::Ok);
  }
  void TearDown() override {
    root.reset();
    crv::PS_ClearShaderQueue();
    crv::ParticleSystemDX9::ReleaseTextures();
    crv::PS_ShaderDefines().Clear();
    crv::PS_ResetGlobals();
    crv::PS_ResetLog();
    crv::CosmeticRandomSource::Install(nullptr);
    device.reset();
    platform::d3d9::SetLogSink(m_previousSink);
    crv::facade::EnginePointer() = nullptr;
    EngineFilesTest::TearDown();
  }

  void MakeRoot(uint32_t options = 0) {
    root = std::make_unique<crv::tPS_main>(device.get(), nullptr, options);
  }
  static void PutFile(const std::u16string& name, std::string_view text) {
    Files()[name] = std::vector<uint8_t>(text.begin(), text.end());
  }
  static void CatchSinks() {
    crv::PS_SetErrorCallback([](const char* text) { SinkTexts().errors.emplace_back(text); });
    crv::PS_SetLogCallback([](const char* text) { SinkTexts().infos.emplace_back(text); });
  }
  // The Direct3D 9 side of a shader the fixture's back end made.
  static const crv::ParticleBatchDrawingDX9& Side(const crv::tPS_ShaderFx& shader) {
    return *static_cast<const crv::ParticleBatchDrawingDX9*>(shader.Drawing());
  }
  // The root's Direct3D 9 sprite, null while it has none.
  platform::d3d9::Sprite* RootSprite() const {
    const auto* side = static_cast<const crv::ParticleSpriteDrawingDX9*>(root->SpriteDrawing());
    return side != nullptr ? side->sprite() : nullptr;
  }
  size_t Draws() const { return recorder->CountOf(platform::d3d9::RecordingExecutor::Record::Kind::Draw); }

  CountingParticleRandom random;
  std::unique_ptr<platform::d3d9::Device> device;
  platform::d3d9::RecordingExecutor* recorder = nullptr;
  std::unique_ptr<crv::tPS_main> root;

 private:
  platform::d3d9::LogSink m_previousSink;
};

}  // namespace test
