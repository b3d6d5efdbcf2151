#pragma once
// D3DX effects over the project's own effect files: the preprocessor and reader make the
// parameters, techniques and passes; the effect keeps the parameters' values, finds parameters by
// handle, name and semantic (within a parent such as a struct parameter), and runs techniques:
// Begin, BeginPass (the pass's state assignments through the state manager), CommitChanges,
// EndPass, End (the states Begin saved come back). Parameters marked `shared` live in the effect
// pool, so every effect made in one pool sees one value. Shader bodies are compiled only when the
// device's executor has a compiler (ShaderProgram.h); otherwise a pass's shaders are stand-in
// objects, and the log says so once.
// Rules: the device's thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/EffectPreprocessor.h"
#include "platform/D3D9/EffectReader.h"
#include "platform/D3D9/EffectStateManager.h"
#include "platform/D3D9/EffectStateNames.h"

namespace platform::d3d9 {

// Opaque; 0 is no handle. Valid for the life of the effect that gave it.
using EffectHandle = uintptr_t;

struct EffectValue {
  std::vector<float> numbers;
  std::shared_ptr<BaseTexture> texture;
  std::string text;
};

// The values of shared parameters, by name.
class EffectPool {
 public:
  std::shared_ptr<EffectValue> Share(const std::string& name, size_t numberCount);

 private:
  std::map<std::string, std::shared_ptr<EffectValue>> m_values;
};

struct EffectDesc {
  uint32_t parameters = 0;
  uint32_t techniques = 0;
  uint32_t functions = 0;
};

struct EffectParameterDesc {
  std::string name;
  std::string semantic;
  EffectParameterClass parameterClass = EffectParameterClass::Scalar;
  EffectParameterType type = EffectParameterType::Void;
  uint32_t rows = 0, columns = 0, elements = 0, annotations = 0, structMembers = 0;
  bool shared = false;
  uint32_t bytes = 0;
};

struct EffectTechniqueDesc {
  std::string name;
  uint32_t passes = 0;
  uint32_t annotations = 0;
};

struct EffectPassDesc {
  std::string name;
  uint32_t annotations = 0;
};

namespace EffectFlags {
constexpr uint32_t DontSaveState = 0x1;
constexpr uint32_t DontSaveShaderState = 0x2;
constexpr uint32_t DontSaveSamplerState = 0x4;
}  // namespace EffectFlags

class Effect {
 public:
  Effect(Device& device, EffectInfo info, EffectPool* pool);

  EffectDesc GetDesc() const;
  // parent 0: the top-level parameters; a struct parameter: its members.
  EffectHandle GetParameter(EffectHandle parent, uint32_t index) const;
  EffectHandle GetParameterByName(EffectHandle parent, std::string_view name) const;
  // Semantics match without regard to case, and a missing index means 0 ("POSITION" is "POSITION0").
  EffectHandle GetParameterBySemantic(EffectHandle parent, std::string_view semantic) const;
  EffectHandle GetAnnotation(EffectHandle object, uint32_t index) const;
  EffectHandle GetAnnotationByName(EffectHandle object, std::string_view name) const;
  EffectHandle GetTechnique(uint32_t index) const;
  EffectHandle GetTechniqueByName(std::string_view name) const;
  EffectHandle GetPass(EffectHandle technique, uint32_t index) const;
  EffectHandle GetPassByName(EffectHandle technique, std::string_view name) const;
  Result GetParameterDesc(EffectHandle parameter, EffectParameterDesc& desc) const;
  Result GetTechniqueDesc(EffectHandle technique, EffectTechniqueDesc& desc) const;
  Result GetPassDesc(EffectHandle pass, EffectPassDesc& desc) const;

  // Values. Numbers are stored as floats (bools and ints too); a write shorter than the
  // parameter leaves the rest, a longer one is cut to it. Annotations answer the getters.
  Result SetValue(EffectHandle parameter, const float* values, uint32_t count);
  Result GetValue(EffectHandle parameter, float* values, uint32_t count) const;
  Result SetFloat(EffectHandle parameter, float value) { return SetValue(parameter, &value, 1); }
  Result GetFloat(EffectHandle parameter, float& value) const { return GetValue(parameter, &value, 1); }
  Result SetInt(EffectHandle parameter, int32_t value);
  Result GetInt(EffectHandle parameter, int32_t& value) const;
  Result SetBool(EffectHandle parameter, bool value) { return SetInt(parameter, value ? 1 : 0); }
  Result GetBool(EffectHandle parameter, bool& value) const;
  Result SetVector(EffectHandle parameter, const Vector4& value) { return SetValue(parameter, &value.x, 4); }
  Result GetVector(EffectHandle parameter, Vector4& value) const { return GetValue(parameter, &value.x, 4); }
  Result SetVectorArray(EffectHandle parameter, const Vector4* values, uint32_t count);
  Result SetMatrix(EffectHandle parameter, const Matrix& value);
  Result GetMatrix(EffectHandle parameter, Matrix& value) const;
  Result SetMatrixArray(EffectHandle parameter, const Matrix* values, uint32_t count);
  Result SetString(EffectHandle parameter, const std::string& value);
  Result GetString(EffectHandle parameter, std::string& value) const;
  Result SetTexture(EffectHandle parameter, std::shared_ptr<BaseTexture> texture);
  std::shared_ptr<BaseTexture> GetTexture(EffectHandle parameter) const;

