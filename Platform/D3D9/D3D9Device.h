#pragma once
// The headless Direct3D 9 device: the Direct3D 9 shape on the device core (DeviceCore.h), which
// keeps resources and state and hands every Clear, draw and Present to its DrawExecutor. The shape
// adds queries, material, lights, the gamma ramp, the cursor, eviction, and loss and reset.
// Loss: LoseDevice (tests, or a lost display) makes the device lost; its default-pool resources
// lose their contents. TestCooperativeLevel answers DeviceLost until RegainDevice, then
// DeviceNotReset; Reset is refused while default-pool resources made by the caller are alive, and
// succeeds afterwards with every state at its default. Draws while lost do nothing; Present
// answers DeviceLost.
// Rules: one thread at a time; a device made with CreateFlags::Multithreaded holds its own
// recursive lock in every call.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/D3D9/DeviceCore.h"

namespace platform::d3d9 {

struct Material {
  std::array<float, 4> diffuse{}, ambient{}, specular{}, emissive{};
  float power = 0.0f;
};

struct Light {
  uint32_t type = 1;
  std::array<float, 4> diffuse{}, specular{}, ambient{};
  std::array<float, 3> position{}, direction{};
  float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0, theta = 0, phi = 0;
};

struct CursorState {
  uint32_t hotSpotX = 0;
  uint32_t hotSpotY = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;  // A8R8G8B8, rows top first
  int32_t x = 0;
  int32_t y = 0;
  bool visible = false;
};

class Device final : public DeviceCore {
 public:
  // Made by Direct3D9::CreateDevice.
  Device(const AdapterConfiguration& configuration, const PresentParameters& parameters, uint32_t createFlags,
         std::unique_ptr<DrawExecutor> executor);
  ~Device() override;

  Result CreateQuery(QueryType type, std::shared_ptr<Query>* query);
  Result SetMaterial(const Material& material);
  const Material& GetMaterial() const { return m_material; }
  Result SetLight(uint32_t index, const Light& light);
  Result LightEnable(uint32_t index, bool enable);
  bool IsLightEnabled(uint32_t index) const;
  Result SetNPatchMode(float segments);
  Result IssueQuery(Query& query, uint32_t flags);

  // Gamma, cursor, memory.
  void SetGammaRamp(const GammaRamp& ramp);
  GammaRamp GetGammaRamp() const;
  // The cursor image: an A8R8G8B8 surface of at most 64 by 64 pixels.
  Result SetCursorProperties(uint32_t hotSpotX, uint32_t hotSpotY, const Surface& image);
  void SetCursorPosition(int32_t x, int32_t y);
  // Returns whether the cursor was visible.
  bool ShowCursor(bool show);
  const CursorState& GetCursorState() const { return m_cursor; }
  Result EvictManagedResources();
  uint32_t EvictionCount() const { return m_evictions; }
  uint64_t GetAvailableTextureMem() const;

  // Loss and reset.
  Result TestCooperativeLevel() const;
  Result Reset(const PresentParameters& parameters);
  void LoseDevice();
  void RegainDevice();
  // The next `count` resets fail with DeviceLost (the device stays lost, not reset).
  void FailNextResets(uint32_t count) { m_failingResets = count; }

 private:
  enum class Cooperation : uint8_t { Operational, Lost, NotReset };
  bool Operational() const override { return m_cooperation == Cooperation::Operational; }
  void Adopt(const std::shared_ptr<Resource>& resource) override;
  void ResetShapeStates();

  Cooperation m_cooperation = Cooperation::Operational;
  uint32_t m_failingResets = 0;
  uint32_t m_evictions = 0;
  std::vector<std::weak_ptr<Resource>> m_defaultPool;  // the caller's default-pool resources
  Material m_material;
  std::map<uint32_t, Light> m_lights;
  std::map<uint32_t, bool> m_lightsEnabled;
  float m_nPatchSegments = 0.0f;
  GammaRamp m_gamma;
  CursorState m_cursor;
};

}  // namespace platform::d3d9
