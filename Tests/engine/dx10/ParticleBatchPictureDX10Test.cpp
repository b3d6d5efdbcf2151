// The particle batch of tests/engine/Particles/ParticleBatchPicture.h drawn by the Direct3D 10
// batch shader (the sample effect's Direct3D 10 section, the 60-byte vertices) on the OpenGL
// executor offscreen, probed as engine_tests probes the Direct3D 9 batch shader's picture of it.
// Without an OpenGL context the test is skipped, except when CI=true.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Facade/FacadeEngine.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/PS_ShaderDefines.h"
#include "engine/dx10/ParticleShaderDX10.h"
#include "engine/dx10/ParticleTexturesDX10.h"
#include "platform/D3D10/D3D10Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXMath.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "tests/engine/Particles/ParticleBatchPicture.h"
#include "tests/engine/dx10/OpenGlDX10.h"
#include "tests/engine/dx10/ResourcesDX10Fixture.h"

namespace {

namespace d3d9 = platform::d3d9;
namespace d3d10 = platform::d3d10;
namespace picture = test::batch_picture;

// Draws on a device of its own, sized to the reference picture; the base fixture's engine only
// supplies the files and services that the particle code reads.
class ParticleBatchPictureDX10 : public test::ResourcesDX10Test {
 protected:
  void SetUp() override {
    ResourcesDX10Test::SetUp();
    if (!test::OpenGlDX10::Available()) GTEST_SKIP() << "no offscreen OpenGL context on this machine";
    // The particle system reads its files through the engine the facade holds.
    crv::facade::EnginePointer() = engine.get();
    // The defines and the view projection are shared by the whole process, so they are kept before
    // the reset and before the test changes them.
    m_definesWere = crv::PS_ShaderDefines().Mask();
    m_viewProjectionWas = crv::PS_Globals().viewProjection;
    crv::ResetParticleDefinesDX10();
    Files()[picture::kShaderFile] = picture::SampleFile("shaders/particles/ps_batch.fx");
    Files()[picture::kIncludeFile] = picture::SampleFile("shaders/particles/ps_common.fxh");
    Files()[picture::kTextureFile] = picture::GreyTexture();
    drawn = std::make_unique<d3d10::Device>(
        d3d9::MakeDrawExecutor(d3d9::DrawBackEnd::OpenGl, "particle_batch_picture_dx10", picture::kSize,
                               picture::kSize),
        d3d10::ConfigurationForTen(d3d9::GetAdapterConfiguration()), picture::kSize, picture::kSize);
    // A Direct3D 10 device starts with no target bound and no viewport, so both are set here
    // before anything can be drawn.
    ASSERT_EQ(drawn->CreateRenderTargetView(drawn->SwapChainBuffer(), nullptr, target), d3d9::Result::Ok);
    ASSERT_EQ(drawn->OMSetRenderTargets(1, &target, nullptr), d3d9::Result::Ok);
    const d3d10::ViewportDesc viewport{0, 0, picture::kSize, picture::kSize, 0.0f, 1.0f};
    drawn->RSSetViewports(1, &viewport);
  }
  void TearDown() override {
    // The shared particle textures were made on this device and are released before it, as is the
    // target view.
    crv::ParticleSystemDX10::ReleaseTextures();
    target.reset();
    drawn.reset();
    crv::PS_Globals().viewProjection = m_viewProjectionWas;
    // The list is emptied first, then the two bits are added back if they were set before the
    // test.
    crv::PS_ShaderDefines().Clear();
    for (uint32_t bit : {crv::PS_ShaderDefineList::kUseFog, crv::PS_ShaderDefineList::kDirectX10}) {
      if ((m_definesWere & bit) != 0) crv::PS_ShaderDefines().Add(bit);
    }
    crv::facade::EnginePointer() = nullptr;
    ResourcesDX10Test::TearDown();
  }
  // The swap chain buffer's pixels as A8R8G8B8, rows top first (the buffer holds them red first).
  std::vector<uint32_t> Picture() {
    d3d9::DeviceCore& core = drawn->Core();
    const std::shared_ptr<d3d9::Surface> back = core.GetBackBuffer();
    if (!back) return {};
    const d3d9::Format format = back->GetDesc().format;
    std::shared_ptr<d3d9::Surface> copy;
    // The copy takes the buffer's own format, because GetRenderTargetData needs the same format
    // and size on both sides.
    if (core.CreateOffscreenPlainSurface(picture::kSize, picture::kSize, format, d3d9::Pool::SystemMemory, copy) !=
            d3d9::Result::Ok ||
        core.GetRenderTargetData(*back, *copy) != d3d9::Result::Ok) {
      return {};
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(picture::kSize) * picture::kSize);
    // Copied row by row, since a surface's pitch may be larger than its width in bytes.
    for (uint32_t y = 0; y < picture::kSize; ++y) {
      std::memcpy(pixels.data() + static_cast<size_t>(y) * picture::kSize, copy->Bytes().data() + y * copy->Pitch(),
                  picture::kSize * 4);
    }
    if (format == d3d9::Format::A8B8G8R8) {
      // Alpha and green stay, red and blue change places: 0xFF0000FF, red in this format, becomes
      // 0xFFFF0000.
      for (uint32_t& p : pixels) p = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    }
    return pixels;
  }

  std::unique_ptr<d3d10::Device> drawn;
  std::shared_ptr<d3d10::RenderTargetView> target;

 private:
  uint32_t m_definesWere = 0;
  D3DXMATRIX m_viewProjectionWas{};
};

TEST_F(ParticleBatchPictureDX10, TheSampleBatchEffectDrawsTheParticlesInTheirColoursOverTheClear) {
  crv::ParticleShaderDX10 shader(picture::kShaderFile, picture::kTextureFile);
  // Constructing the shader takes only the file names; the device is handed over here, so the
  // checks on the effect and texture come after it.
  shader.reload(drawn.get());
  ASSERT_TRUE(shader.IsEnabled());
  ASSERT_TRUE(shader.HasColourTexture());
  // Particles are appended between beginBatch and endBatch, and the count is checked once the
  // batch is closed.
  shader.beginBatch();
  for (const crv::PS_BatchQuad& quad : picture::Quads()) shader.appendParticle(crv::ToBatchParticleDX10(quad));
  shader.endBatch();
  ASSERT_EQ(shader.ParticleCount(), picture::Particles().size());
  // Opaque black, so that the probes can tell the particles from the background.
  drawn->ClearRenderTargetView(*target, {0.0f, 0.0f, 0.0f, 1.0f});
  // With the identity the particles' positions reach the clip space unchanged. It must be set
  // before the draw.
  crv::PS_Globals().viewProjection = d3d9::MatrixIdentity();
  shader.draw(*drawn);
  picture::ExpectProbes(Picture());
}

}  // namespace
