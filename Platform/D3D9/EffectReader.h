#pragma once
// Reads an effect file's declarations after the preprocessor: parameters (type, name, semantic,
// annotations, `shared`, initial values, struct members, sampler states), techniques, passes and
// their state assignments. Both effect dialects read: the Direct3D 9 one ("technique", `State =
// value;`, sampler_state) and the Direct3D 10 one ("technique10", `SetVertexShader(...);` calls,
// cbuffer members, Texture2D and state objects declared with their state blocks). Function bodies are skipped: the headless layer compiles no shaders.
// Effect files come from outside: nesting, counts and array sizes are capped, and a file that
// does not parse is refused with the reason.
// Rules: any thread; no state between calls.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::d3d9 {

enum class EffectParameterClass : uint8_t { Scalar, Vector, MatrixRows, Object, Struct };
enum class EffectParameterType : uint8_t {
  Void, Bool, Int, Float, String, Texture, Texture1D, Texture2D, Texture3D, TextureCube,
  Sampler, Sampler1D, Sampler2D, Sampler3D, SamplerCube, PixelShader, VertexShader,
  BlendState, DepthStencilState, RasterizerState,
};

// `State[index] = value;` with the value's text as written (an expression, a name, `compile ...`);
// a call `SetVertexShader(...);` as the state "SetVertexShader" with its parenthesised arguments.
struct EffectStateAssignment {
  std::string state;
  uint32_t index = 0;
  std::string value;
};

struct EffectAnnotation {
  EffectParameterType type = EffectParameterType::Void;
  std::string name;
  std::string stringValue;
  std::vector<float> values;
};

struct EffectParameterInfo {
  std::string name;
  std::string semantic;
  std::string typeName;  // as written: float4x4, texture, the struct's name
  EffectParameterClass parameterClass = EffectParameterClass::Scalar;
  EffectParameterType type = EffectParameterType::Void;
  uint32_t rows = 1;
  uint32_t columns = 1;
  uint32_t elements = 0;  // array length; 0 for no array
  bool shared = false;
  std::vector<EffectAnnotation> annotations;
  std::vector<EffectParameterInfo> members;
  std::vector<float> initialValues;
  std::string stringValue;
  std::vector<EffectStateAssignment> samplerStates;  // of sampler and state objects
  std::string constantBuffer;                         // the cbuffer the member belongs to; empty outside one
};

struct EffectPassInfo {
  std::string name;
  std::vector<EffectAnnotation> annotations;
  std::vector<EffectStateAssignment> states;
};

struct EffectTechniqueInfo {
  std::string name;
  std::vector<EffectAnnotation> annotations;
  std::vector<EffectPassInfo> passes;
};

struct EffectInfo {
  std::vector<EffectParameterInfo> parameters;
  std::vector<EffectTechniqueInfo> techniques;
  std::vector<std::string> functions;
};

constexpr size_t kMaxEffectParameters = 4096;
constexpr uint32_t kMaxEffectArray = 4096;

// The declarations of preprocessed effect text, or nullopt with "line: reason" in `errors`.
std::optional<EffectInfo> ReadEffect(std::string_view text, std::string* errors);

}  // namespace platform::d3d9
