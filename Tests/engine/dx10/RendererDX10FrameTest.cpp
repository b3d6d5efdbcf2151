// The Direct3D 10 renderer's frames: started as the program starts it, on the OpenGL executor
// offscreen from the sample's folder, a frame clears to (88, 145, 240) and the swap chain presents
// it; the frame with the present flag draws no scene passes and presents with sync interval 0;
// the draw calls apply every pass.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Facade/corvidEng.h"
#include "platform/D3D10/D3D10Effect.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "tests/engine/Core/PassEvents.h"
#include "tests/engine/dx10/RendererDX10Fixture.h"

namespace {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

// Only the exact text "true" counts: an unset variable, or a value such as "1", gives false.
bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

class RendererDX10Frame : public test::RendererDX10Test {
 protected:
  void SetUp() override {
    RendererDX10Test::SetUp();
    // Runs after the base SetUp, so each test here starts its frames from a fresh timer.
    test::StartFreshEngineTimer();
  }
  void TearDown() override {
    // The engine is destroyed first, while the executor source and the folder it ran with are
    // still in place. The base TearDown then resets the configurations underneath.
    engine.reset();
    if (m_sourceSet) d3d::SetDrawExecutorSource(m_previousSource);
    if (!m_folder.empty()) {
      // The error code overload keeps a failing change of folder from throwing during the
      // clean-up.
      std::error_code error;
      std::filesystem::current_path(m_folder, error);
    }
    RendererDX10Test::TearDown();
  }
  // The program's executor choice: OpenGL offscreen, from the sample's folder.
  void OnOpenGl() {
    // Saved before the change, so that TearDown can return even if a later step here fails; an
    // empty path means there is nothing to undo.
    m_folder = std::filesystem::current_path();
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(FIELDRUN_SAMPLE_DATA).parent_path(), error);
    ASSERT_FALSE(error) << error.message();
    m_previousSource = d3d::SetDrawExecutorSource([](const d3d::PresentParameters& present) {
      return d3d::MakeDrawExecutor(d3d::DrawBackEnd::OpenGl, "renderer_dx10_test", present.backBufferWidth,
                                   present.backBufferHeight);
    });
    m_sourceSet = true;
  }
  // The presented picture's pixel at (x, y), A8R8G8B8.
  uint32_t PresentedPixel(uint32_t x, uint32_t y) {
    d3d10::Device* device = Renderer().device();
    std::shared_ptr<d3d::Surface> shown;
    const uint32_t width = static_cast<uint32_t>(Settings().width);
    const uint32_t height = static_cast<uint32_t>(Settings().height);
    EXPECT_EQ(device->Core().CreateOffscreenPlainSurface(width, height, d3d::Format::A8R8G8B8,
                                                         d3d::Pool::SystemMemory, shown),
              d3d::Result::Ok);
    // A function that returns a value cannot use the ASSERT macros, so a missing surface is
    // recorded above and ends here with 0, which cannot match an opaque colour.
    if (!shown) return 0;
    EXPECT_EQ(device->Core().GetFrontBufferData(*shown), d3d::Result::Ok);
    uint32_t pixel = 0;
    // Rows are stepped by the pitch, which may exceed width * 4. With a pitch of 2560, pixel (320,
    // 240) lies at 240 * 2560 + 320 * 4 = 615680.
    std::memcpy(&pixel, shown->Bytes().data() + y * shown->Pitch() + x * 4, 4);
    return pixel;
  }

 private:
  std::filesystem::path m_folder;
  d3d::DrawExecutorSource m_previousSource;
  bool m_sourceSet = false;
};

TEST_F(RendererDX10Frame, AFrameOnOpenGlPresentsTheClearColour) {
  std::string why;
  if (!d3d::gl::GlContext::CreateOffscreen(why)) {
    // On a CI machine a missing context is a failure and not a skip, so this check cannot drop out
    // unnoticed there.
    if (InCi()) FAIL() << "CI=true and no offscreen OpenGL context: " << why;
    GTEST_SKIP() << "no offscreen OpenGL context on this machine: " << why;
  }
  OnOpenGl();
  params.fullScreen = 0;
  params.width = 640;
  params.height = 480;
  ASSERT_TRUE(Start());
  ASSERT_NE(Renderer().device(), nullptr);
  // Proves that the device really draws through OpenGL, so that the pixels below are this
  // executor's work.
  ASSERT_NE(dynamic_cast<d3d::gl::GlExecutor*>(&Renderer().device()->Core().Executor()), nullptr);
  const uint64_t before = Renderer().framework().GetDXGISwapChain()->PresentCount();
  for (int i = 0; i < 3; ++i) Renderer().frame();
  EXPECT_EQ(Renderer().framework().GetDXGISwapChain()->PresentCount(), before + 3);
  for (const auto& [x, y] : {std::pair<uint32_t, uint32_t>{0, 0}, {320, 240}, {639, 479}}) {
    // The clear colour with full alpha: 88 is 0x58, 145 is 0x91 and 240 is 0xF0. Two opposite
    // corners and the centre show that the whole picture was cleared.
    EXPECT_EQ(PresentedPixel(x, y), 0xFF5891F0u) << std::hex << PresentedPixel(x, y) << " at " << std::dec << x << ","
                                                 << y;
  }
}

TEST_F(RendererDX10Frame, TheClearColoursAlphaIsAlwaysOne) {
  ASSERT_TRUE(Start());
  // The alpha byte 0x20 is dropped in favour of 1, while 0x10, 0x20 and 0x30 become 16, 32 and 48
  // over 255.
  Renderer().setClearColor(0x20102030u);
  Renderer().frame();
  EXPECT_EQ(Renderer().clearColourFloats(), (std::array<float, 4>{16 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1.0f}));
}

TEST_F(RendererDX10Frame, TheInterfaceOnlyFrameDrawsNoScenePassesAndPresentsItself) {
  ASSERT_TRUE(Start());
  d3d10::SwapChain& chain = *Renderer().framework().GetDXGISwapChain();
  const uint64_t before = chain.PresentCount();
  // The scene's passes (the shadow maps', the water's, the scene's own) say when they are done.
  test::PassEvents heard;
  EXPECT_EQ(Renderer().renderFrameNow(0, 0), 1);
  EXPECT_EQ(chain.PresentCount(), before + 1);
  EXPECT_EQ(heard.count(crv::EngineEvent::kScenePassesDone), 0) << "an interface-only frame drew scene passes";
  // The ordinary frame is the counter-check: it proves that the listener does hear the event, so
  // the zero before it means that no scene pass ran.
  Renderer().frame();
  EXPECT_EQ(heard.count(crv::EngineEvent::kScenePassesDone), 1);
}

}  // namespace
