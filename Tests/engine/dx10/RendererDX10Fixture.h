#pragma once
// The Direct3D 10 renderer started through the engine main object as the program starts it, on
// the headless graphics infrastructure and adapter (their records set by the test before Start),
// drawing through the recorder unless the test installs another executor source. The two-second
// settle is skipped, the window starts in front, the activation state is fresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/dx10/BackEndDX10.h"
#include "engine/dx10/RendererDX9.h"
#include "platform/D3D10/DxgiConfiguration.h"
#include "platform/D3D9/D3D9Configuration.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/Window/MainLoop.h"
#include "platform/Window/Window.h"
#include "tests/Support/TempHome.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace test {

class RendererDX10Test : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    m_previous = crv::EngineBackEnd::installed();
    crv::EngineBackEnd::install(&crv::BackEndDX10());
    crv::RendererDX9::setSleepFunction([](uint32_t) { ++Slept(); });
    crv::RendererDX9::resetActivationState();
    Slept() = 0;
    adapter = platform::d3d9::DefaultAdapterConfiguration();
    params.width = 800;
    params.height = 600;
    params.fullScreen = 1;
    platform::ClearWindowMessages();
    platform::ResetMainWindowShowState();
  }
  void TearDown() override {
    engine.reset();
    crv::EngineBackEnd::install(m_previous);
    crv::RendererDX9::setSleepFunction(nullptr);
    crv::RendererDX9::resetActivationState();
    platform::d3d10::ResetDxgiConfiguration();
    platform::d3d9::ResetAdapterConfiguration();
    platform::ClearWindowMessages();
    platform::ResetMainWindowShowState();
    TempHomeTest::TearDown();
  }
  // The adapter and the graphics infrastructure take their records as they are when the engine
  // starts (the infrastructure's default follows the adapter's).
  bool Start() {
    platform::d3d9::SetAdapterConfiguration(adapter);
    if (dxgi) platform::d3d10::SetDxgiConfiguration(*dxgi);
    crv::RegisterEngineClasses();
    engine = std::make_unique<crvMain>();
    return engine->init(params);
  }
  crv::RendererDX9& Renderer() { return *static_cast<crv::RendererDX9*>(crvMain::pRenderer); }
  crv::DisplaySettings Settings() {
    crv::DisplaySettings settings;
    Renderer().getDisplaySettings(settings);
    return settings;
  }
  bool Logged(const std::u16string& text) const {
    return std::find(log.Lines().begin(), log.Lines().end(), text) != log.Lines().end();
  }
  static int& Slept() {
    static int count = 0;
    return count;
  }

  crvEngineInitParams params;
  platform::d3d9::AdapterConfiguration adapter;
  std::optional<platform::d3d10::DxgiConfiguration> dxgi;
  EngineLogCapture log;
  std::unique_ptr<crvMain> engine;

 private:
  crv::EngineBackEnd* m_previous = nullptr;
};

}  // namespace test
