#pragma once
// What the engine's interface tests share: test::EngineOnOpenGl starts the engine with its
// Direct3D 9 back end drawing through the OpenGL executor on an offscreen context and reads its
// back buffer; test::InjectMouse reports a mouse state through the window layer, as the event
// pump does. Without an OpenGL context the tests skip, except when CI=true: a machine that cannot
// draw must not pass for one that can (FIELDRUN_REQUIRE_OPENGL, tests/Support/RequireOpenGl.h).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/FileSystemManager.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/EngineStartUpNames.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/dx9/BackEndDX9.h"
#include "engine/dx9/ClassRegistrationsDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"
#include "platform/Window/Mouse.h"
#include "tests/Support/RequireOpenGl.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/XWin/XWinServices.h"

namespace test {

// An engine file request's name in lower case, as the package stores its names (non-ASCII
// characters as '?').
inline std::string LowerFileName(const char16_t* name) {
  std::string narrow;
  for (const char16_t* c = name; *c != u'\0'; ++c) {
    narrow.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c < 0x80 ? *c : u'?'))));
  }
  return narrow;
}

// The file's bytes; empty when it cannot be read.
inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Hands the bytes to the engine as its file callback does (a new[] buffer that the engine frees,
// when it asks for one); their size, 0 for none.
inline int32_t ServeBytes(const std::vector<uint8_t>& content, uint8_t** buffer, int32_t* size) {
  if (content.empty()) return 0;
  if (buffer != nullptr) {
    *buffer = new uint8_t[content.size()];
    std::memcpy(*buffer, content.data(), content.size());
  }
  if (size != nullptr) *size = static_cast<int32_t>(content.size());
  return static_cast<int32_t>(content.size());
}

// The toolkit's services of a drawing test: a still wall clock at 10 s, a back buffer of the
// given size and the engine's GUI renderer.
struct StillGuiServices : kv::XWinServices {
  StillGuiServices(int32_t width, int32_t height) : screen{0, 0, width, height} {}
  float GetTimeSeconds(bool /*wallClock*/) override { return now; }
  kv::kvGUIRect GetScreenRect() override { return screen; }
  kv::kvGUIRenderer* GetGUIRenderer() override { return renderer; }
  float now = 10.0f;  // the toolkit's clock stands still unless a test moves it
  kv::kvGUIRect screen;
  kv::kvGUIRenderer* renderer = nullptr;
};

// The mouse at (x, y) with the left button as given, through the window layer.
inline void InjectMouse(int32_t x, int32_t y, bool left) {
  platform::MouseNotification notification;
  notification.x = x;
  notification.y = y;
  notification.left = left;
  platform::InjectMouse(notification);
}

// The RGB of a screenshot's pixel (0xRRGGBB; 0xDEAD without a picture).
inline uint32_t SurfacePixel(const std::shared_ptr<platform::d3d9::Surface>& copy, int32_t x, int32_t y) {
  if (!copy) return 0xDEAD;
  uint32_t pixel = 0;
  std::memcpy(&pixel, copy->Bytes().data() + y * copy->Pitch() + x * 4, sizeof pixel);
  return pixel & 0x00FFFFFFu;
}

// Each channel of the pixel within 24 of the colour's (0xRRGGBB).
inline bool NearColour(uint32_t pixel, uint32_t rgb) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > 24) return false;
  return true;
}

