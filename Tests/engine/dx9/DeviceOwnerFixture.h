#pragma once
// A started engine whose renderer owns a headless Direct3D 9 device and a real vertex buffer
// store, so the Direct3D 9 resources (textures, cursor textures, vertices) find it through
// DeviceOwnerDX9::current(). Its loading services are the least the resources need: textures from
// creation records (initTexture) and texture files read through the engine's file access
// (loadTextureInto), counted. The device cycle runs as the renderer's does: loseDevice gives up
// every device object, resetDevice resets the device and brings them back. Files a test puts in
// Files() are served by name; the engine log is captured. Main thread.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "engine/dx9/DeviceOwnerDX9.h"
#include "engine/dx9/ResourceClassesDX9.h"
#include "engine/dx9/TextureDX9.h"
#include "engine/dx9/TextureFormatsDX9.h"
#include "engine/dx9/VertexBuffersManager.h"
#include "engine/dx9/VerticesDX9.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3DXTexture.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace test {

inline std::map<std::u16string, std::vector<uint8_t>>& DeviceOwnerFiles() {
  static std::map<std::u16string, std::vector<uint8_t>> files;
  return files;
}

// The engine's file callback over DeviceOwnerFiles(): a file a test put there, by exact name.
inline int32_t ServeDeviceOwnerFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  const auto found = DeviceOwnerFiles().find(name);
  if (found == DeviceOwnerFiles().end() || found->second.empty()) return 0;
  const std::vector<uint8_t>& bytes = found->second;
  if (buffer != nullptr) {
    *buffer = new uint8_t[bytes.size()];
    std::memcpy(*buffer, bytes.data(), bytes.size());
  }
  if (size != nullptr) *size = static_cast<int32_t>(bytes.size());
  return static_cast<int32_t>(bytes.size());
}

class DeviceOwnerRenderer : public crv::HeadlessRenderer, public crv::DeviceOwnerDX9 {
 public:
  DeviceOwnerRenderer() {
    platform::d3d9::Direct3D9 d3d(platform::d3d9::DefaultAdapterConfiguration());
    m_parameters.backBufferWidth = 64;
    m_parameters.backBufferHeight = 32;
    d3d.CreateDevice(0, 0, m_parameters, m_device);
    m_manager = crv::makeVertexBuffersManager();
  }
  ~DeviceOwnerRenderer() override {
    // Resources that outlive the renderer must not reach its store.
    m_manager->releaseAll();
  }

  platform::d3d9::Device* getDevice() const override { return m_device.get(); }
  crv::VertexBuffersManager* getVertexBuffersManager() override { return m_manager.get(); }
  std::shared_ptr<platform::d3d9::VertexBuffer> createVertexBuffer(uint32_t length) override {
    std::shared_ptr<platform::d3d9::VertexBuffer> buffer;
    if (m_device != nullptr) {
      m_device->CreateVertexBuffer(length, platform::d3d9::Usage::WriteOnly, 0, platform::d3d9::Pool::Managed, buffer);
    }
    return buffer;
  }
  bool initTexture(crv::TextureDX9& texture, const crv::rSpecCreated& spec) override {
    ++initTextureCalls;
    std::shared_ptr<platform::d3d9::Texture> made;
    if (m_device == nullptr ||
        m_device->CreateTexture(spec.width, spec.height, spec.mipLevels, spec.usage, crv::convertToDX_FORMAT(spec.format),
                                crv::convertToDX_POOL(spec.pool), made) != platform::d3d9::Result::Ok) {
      return false;
    }
    texture.setD3DTexture(std::move(made), &spec);
    return true;
  }
  bool loadTextureInto(crv::Texture* texture, const char16_t* name, int32_t type, int32_t /*usage*/) override {
    ++loadTextureIntoCalls;
    auto* target = dynamic_cast<crv::TextureDX9*>(texture);
    const auto found = name != nullptr ? DeviceOwnerFiles().find(name) : DeviceOwnerFiles().end();
    if (target == nullptr || m_device == nullptr || found == DeviceOwnerFiles().end()) return false;
    std::shared_ptr<platform::d3d9::Texture> made;
    if (platform::d3d9::CreateTextureFromFileInMemory(*m_device, std::span<const uint8_t>(found->second), made) !=
        platform::d3d9::Result::Ok) {
      return false;
    }
    target->setD3DTexture(std::move(made));
    target->setTextureType(type);
    target->setName(name);
    return true;
  }
  void remapClassIds(crv::ClassIdFactory& factory) override {
    factory.remapClass(crv::CRV_VERTICES, crv::CRV_VERTICESDX9);
    factory.remapClass(crv::CRV_TEXTURE, crv::CRV_TEXTUREDX9);
    crv::registerResourceClassesDX9(factory);
  }

