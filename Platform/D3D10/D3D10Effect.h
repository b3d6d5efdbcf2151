#pragma once
// "fx_4_0" effects of the project's own files on the Direct3D 10 device: variables (also in
// cbuffers), state objects declared with their blocks, techniques ("technique10") and passes whose
// statements set shaders (SetVertexShader(CompileShader(vs_4_0, VS()))) and state objects. The
// preprocessor (includes, macros and their caps) and the declaration reader are the Direct3D 9
// layer's; the passes' shaders go to the executor's compiler. An effect made in a pool shares the
// pool's `shared` variables: a value set through either is the other's.
// Lookups by index, name or semantic never fail: they answer a view whose IsValid says whether it
// names anything (and, for typed views, whether the variable is of that kind).
// Rules: the device's thread.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D10/D3D10Device.h"
#include "platform/D3D9/EffectPreprocessor.h"
#include "platform/D3D9/EffectReader.h"

namespace platform::d3d10 {

using d3d9::EffectIncludeHandler;
using d3d9::EffectMacro;

class Effect;
struct EffectVariableData;

class EffectScalarVariable;
class EffectVectorVariable;
class EffectMatrixVariable;
class EffectShaderResourceVariable;

class EffectVariable {
 public:
  EffectVariable() = default;
  explicit EffectVariable(std::shared_ptr<EffectVariableData> data) : m_data(std::move(data)) {}
  bool IsValid() const { return m_data != nullptr; }
  std::string Name() const;
  std::string Semantic() const;
  EffectScalarVariable AsScalar() const;
  EffectVectorVariable AsVector() const;
  EffectMatrixVariable AsMatrix() const;
  EffectShaderResourceVariable AsShaderResource() const;

 protected:
  std::shared_ptr<EffectVariableData> m_data;
};

// Numbers: floats written and read as the variable's components (an int or bool as its value).
class EffectScalarVariable : public EffectVariable {
 public:
  using EffectVariable::EffectVariable;
  bool IsValid() const;
  Result SetFloat(float value);
  Result GetFloat(float& value) const;
  Result SetInt(int32_t value) { return SetFloat(static_cast<float>(value)); }
  Result SetBool(bool value) { return SetFloat(value ? 1.0f : 0.0f); }
};
class EffectVectorVariable : public EffectVariable {
 public:
  using EffectVariable::EffectVariable;
  bool IsValid() const;
  Result SetFloatVector(const std::array<float, 4>& value);
  Result GetFloatVector(std::array<float, 4>& value) const;
  // Elements `offset` .. offset + count - 1 of an array variable (the ones past its end are left out).
  Result SetFloatVectorArray(const std::array<float, 4>* values, uint32_t offset, uint32_t count);
};
class EffectMatrixVariable : public EffectVariable {
 public:
  using EffectVariable::EffectVariable;
  bool IsValid() const;
  // Rows one after the other.
  Result SetMatrix(const std::array<float, 16>& value);
  Result GetMatrix(std::array<float, 16>& value) const;
  // Elements `offset` .. offset + count - 1 of an array variable (the ones past its end are left out).
  Result SetMatrixArray(const std::array<float, 16>* values, uint32_t offset, uint32_t count);
};
class EffectShaderResourceVariable : public EffectVariable {
 public:
  using EffectVariable::EffectVariable;
  bool IsValid() const;
  Result SetResource(std::shared_ptr<ShaderResourceView> view);
  std::shared_ptr<ShaderResourceView> GetResource() const;
};

struct PassDesc {
  std::string name;
  InputSignature inputSignature;  // the vertex shader's inputs, registers in order
};

struct EffectPassData;
class EffectPass {
 public:
  EffectPass() = default;
  EffectPass(Effect* effect, const EffectPassData* data) : m_effect(effect), m_data(data) {}
  bool IsValid() const { return m_data != nullptr; }
  Result GetDesc(PassDesc& desc) const;
  // The pass's shaders, state objects, shader resources and constants on the device.
  Result Apply(uint32_t flags);

 private:
  Effect* m_effect = nullptr;
  const EffectPassData* m_data = nullptr;
};

struct EffectTechniqueData;
class EffectTechnique {
 public:
  EffectTechnique() = default;
  EffectTechnique(Effect* effect, const EffectTechniqueData* data) : m_effect(effect), m_data(data) {}
  bool IsValid() const { return m_data != nullptr; }
  std::string Name() const;
  uint32_t PassCount() const;
  EffectPass GetPassByIndex(uint32_t index) const;
  EffectPass GetPassByName(const std::string& name) const;

 private:
  Effect* m_effect = nullptr;
  const EffectTechniqueData* m_data = nullptr;
};

class Effect {
 public:
  struct Parts;
  Effect(Device& device, std::unique_ptr<Parts> parts);
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;
  ~Effect();

  uint32_t VariableCount() const;
  EffectVariable GetVariableByIndex(uint32_t index) const;
  EffectVariable GetVariableByName(const std::string& name) const;
  // Semantics compare without regard to case.
  EffectVariable GetVariableBySemantic(const std::string& semantic) const;
  uint32_t TechniqueCount() const;
  EffectTechnique GetTechniqueByIndex(uint32_t index);
  EffectTechnique GetTechniqueByName(const std::string& name);

  Device& GetDevice() { return m_device; }
  const Parts& Inside() const { return *m_parts; }

 private:
  Device& m_device;
  std::unique_ptr<Parts> m_parts;
};

// The variables that a pool's effects share, kept in an effect of their own.
class EffectPool {
 public:
  explicit EffectPool(std::shared_ptr<Effect> effect) : m_effect(std::move(effect)) {}
  Effect& AsEffect() { return *m_effect; }

 private:
  std::shared_ptr<Effect> m_effect;
};

// Effects from effect text (profile "fx_4_0"): preprocessed with `macros` and `includes`, read,
// their passes' shaders compiled when the device's executor compiles shaders. Failures: InvalidData
// with the messages in `errors` and one log record (text that does not read, an unknown state or
// value, a pass statement the layer does not know, a shader that does not compile).
Result CreateEffectFromMemory(Device& device, std::string_view source, const std::string& fileName,
                              const std::vector<EffectMacro>& macros, EffectIncludeHandler* includes, EffectPool* pool,
                              std::shared_ptr<Effect>& effect, std::string* errors = nullptr);
Result CreateEffectPoolFromMemory(Device& device, std::string_view source, const std::string& fileName,
                                  const std::vector<EffectMacro>& macros, EffectIncludeHandler* includes,
                                  std::shared_ptr<EffectPool>& pool, std::string* errors = nullptr);

// The inputs of the vertex entry point `entry` in HLSL text: its parameters' semantics (a struct
// parameter's members'), `out` parameters left out, registers in order; nullopt when the text
// declares no such function.
std::optional<InputSignature> VertexInputSignature(std::string_view hlsl, const std::string& entry);

}  // namespace platform::d3d10