class EngineOnOpenGl {
 public:
  // Resets the engine's facade, quiets the Direct3D 9 layer's log, makes every device draw
  // through an OpenGL executor of that name and installs the Direct3D 9 back end; registers the
  // engine's names and classes; runs `beforeEngine` (what must hear the engine's events from its
  // start, as the program's GUI renderer does); then makes and starts the engine at the size with
  // the file callback, without camera handler, clearing to black. Failures are fatal to the test.
  void Start(uint32_t width, uint32_t height, GetFileCallback files, const char* executorName,
             const std::function<void()>& beforeEngine) {
    namespace d3d = platform::d3d9;
    test::ResetEngineFacade();
    m_previousSink = d3d::SetLogSink([](std::string_view) {});
    m_executorName = executorName;
    m_previousSource = d3d::SetDrawExecutorSource([name = m_executorName](const d3d::PresentParameters& present) {
      return d3d::MakeDrawExecutor(d3d::DrawBackEnd::OpenGl, name.c_str(), present.backBufferWidth,
                                   present.backBufferHeight);
    });
    m_previousBackEnd = crv::EngineBackEnd::installed();
    crv::EngineBackEnd::install(&crv::BackEndDX9());
    // The renderer's settle after its start (two seconds) waits for a display; an offscreen
    // device has none to wait for.
    crv::RendererDX9::setSleepFunction([](uint32_t) {});
    m_started = true;
    ASSERT_TRUE(crv::RegisterEngineStartUpNames());
    ASSERT_TRUE(crv::RegisterDX9Classes());
    if (beforeEngine) beforeEngine();
    corvidEngCreateMain();
    crvEngineInitParams params;
    params.width = width;
    params.height = height;
    params.getFileCallback = files;
    ASSERT_TRUE(corvidEngInit(params));
    m_renderer = dynamic_cast<crv::RendererDX9*>(crvMain::pRenderer);
    ASSERT_NE(m_renderer, nullptr);
    ASSERT_NE(dynamic_cast<d3d::gl::GlExecutor*>(&Device().Executor()), nullptr)
        << "the device does not draw through OpenGL";
    corvidEngSetNewCameraHandler(nullptr);
    corvidEngSetClearColor(0xFF000000u);
  }
  // Resets the engine's facade and puts back what Start replaced; nothing when Start never ran.
  void Stop() {
    namespace d3d = platform::d3d9;
    if (!m_started) return;
    m_started = false;
    test::ResetEngineFacade();
    d3d::SetDrawExecutorSource(m_previousSource);
    crv::EngineBackEnd::install(m_previousBackEnd);
    crv::RendererDX9::setSleepFunction(nullptr);
    d3d::SetLogSink(m_previousSink);
    m_renderer = nullptr;
  }

  bool Started() const { return m_started; }
  crv::RendererDX9* Renderer() const { return m_renderer; }
  platform::d3d9::Device& Device() const { return *static_cast<const crv::RendererDX9*>(m_renderer)->getDevice(); }

  // A copy of the back buffer in system memory after one engine frame; null (and a failure) when
  // it cannot be read or is not of the size.
  std::shared_ptr<platform::d3d9::Surface> Frame(uint32_t width, uint32_t height) {
    crvMain::pRenderer->frame();
    return BackBuffer(width, height);
  }
  // The same copy of what the last frame showed, without a frame of its own (from inside a frame
  // that another loop runs, say).
  std::shared_ptr<platform::d3d9::Surface> BackBuffer(uint32_t width, uint32_t height) {
    namespace d3d = platform::d3d9;
    const std::shared_ptr<d3d::Surface> back = Device().GetBackBuffer();
    if (!back) return nullptr;
    const d3d::SurfaceDesc desc = back->GetDesc();
    std::shared_ptr<d3d::Surface> copy;
    EXPECT_EQ(Device().CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, d3d::Pool::SystemMemory, copy),
              d3d::Result::Ok);
    if (!copy || desc.width != width || desc.height != height || d3d::Failed(Device().GetRenderTargetData(*back, *copy))) {
      ADD_FAILURE() << "the back buffer (" << desc.width << " x " << desc.height << ") could not be read";
      return nullptr;
    }
    return copy;
  }

 private:
  platform::d3d9::LogSink m_previousSink;
  platform::d3d9::DrawExecutorSource m_previousSource;
  crv::EngineBackEnd* m_previousBackEnd = nullptr;
  std::string m_executorName;
  crv::RendererDX9* m_renderer = nullptr;
  bool m_started = false;
};

}  // namespace test