  // ---- The device cycle over the pools, as the Direct3D 9 renderer runs it.
  void loseDevice() {
    for (crv::Texture* texture : textureContainer().pool().elements()) static_cast<crv::TextureDX9*>(texture)->unload();
    for (crv::Vertices* vertices : verticesContainer().pool().elements()) {
      static_cast<crv::VerticesDX9*>(vertices)->onLostDevice();
    }
    m_manager->onLostDevice();
    m_device->LoseDevice();
  }
  // False when the device refuses the reset (a default-pool object survived the loss).
  bool resetDevice() {
    m_device->RegainDevice();
    if (m_device->Reset(m_parameters) != platform::d3d9::Result::Ok) return false;
    for (crv::Texture* texture : textureContainer().pool().elements()) static_cast<crv::TextureDX9*>(texture)->load();
    for (crv::Vertices* vertices : verticesContainer().pool().elements()) {
      static_cast<crv::VerticesDX9*>(vertices)->onResetDevice();
    }
    return true;
  }

  int32_t initTextureCalls = 0;
  int32_t loadTextureIntoCalls = 0;

 private:
  platform::d3d9::PresentParameters m_parameters;
  std::unique_ptr<platform::d3d9::Device> m_device;
  std::unique_ptr<crv::VertexBuffersManager> m_manager;
};

class DeviceOwnerTest : public testing::Test {
 protected:
  class BackEnd : public crv::EngineBackEnd {
   public:
    std::unique_ptr<crv::Renderer> createRenderer(int32_t renderType) override {
      if (renderType != 0) return nullptr;
      return std::make_unique<DeviceOwnerRenderer>();
    }
  };

  void SetUp() override {
    m_previousSink = platform::d3d9::SetLogSink([](std::string_view) {});
    m_previousBackEnd = crv::EngineBackEnd::installed();
    crv::EngineBackEnd::install(&m_backEnd);
    DeviceOwnerFiles().clear();
    crvEngineInitParams params;
    params.width = 800;
    params.height = 600;
    params.getFileCallback = &ServeDeviceOwnerFile;
    crv::RegisterEngineClasses();
    engine = std::make_unique<crvMain>();
    ASSERT_TRUE(engine->init(params));
    renderer = dynamic_cast<DeviceOwnerRenderer*>(crvMain::pRenderer);
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->getDevice(), nullptr);
    manager = renderer->getVertexBuffersManager();
    log.Clear();
  }
  void TearDown() override {
    engine.reset();
    crv::EngineBackEnd::install(m_previousBackEnd);
    DeviceOwnerFiles().clear();
    platform::d3d9::SetLogSink(m_previousSink);
  }

  platform::d3d9::Device& device() { return *renderer->getDevice(); }
  crv::ClassIdFactory& factory() { return *engine->getClassIdFactory(); }
  // The lines logged since the last Clear that contain `part`.
  size_t Logged(const std::u16string& part) const {
    size_t n = 0;
    for (const std::u16string& line : log.Lines()) n += line.find(part) != std::u16string::npos ? 1 : 0;
    return n;
  }

  EngineLogCapture log;
  std::unique_ptr<crvMain> engine;
  DeviceOwnerRenderer* renderer = nullptr;
  crv::VertexBuffersManager* manager = nullptr;

 private:
  BackEnd m_backEnd;
  crv::EngineBackEnd* m_previousBackEnd = nullptr;
  platform::d3d9::LogSink m_previousSink;
};

}  // namespace test
