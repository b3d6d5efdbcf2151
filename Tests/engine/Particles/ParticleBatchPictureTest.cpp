// The particle batch of tests/engine/Particles/ParticleBatchPicture.h drawn by the Direct3D 9
// batch shader on the OpenGL executor offscreen, probed; engine_dx10_tests draws the same batch
// through the Direct3D 10 one against the same probes. Without an OpenGL context the test is
// skipped, except when CI=true.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Particles/tPS_ShaderFx.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXMath.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "platform/D3D9/GL/GlContext.h"
#include "tests/engine/Particles/ParticleBatchPicture.h"
#include "tests/engine/Particles/ParticleFixture.h"

namespace {

namespace d3d = platform::d3d9;
namespace picture = test::batch_picture;

// Draws the two-particle batch on a 64 x 64 Direct3D 9 device whose draw executor is OpenGL and
// probes the pixels that come out. SetUp puts the effect, its include and the texture into the
// fixture's file map and creates the device in `drawn`. The test hands that device to a
// tPS_ShaderFx, appends the quads between Begin and End and draws them inside a scene. Picture
// then copies the back buffer into plain memory for ExpectProbes.
class ParticleBatchPictureDX9 : public test::ParticleTest {
 protected:
  void SetUp() override {
    test::ParticleTest::SetUp();
    std::string why;
    if (!d3d::gl::GlContext::CreateOffscreen(why)) {
      const char* ci = std::getenv("CI");
      // FAIL and GTEST_SKIP both return from SetUp, so the test body does not run and `drawn`
      // stays null.
      if (ci != nullptr && std::string(ci) == "true") FAIL() << "CI=true and no offscreen OpenGL context: " << why;
      GTEST_SKIP() << "no offscreen OpenGL context on this machine: " << why;
    }
    Files()[picture::kShaderFile] = picture::SampleFile("shaders/particles/ps_batch.fx");
    Files()[picture::kIncludeFile] = picture::SampleFile("shaders/particles/ps_common.fxh");
    Files()[picture::kTextureFile] = picture::GreyTexture();
    d3d::Direct3D9 direct3D(d3d::DefaultAdapterConfiguration());
    d3d::PresentParameters present;
    present.backBufferWidth = picture::kSize;
    present.backBufferHeight = picture::kSize;
    present.backBufferFormat = d3d::Format::A8R8G8B8;
    ASSERT_EQ(direct3D.CreateDevice(0, 0, present, drawn,
                                    d3d::MakeDrawExecutor(d3d::DrawBackEnd::OpenGl, "particle_batch_picture",
                                                          picture::kSize, picture::kSize)),
              d3d::Result::Ok);
  }
  void TearDown() override {
    // TearDown also runs after a skip, when there is no device yet; resetting a null pointer does
    // nothing.
    drawn.reset();
    test::ParticleTest::TearDown();
  }
  // The back buffer's pixels, rows top first.
  std::vector<uint32_t> Picture() {
    // The pixels are read through a system memory surface of the same size and format, as
    // GetRenderTargetData needs. Any failure returns an empty vector, which stops ExpectProbes at
    // its size assertion before it indexes a pixel.
    const std::shared_ptr<d3d::Surface> back = drawn->GetBackBuffer();
    std::shared_ptr<d3d::Surface> copy;
    if (!back || drawn->CreateOffscreenPlainSurface(picture::kSize, picture::kSize, d3d::Format::A8R8G8B8,
                                                    d3d::Pool::SystemMemory, copy) != d3d::Result::Ok ||
        drawn->GetRenderTargetData(*back, *copy) != d3d::Result::Ok) {
      return {};
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(picture::kSize) * picture::kSize);
    for (uint32_t y = 0; y < picture::kSize; ++y) {
      // Copied row by row, since the surface's pitch may be larger than the 64 * 4 = 256 bytes of
      // a packed row.
      std::memcpy(pixels.data() + static_cast<size_t>(y) * picture::kSize, copy->Bytes().data() + y * copy->Pitch(),
                  picture::kSize * 4);
    }
    return pixels;
  }

  std::unique_ptr<d3d::Device> drawn;
};

TEST_F(ParticleBatchPictureDX9, TheSampleBatchEffectDrawsTheParticlesInTheirColoursOverTheClear) {
  crv::tPS_ShaderFx shader(picture::kShaderFile, picture::kTextureFile);
  ASSERT_TRUE(shader.Drawing() != nullptr && shader.Drawing()->drawsOnGivenDevice())
      << "drawn on the Direct3D 9 device it is given";
  shader.RestoreDeviceObjects(drawn.get(), nullptr);
  ASSERT_FALSE(shader.IsLost());
  shader.Begin();
  for (const crv::PS_BatchQuad& quad : picture::Quads()) shader.AppendQuad(quad.data());
  shader.End();
  ASSERT_EQ(shader.QuadCount(), picture::Particles().size());
  ASSERT_EQ(drawn->BeginScene(), d3d::Result::Ok);
  // The probes expect a blend over black: the green particle at alpha 0.5 gives 200 * 1.0 * 0.5 =
  // 100 in its green channel.
  drawn->Clear(0, nullptr, d3d::ClearFlags::Target | d3d::ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
  // With the identity the particle at (-0.5, 0.25) has its centre at pixel (16, 24), where its
  // probe looks.
  shader.Draw(drawn.get(), d3d::MatrixIdentity());
  drawn->EndScene();
  picture::ExpectProbes(Picture());
}

}  // namespace
