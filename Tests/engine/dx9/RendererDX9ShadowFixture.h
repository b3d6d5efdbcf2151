#pragma once
// A started engine on the Direct3D 9 renderer over a headless adapter that each test shapes
// before the start (render-target and vertex-texture formats, sizes), for the passes that draw
// into textures: shadow maps, water passes, the sun occlusion and the up-snapshot. Files a test
// puts in test::DeviceOwnerFiles() are served by name; the up-snapshot and screenshots go to the
// temporary home; the engine log and every engine event are captured. Main thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ResourceClassesDX9.h"
#include "engine/dx9/TextureDX9.h"
#include "platform/D3D9/D3D9Configuration.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/D3D9/SampleFramework.h"
#include "engine/dx9/BackEndDX9.h"
#include "tests/Support/TempHome.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Core/PassEvents.h"
#include "tests/engine/dx9/DeviceOwnerFixture.h"

namespace test {

class RendererDX9Passes : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    m_previous = crv::EngineBackEnd::installed();
    m_previousBackBuffer = *platform::d3d9::GetBackBufferSurfaceDesc();
    crv::EngineBackEnd::install(&backEnd);
    crv::RendererDX9::setSleepFunction([](uint32_t) {});
    configuration = platform::d3d9::DefaultAdapterConfiguration();
    params.width = 1024;
    params.height = 768;
    params.getFileCallback = &ServeDeviceOwnerFile;
  }
  void TearDown() override {
    engine.reset();
    DeviceOwnerFiles().clear();
    crv::EngineBackEnd::install(m_previous);
    crv::RendererDX9::setSleepFunction(nullptr);
    platform::d3d9::ResetAdapterConfiguration();
    platform::d3d9::SetBackBufferSurfaceDesc(m_previousBackBuffer);
    TempHomeTest::TearDown();
  }
  // The adapter takes `configuration` as it is when the engine starts.
  bool Start() {
    platform::d3d9::SetAdapterConfiguration(configuration);
    crv::RegisterEngineClasses();
    engine = std::make_unique<crvMain>();
    if (!engine->init(params)) return false;
    Renderer().setScreenshotFolder(Home());
    return true;
  }
  crv::RendererDX9& Renderer() { return *static_cast<crv::RendererDX9*>(crvMain::pRenderer); }
  platform::d3d9::Device& Device() { return *Renderer().framework().GetD3D9Device(); }
  crv::TextureDX9* Target(crv::Renderer::TextureSlot slot) {
    return dynamic_cast<crv::TextureDX9*>(Renderer().rendererTexture(slot));
  }
  // The side of a slot's texture by its creation record (0 without one).
  uint32_t Width(crv::Renderer::TextureSlot slot) {
    const crv::TextureDX9* texture = Target(slot);
    return texture != nullptr && texture->spec() != nullptr ? texture->spec()->width : 0;
  }
  uint32_t Height(crv::Renderer::TextureSlot slot) {
    const crv::TextureDX9* texture = Target(slot);
    return texture != nullptr && texture->spec() != nullptr ? texture->spec()->height : 0;
  }
  bool Logged(const std::u16string& text) const {
    return std::find(log.Lines().begin(), log.Lines().end(), text) != log.Lines().end();
  }

  // The program's own Direct3D 9 back end.
  crv::EngineBackEnd& backEnd = crv::BackEndDX9();
  crvEngineInitParams params;
  platform::d3d9::AdapterConfiguration configuration;
  EngineLogCapture log;
  PassEvents events;  // made before the engine: it hears every event
  std::unique_ptr<crvMain> engine;

 private:
  crv::EngineBackEnd* m_previous = nullptr;
  platform::d3d9::SurfaceDesc m_previousBackBuffer;
};

}  // namespace test
