/*
 * Defines the interface through which state changes are sent, one virtual method for each kind of
 * device state, and an implementation that forwards to a device. Code that applies states can hold
 * an EffectStateManager reference and need not know whether calls are forwarded, recorded or
 * filtered. Each method reports through a Result, and shaders and textures are passed as
 * shared_ptr so that an implementation may keep them past the call.
 */
#pragma once
// Where an effect's passes send their state changes. The renderer installs its own (a cache that
// drops changes the device already has); without one, the effect uses DeviceStateManager, which
// passes every call to the device.
// Rules: the device's thread.
#include <cstdint>
#include <memory>

#include "platform/D3D9/D3D9Types.h"
#include "platform/D3D9/D3DXMathRecords.h"

namespace platform::d3d9 {

using Matrix = ::D3DXMATRIX;

// Forward declarations are enough here because these types appear only behind references and
// shared_ptr; the .cpp includes the device header, which it needs to call the methods.
class BaseTexture;
class Device;
struct Light;
struct Material;
struct PixelShader;
struct VertexShader;

class EffectStateManager {
 public:
  // Virtual so that an implementation deleted through a base pointer runs its own destructor.
  virtual ~EffectStateManager() = default;
  virtual Result SetTransform(uint32_t state, const Matrix& matrix) = 0;
  virtual Result SetMaterial(const Material& material) = 0;
  virtual Result SetLight(uint32_t index, const Light& light) = 0;
  virtual Result LightEnable(uint32_t index, bool enable) = 0;
  // Values are raw 32 bits. By Direct3D 9 convention a float-valued state such as fog start
  // travels as its bit pattern, so 1.0 is passed as 0x3F800000 and not as 1.
  virtual Result SetRenderState(uint32_t state, uint32_t value) = 0;
  virtual Result SetTexture(uint32_t stage, std::shared_ptr<BaseTexture> texture) = 0;
  virtual Result SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) = 0;
  virtual Result SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) = 0;
  virtual Result SetNPatchMode(float segments) = 0;
  virtual Result SetFVF(uint32_t fvf) = 0;
  virtual Result SetVertexShader(std::shared_ptr<VertexShader> shader) = 0;
  // In Direct3D 9 float and integer constants are set in registers of four components, so a
  // `count4` of 2 covers eight values; the boolean variants take a plain `count`, one int32_t for
  // each register.
  virtual Result SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count4) = 0;
  virtual Result SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) = 0;
  virtual Result SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) = 0;
  virtual Result SetPixelShader(std::shared_ptr<PixelShader> shader) = 0;
  virtual Result SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count4) = 0;
  virtual Result SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) = 0;
  virtual Result SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) = 0;
};

// Every call straight to the device.
class DeviceStateManager final : public EffectStateManager {
 public:
  // Keeps a reference and takes no ownership: the device must outlive this object.
  explicit DeviceStateManager(Device& device) : m_device(device) {}
  Result SetTransform(uint32_t state, const Matrix& matrix) override;
  Result SetMaterial(const Material& material) override;
  Result SetLight(uint32_t index, const Light& light) override;
  Result LightEnable(uint32_t index, bool enable) override;
  Result SetRenderState(uint32_t state, uint32_t value) override;
  Result SetTexture(uint32_t stage, std::shared_ptr<BaseTexture> texture) override;
  Result SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
  Result SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override;
  Result SetNPatchMode(float segments) override;
  Result SetFVF(uint32_t fvf) override;
  Result SetVertexShader(std::shared_ptr<VertexShader> shader) override;
  Result SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count4) override;
  Result SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) override;
  Result SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) override;
  Result SetPixelShader(std::shared_ptr<PixelShader> shader) override;
  Result SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count4) override;
  Result SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) override;
  Result SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) override;

 private:
  // Being a reference, it is bound once at construction and cannot be pointed at another device,
  // which also rules out copy assignment.
  Device& m_device;
};

}  // namespace platform::d3d9
