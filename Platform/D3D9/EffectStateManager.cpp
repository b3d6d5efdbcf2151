/*
 * Forwards each state change to the one device held by reference, with the arguments unchanged and
 * the device's Result handed back as it came. Nothing is cached, filtered or checked on the way,
 * so setting the same value twice reaches the device twice, and a failure shows only in the
 * returned Result. The methods share no state but the device reference, so the order in which the
 * device sees changes is exactly the order of the calls.
 */
#include "platform/D3D9/EffectStateManager.h"

#include "platform/D3D9/D3D9Device.h"

namespace platform::d3d9 {

Result DeviceStateManager::SetTransform(uint32_t state, const Matrix& matrix) { return m_device.SetTransform(state, matrix); }
Result DeviceStateManager::SetMaterial(const Material& material) { return m_device.SetMaterial(material); }
Result DeviceStateManager::SetLight(uint32_t index, const Light& light) { return m_device.SetLight(index, light); }
Result DeviceStateManager::LightEnable(uint32_t index, bool enable) { return m_device.LightEnable(index, enable); }
Result DeviceStateManager::SetRenderState(uint32_t state, uint32_t value) { return m_device.SetRenderState(state, value); }
Result DeviceStateManager::SetTexture(uint32_t stage, std::shared_ptr<BaseTexture> texture) {
  // The by-value parameter already owns a reference to the texture; moving it passes that one on
  // without a further copy of the shared_ptr.
  return m_device.SetTexture(stage, std::move(texture));
}
Result DeviceStateManager::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
  return m_device.SetTextureStageState(stage, type, value);
}
Result DeviceStateManager::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
  return m_device.SetSamplerState(sampler, type, value);
}
Result DeviceStateManager::SetNPatchMode(float segments) { return m_device.SetNPatchMode(segments); }
Result DeviceStateManager::SetFVF(uint32_t fvf) { return m_device.SetFVF(fvf); }
Result DeviceStateManager::SetVertexShader(std::shared_ptr<VertexShader> shader) {
  return m_device.SetVertexShader(std::move(shader));
}
Result DeviceStateManager::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count4) {
  // The pointer goes on as given, with no copy and no length check here, so the caller answers for
  // `data` holding enough floats for the count.
  return m_device.SetVertexShaderConstantF(start, data, count4);
}
Result DeviceStateManager::SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) {
  return m_device.SetVertexShaderConstantI(start, data, count4);
}
Result DeviceStateManager::SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  return m_device.SetVertexShaderConstantB(start, data, count);
}
Result DeviceStateManager::SetPixelShader(std::shared_ptr<PixelShader> shader) { return m_device.SetPixelShader(std::move(shader)); }
Result DeviceStateManager::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count4) {
  return m_device.SetPixelShaderConstantF(start, data, count4);
}
Result DeviceStateManager::SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) {
  return m_device.SetPixelShaderConstantI(start, data, count4);
}
Result DeviceStateManager::SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  return m_device.SetPixelShaderConstantB(start, data, count);
}

}  // namespace platform::d3d9