  Result SetTechnique(EffectHandle technique);
  EffectHandle GetCurrentTechnique() const { return m_technique; }
  // Every technique is valid on the headless device; where passes compile, one whose pass did
  // not is refused (Fail).
  Result ValidateTechnique(EffectHandle technique) const;
  Result FindNextValidTechnique(EffectHandle after, EffectHandle& next) const;

  Result Begin(uint32_t* passes, uint32_t flags);
  Result BeginPass(uint32_t pass);
  // Sends values changed inside a pass: the pass's textures and sampler states again.
  Result CommitChanges();
  Result EndPass();
  Result End();

  void SetStateManager(std::shared_ptr<EffectStateManager> manager);
  std::shared_ptr<EffectStateManager> GetStateManager() const { return m_stateManager; }
  Result OnLostDevice() { return Result::Ok; }
  Result OnResetDevice() { return Result::Ok; }
  Device& GetDevice() const { return m_device; }
  uint32_t CommitCount() const { return m_commits; }
  // Compiles each pass's vertex and pixel shader entry points of `source` (the preprocessed text,
  // with "#line" directives naming the lines' files) through the executor's compiler, once, when
  // the executor has one; a pass that does not compile leaves its technique not valid, with one log
  // record naming the file and line.
  void CompilePasses(std::string_view source, const std::string& fileName);

 private:
  struct Slot {
    const EffectParameterInfo* info = nullptr;
    const EffectAnnotation* annotation = nullptr;  // annotation slots
    size_t parent = 0;                             // slot index + 1, 0 for top level
    std::vector<size_t> members;                   // slot indices
    std::vector<size_t> annotations;               // slot indices
    std::shared_ptr<EffectValue> value;
  };
  struct Saved {
    EffectStateTarget target;
    uint32_t index;
    uint32_t value;
    std::shared_ptr<BaseTexture> texture;
  };

  void AddParameter(const EffectParameterInfo& info, size_t parent, std::vector<size_t>& into, EffectPool* pool);
  size_t AddAnnotations(const std::vector<EffectAnnotation>& annotations);
  const Slot* ParameterSlot(EffectHandle handle) const;
  Slot* ParameterSlot(EffectHandle handle);
  const Slot* AnyValueSlot(EffectHandle handle) const;
  const std::vector<size_t>* AnnotationsOf(EffectHandle object) const;
  const EffectPassInfo* PassInfo(EffectHandle pass) const;
  const EffectTechniqueInfo* TechniqueInfo(EffectHandle technique) const;
  Result ApplyState(const EffectStateAssignment& state);
  Result ApplySampler(const EffectParameterInfo& sampler, uint32_t stage);
  void SaveStates(const EffectTechniqueInfo& technique);
  std::optional<uint32_t> StateValue(const std::string& text) const;
  const Slot* Referenced(const std::string& text) const;

  Device& m_device;
  EffectInfo m_info;
  std::vector<Slot> m_slots;
  std::vector<size_t> m_top;
  std::vector<std::vector<size_t>> m_techniqueAnnotations;
  std::vector<std::vector<std::vector<size_t>>> m_passAnnotations;
  std::shared_ptr<EffectStateManager> m_stateManager;
  EffectHandle m_technique = 0;
  bool m_begun = false;
  int32_t m_pass = -1;
  uint32_t m_beginFlags = 0;
  uint32_t m_commits = 0;
  std::vector<Saved> m_saved;
  std::shared_ptr<VertexShader> m_vertexShader;
  std::shared_ptr<PixelShader> m_pixelShader;
  // Compiled passes (D3DXEffect_shaders.cpp): per technique, whether every pass compiled, and
  // per pass the vertex shader that carries its program (null: the stand-in).
  std::vector<bool> m_techniqueValid;
  std::vector<std::vector<std::shared_ptr<VertexShader>>> m_passShaders;
  size_t TechniqueIndex(EffectHandle technique) const;
  std::shared_ptr<VertexShader> PassShader() const;
  // The current pass's program gets the parameters' values and its samplers their stages.
  void SendProgramValues();
};

// Preprocesses and reads `source` (named `fileName` in messages and for includes) and makes the
// effect. Errors: InvalidData, with the preprocessor's or reader's reasons in `errors` and one log
// record naming CreateEffect.
Result CreateEffect(Device& device, std::string_view source, const std::string& fileName,
                    const std::vector<EffectMacro>& macros, EffectIncludeHandler* includes, EffectPool* pool,
                    std::shared_ptr<Effect>& effect, std::string* errors = nullptr);
// The same over a file; null includes: files beside it (a path that leaves its folder is refused).
Result CreateEffectFromFile(Device& device, const std::string& path, const std::vector<EffectMacro>& macros,
                            EffectIncludeHandler* includes, EffectPool* pool, std::shared_ptr<Effect>& effect,
                            std::string* errors = nullptr);

}  // namespace platform::d3d9
