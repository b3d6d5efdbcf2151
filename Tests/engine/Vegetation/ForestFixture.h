#pragma once
// A started engine whose file system serves the test's files (tree files listed by folder for
// "*.spt"), a headless Direct3D 9 device with an effect pool as the forest's device context, the
// Direct3D 9 back end installed (it hands the groups their drawing side on that device), and the
// process log captured. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/dx9/BackEndDX9.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Vegetation/ForestSideDX9.h"
#include "tests/engine/Renderer/EngineFilesFixture.h"

namespace test {

// A tree file of the stand-in format with the given extra entries.
inline std::string TreeText(const std::string& entries) {
  return "SpeedTree stand-in 1\nBoundingBox -1 0 -1 1 6 1\n" + entries + "End\n";
}

class ForestTest : public EngineFilesTest {
 protected:
  void SetUp() override {
    params.findFilesCallback = &ListTrees;
    EngineFilesTest::SetUp();
    crv::facade::EnginePointer() = engine.get();
    m_previousSink = platform::d3d9::SetLogSink([](std::string_view) {});
    m_previousBackEnd = crv::EngineBackEnd::installed();
    crv::EngineBackEnd::install(&crv::BackEndDX9());
    MakeDevice(0xFFFF0300u);
  }
  void TearDown() override {
    CSpeedTreeForest::SetDeviceContext({});
    crv::EngineBackEnd::install(m_previousBackEnd);
    device.reset();
    platform::d3d9::SetLogSink(m_previousSink);
    crv::facade::EnginePointer() = nullptr;
    EngineFilesTest::TearDown();
  }

  // A device of that pixel shader version becomes the forest's device context.
  void MakeDevice(uint32_t pixelShaderVersion) {
    platform::d3d9::AdapterConfiguration configuration = platform::d3d9::DefaultAdapterConfiguration();
    configuration.adapter.pixelShaderVersion = pixelShaderVersion;
    MakeDevice(configuration, std::make_unique<platform::d3d9::RecordingExecutor>());
  }
  // The same with an adapter and an executor of the test's own.
  void MakeDevice(const platform::d3d9::AdapterConfiguration& configuration,
                  std::unique_ptr<platform::d3d9::DrawExecutor> executor) {
    CSpeedTreeForest::SetDeviceContext({});
    device.reset();
    platform::d3d9::Direct3D9 d3d(configuration);
    platform::d3d9::PresentParameters present;
    present.backBufferWidth = 64;
    present.backBufferHeight = 32;
    ASSERT_EQ(d3d.CreateDevice(0, 0, present, device, std::move(executor)), platform::d3d9::Result::Ok);
    crv::EffectDevice context;
    context.device = device.get();
    context.pool = &pool;
    CSpeedTreeForest::SetDeviceContext(context);
  }

  static void Put(const std::u16string& name, const std::string& text) {
    Files()[name] = std::vector<uint8_t>(text.begin(), text.end());
  }
  // A renderer as the forest makes one, trees loaded from `folder`.
  std::unique_ptr<CSpeedTreeForest> MakeRenderer(const std::string& folder, const SpeedTreeParamsTable& types = {}) {
    auto renderer = std::make_unique<CSpeedTreeForest>();
    renderer->SetEffectPath(CSpeedTreeForest::kForestEffectPath);
    renderer->LoadWind(CSpeedTreeForest::kDefaultWind);
    renderer->LoadTrees(folder, types);
    return renderer;
  }
  bool Recorded(const std::string& part) const {
    return capture.Text().find(std::u16string(part.begin(), part.end())) != std::u16string::npos;
  }
  size_t RecordedTimes(const std::string& part) const {
    const std::u16string text = capture.Text(), wide(part.begin(), part.end());
    size_t n = 0;
    for (size_t at = text.find(wide); at != std::u16string::npos; at = text.find(wide, at + 1)) ++n;
    return n;
  }

  std::unique_ptr<platform::d3d9::Device> device;
  platform::d3d9::EffectPool pool;
  LogCapture capture;

 private:
  // Every served ".spt" file directly inside the folder (letters compared as given).
  static void ListTrees(const char16_t* path, const char16_t*, std::vector<std::u16string>& list, bool) {
    std::u16string folder(path);
    if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') folder += u'/';
    for (const auto& [name, bytes] : Files()) {
      if (name.rfind(folder, 0) != 0 || name.find_first_of(u"/\\", folder.size()) != std::u16string::npos) continue;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, u".spt") == 0) list.push_back(name);
    }
  }
  platform::d3d9::LogSink m_previousSink;
  crv::EngineBackEnd* m_previousBackEnd = nullptr;
};

}  // namespace test
