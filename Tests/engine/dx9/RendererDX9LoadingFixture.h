#pragma once
// A started engine whose renderer is the Direct3D 9 one on the headless framework, for the loading
// tests: files a test puts in Files() are served through the engine file system (and counted by
// name), class 34 makes the back end's effect shader with counters of its reloads and texture
// swaps, and the adapter's texture limit
// can be raised before the start. The engine log is captured. Main thread.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ShaderDX9_Ex.h"
#include "engine/dx9/TextureDX9.h"
#include "engine/dx9/VerticesDX9.h"
#include "platform/D3D9/D3D9Configuration.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "platform/D3D9/SampleFramework.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace test {

inline std::map<std::u16string, std::vector<uint8_t>>& LoadingFiles() {
  static std::map<std::u16string, std::vector<uint8_t>> files;
  return files;
}
inline std::map<std::u16string, int>& LoadingReads() {
  static std::map<std::u16string, int> reads;
  return reads;
}

inline int32_t ServeLoadingFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  const auto found = LoadingFiles().find(name);
  if (found == LoadingFiles().end() || found->second.empty()) return 0;
  if (buffer != nullptr) {
    ++LoadingReads()[name];
    *buffer = new uint8_t[found->second.size()];
    std::memcpy(*buffer, found->second.data(), found->second.size());
  }
  if (size != nullptr) *size = static_cast<int32_t>(found->second.size());
  return static_cast<int32_t>(found->second.size());
}

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The effect shader the renderer makes for an effect file (class 34, remapped to 36): the back
// end's own, counting how often it compiles its file again and which textures it is told to swap.
class FileEffect : public crv::ShaderDX9_Effect {
 public:
  void onDeviceReset() override {
    if (!effectReady() && getName() != nullptr) ++compiles;
    ShaderDX9_Effect::onDeviceReset();
  }
  void replaceTexture(crv::Texture* replacement, crv::Texture* old) override {
    replaced.push_back(old);
    replaced.push_back(replacement);
    ShaderDX9_Effect::replaceTexture(replacement, old);
  }

  int compiles = 0;
  std::vector<const crv::Texture*> replaced;  // old, new for each replacement
};

class EventLog : public crvEventHandler {
 public:
  void handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) override { codes.push_back(kind); }
  int count(int32_t code) const {
    int n = 0;
    for (int32_t c : codes) n += c == code ? 1 : 0;
    return n;
  }
  std::vector<int32_t> codes;
};

class RendererDX9Loading : public testing::Test {
 protected:
  class BackEnd : public crv::EngineBackEnd {
   public:
    std::unique_ptr<crv::Renderer> createRenderer(int32_t renderType) override {
      if (renderType != 0) return nullptr;
      return std::make_unique<crv::RendererDX9>();
    }
    void registerClasses(crv::ClassIdFactory& factory) override {
      // The back end's classes, with the counting effect shader in place of its own.
      factory.registerClass(crv::CRV_VERTICESDX9, [](int32_t) -> crv::Object* { return new crv::VerticesDX9(); });
      factory.registerClass(crv::CRV_SHADERDX9EFFECT, [](int32_t) -> crv::Object* { return new FileEffect(); });
      factory.registerClass(crv::CRV_TEXTUREDX9, [](int32_t) -> crv::Object* { return new crv::TextureDX9(); });
    }
  };

  void SetUp() override {
    m_previousSink = platform::d3d9::SetLogSink([](std::string_view) {});
    m_previousBackEnd = crv::EngineBackEnd::installed();
    m_previousBackBuffer = *platform::d3d9::GetBackBufferSurfaceDesc();
    crv::EngineBackEnd::install(&m_backEnd);
    crv::RendererDX9::setSleepFunction([](uint32_t) {});
    LoadingFiles().clear();
    LoadingReads().clear();
    LoadingFiles()[u"DATA/SHADERS/globals.fx"] = Bytes("float4 Shared : GlobalAmbient;\ntechnique T { pass P {} }\n");
  }
  void TearDown() override {
    engine.reset();
    crv::EngineBackEnd::install(m_previousBackEnd);
    crv::RendererDX9::setSleepFunction(nullptr);
    LoadingFiles().clear();
    LoadingReads().clear();
    platform::d3d9::ResetAdapterConfiguration();
    platform::d3d9::SetBackBufferSurfaceDesc(m_previousBackBuffer);
    platform::d3d9::SetLogSink(m_previousSink);
  }
  // Starts the engine; a texture limit above the adapter's default is set first.
  void Start(uint32_t maxTextureSize = 0) {
    if (maxTextureSize != 0) {
      platform::d3d9::AdapterConfiguration configuration = platform::d3d9::DefaultAdapterConfiguration();
      configuration.maxTextureSize = maxTextureSize;
      platform::d3d9::SetAdapterConfiguration(configuration);
    }
    crvEngineInitParams params;
    params.width = 800;
    params.height = 600;
    params.getFileCallback = &ServeLoadingFile;
    crv::RegisterEngineClasses();
    engine = std::make_unique<crvMain>();
    ASSERT_TRUE(engine->init(params));
    log.Clear();
  }
  crv::RendererDX9& Renderer() { return *static_cast<crv::RendererDX9*>(crvMain::pRenderer); }
  platform::d3d9::Device& Device() { return *Renderer().framework().GetD3D9Device(); }
  platform::d3d9::RecordingExecutor& Executor() {
    return static_cast<platform::d3d9::RecordingExecutor&>(Device().Executor());
  }
  crv::ClassIdFactory& Factory() { return *engine->getClassIdFactory(); }
  // The lines logged since the last Clear that contain `part`.
  size_t Logged(const std::u16string& part) const {
    size_t n = 0;
    for (const std::u16string& line : log.Lines()) n += line.find(part) != std::u16string::npos ? 1 : 0;
    return n;
  }

  EngineLogCapture log;
  EventLog events;  // made before the engine: it hears every event
  std::unique_ptr<crvMain> engine;

 private:
  BackEnd m_backEnd;
  crv::EngineBackEnd* m_previousBackEnd = nullptr;
  platform::d3d9::LogSink m_previousSink;
  platform::d3d9::SurfaceDesc m_previousBackBuffer;
};

}  // namespace test
