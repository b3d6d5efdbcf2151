/*
 * Builds Direct3D 10 effects from HLSL effect text and applies their passes to a Device. Creation
 * preprocesses and reads the text, turns state blocks into device state objects, keeps the other
 * parameters as variables, and resolves each pass statement to those objects and to shaders. The
 * result lives in Effect::Parts; variable, technique and pass handles are thin views into it, so
 * technique and pass handles must not outlive their effect. Setting a variable changes only stored
 * values, and EffectPass::Apply then hands shaders, states, textures, samplers and constants to
 * the device and the program. With a pool, shared variables are the same objects in the pool and
 * its children.
 */
#include "platform/D3D10/D3D10Effect.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>

#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/HlslTokens.h"
#include "platform/D3D9/ShaderProgram.h"

namespace platform::d3d10 {

using d3d9::EffectParameterClass;
using d3d9::EffectParameterInfo;
using d3d9::EffectParameterType;
using d3d9::EffectStateAssignment;
using d3d9::HlslToken;

// The state behind a variable handle, held by shared_ptr so that a pool and its child effects can
// point at one object: a value set through one of them is seen by the others at their next Apply.
struct EffectVariableData {
  EffectParameterInfo info;
  // Number variables keep their components packed row by row with no padding, so a matrix of 4
  // rows and 3 columns takes 12 floats. Variables of other classes have a component count of 0 and
  // start empty.
  std::vector<float> values;
  std::shared_ptr<ShaderResourceView> resource;
};

// One pass, fully resolved at creation, so Apply looks up no state block by name. The sets flags
// tell a state the pass sets to NULL (flag true, null pointer) from one it never mentions (flag
// false), which Apply leaves as the device has it.
struct EffectPassData {
  std::string name;
  bool setsShaders = false;
  std::shared_ptr<VertexShader> vertexShader;  // null with setsShaders: SetVertexShader(NULL)
  std::shared_ptr<PixelShader> pixelShader;
  // Stays empty when the pass names no vertex entry point.
  InputSignature signature;
  // Null when the executor has no compiler or when the pass does not name both a vertex and a
  // pixel entry point; Apply then orders textures by declaration and sends no constants.
  std::shared_ptr<d3d9::ShaderProgram> program;
  bool setsBlend = false, setsDepth = false, setsRaster = false;
  std::shared_ptr<BlendState> blend;
  std::array<float, 4> blendFactor{0, 0, 0, 0};
  uint32_t sampleMask = 0xFFFFFFFFu;
  std::shared_ptr<DepthStencilState> depth;
  uint32_t stencilRef = 0;
  std::shared_ptr<RasterizerState> raster;
};

struct EffectTechniqueData {
  std::string name;
  std::vector<EffectPassData> passes;
};

// What an effect owns. Technique and pass handles hold raw pointers into these vectors, so the
// vectors must not grow or be reordered once the Effect has been made.
struct Effect::Parts {
  std::vector<std::shared_ptr<EffectVariableData>> variables;
  std::vector<EffectTechniqueData> techniques;
  // Sampler blocks by the name they are declared with; Apply reaches them through the second name
  // of a textureSamplers pair.
  std::map<std::string, std::shared_ptr<SamplerState>> samplers;
  // Shader-resource slot order: textures by name, each with the sampler the shaders read it with.
  std::vector<std::pair<std::string, std::string>> textureSamplers;
};

namespace {

// Counted over all techniques of an effect together, not for each technique.
constexpr size_t kMaxPasses = 64;

// Compares without regard to ASCII case. The sizes are compared first because std::equal here
// takes the length from the first range alone, and the casts to unsigned char keep toupper defined
// for bytes above 127.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Drops all white space, so that the parsers below can compare whole strings: "( CompileShader(
// vs_4_0, VS() ) )" becomes "(CompileShader(vs_4_0,VS()))".
std::string Squeezed(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c)) == 0) out += c;
  }
  return out;
}

// "(a,b(c),d)" as its top-level arguments.
std::vector<std::string> Arguments(const std::string& squeezed) {
  std::vector<std::string> args;
  if (squeezed.size() < 2 || squeezed.front() != '(' || squeezed.back() != ')') return args;
  // Depth counts the parentheses inside the outer pair; a comma splits only at depth 0.
  // "(Mix,float4(0,0,0,0),15)" therefore gives "Mix", "float4(0,0,0,0)" and "15", and not six
  // pieces.
  int depth = 0;
  std::string current;
  for (size_t i = 1; i + 1 < squeezed.size(); ++i) {
    const char c = squeezed[i];
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      args.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  // "()" gives no arguments, while a trailing comma still counts as the start of one: "(a,)" gives
  // "a" and an empty string, so callers that check the count see two.
  if (!current.empty() || !args.empty()) args.push_back(current);
  return args;
}

// Reads a literal as a float, with TRUE as 1 and FALSE as 0; names such as SRC_ALPHA give nullopt,
// which callers use to tell numbers from words.
std::optional<float> Number(const std::string& text) {
  std::string t = text;
  if (SameText(t, "TRUE")) return 1.0f;
  if (SameText(t, "FALSE")) return 0.0f;
  // Hexadecimal comes before the suffix is stripped because F is a digit there: "0x0F" must give
  // 15, and taking off its last letter first would leave "0x0".
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    uint32_t v = 0;
    if (std::from_chars(t.data() + 2, t.data() + t.size(), v, 16).ec != std::errc()) return std::nullopt;
    return static_cast<float>(v);
  }
  while (!t.empty() && (t.back() == 'f' || t.back() == 'F')) t.pop_back();
  float v = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be used up, so "0.5f" gives 0.5 after the suffix is gone, but "1.0x" is
  // refused and not read as 1.
  if (error != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

// Looks a word up in a short table, ignoring case. nullopt means the word is unknown, which the
// block readers turn into a refusal of the whole effect, so a new enum value also needs its entry
// in the matching table.
template <typename E>
std::optional<E> Named(const std::string& value, std::initializer_list<std::pair<const char*, E>> names) {
  for (const auto& [name, e] : names) {
    if (SameText(value, name)) return e;
  }
  return std::nullopt;
}

std::optional<Blend> BlendOf(const std::string& v) {
  return Named<Blend>(v, {{"ZERO", Blend::Zero},
                          {"ONE", Blend::One},
                          {"SRC_COLOR", Blend::SrcColor},
                          {"INV_SRC_COLOR", Blend::InvSrcColor},
                          {"SRC_ALPHA", Blend::SrcAlpha},
                          {"INV_SRC_ALPHA", Blend::InvSrcAlpha},
                          {"DEST_ALPHA", Blend::DestAlpha},
                          {"INV_DEST_ALPHA", Blend::InvDestAlpha},
                          {"DEST_COLOR", Blend::DestColor},
                          {"INV_DEST_COLOR", Blend::InvDestColor},
                          {"SRC_ALPHA_SAT", Blend::SrcAlphaSat},
                          {"BLEND_FACTOR", Blend::BlendFactor},
                          {"INV_BLEND_FACTOR", Blend::InvBlendFactor}});
}
std::optional<BlendOp> BlendOpOf(const std::string& v) {
  return Named<BlendOp>(v, {{"ADD", BlendOp::Add},
                            {"SUBTRACT", BlendOp::Subtract},
                            {"REV_SUBTRACT", BlendOp::RevSubtract},
                            {"MIN", BlendOp::Min},
                            {"MAX", BlendOp::Max}});
}
std::optional<Comparison> ComparisonOf(const std::string& v) {
  return Named<Comparison>(v, {{"NEVER", Comparison::Never},
                               {"LESS", Comparison::Less},
                               {"EQUAL", Comparison::Equal},
                               {"LESS_EQUAL", Comparison::LessEqual},
                               {"GREATER", Comparison::Greater},
                               {"NOT_EQUAL", Comparison::NotEqual},
                               {"GREATER_EQUAL", Comparison::GreaterEqual},
                               {"ALWAYS", Comparison::Always}});
}
std::optional<AddressMode> AddressOf(const std::string& v) {
  return Named<AddressMode>(v, {{"WRAP", AddressMode::Wrap},
                                {"MIRROR", AddressMode::Mirror},
                                {"CLAMP", AddressMode::Clamp},
                                {"BORDER", AddressMode::Border},
                                {"MIRROR_ONCE", AddressMode::MirrorOnce}});
}
std::optional<Filter> FilterOf(const std::string& v) {
  return Named<Filter>(v, {{"MIN_MAG_MIP_POINT", Filter::MinMagMipPoint},
                           {"MIN_MAG_POINT_MIP_LINEAR", Filter::MinMagPointMipLinear},
                           {"MIN_MAG_LINEAR_MIP_POINT", Filter::MinMagLinearMipPoint},
                           {"MIN_MAG_MIP_LINEAR", Filter::MinMagMipLinear},
                           {"ANISOTROPIC", Filter::Anisotropic}});
}

// One state of a block into its description; false for a state or value the layer does not know.
template <typename T, typename F>
bool Put(std::optional<T> parsed, F&& store) {
  if (!parsed) return false;
  store(*parsed);
  return true;
}

// Stores one assignment of a blend block. BlendEnable and RenderTargetWriteMask use the index to
// choose a render target: "BlendEnable[1] = TRUE" sets blendEnable[1]. The blend factors and
// operations have one value for all targets. False refuses the effect.
bool BlendState1(BlendDesc& d, const EffectStateAssignment& s) {
  const std::string v = Squeezed(s.value);
  // Parsed up front for the numeric states; it is nullopt for a word such as SRC_ALPHA, which
  // matters only if a numeric state is given that word.
  const auto number = Number(v);
  // Both indexed arrays of the description have 8 entries, so this bound has to be checked before
  // any branch writes through the index.
  if (s.index >= 8) return false;
  if (SameText(s.state, "AlphaToCoverageEnable"))
    return Put(number, [&](float f) { d.alphaToCoverageEnable = f != 0; });
  if (SameText(s.state, "BlendEnable")) return Put(number, [&](float f) { d.blendEnable[s.index] = f != 0; });
  if (SameText(s.state, "SrcBlend")) return Put(BlendOf(v), [&](Blend b) { d.srcBlend = b; });
  if (SameText(s.state, "DestBlend")) return Put(BlendOf(v), [&](Blend b) { d.destBlend = b; });
  if (SameText(s.state, "BlendOp")) return Put(BlendOpOf(v), [&](BlendOp b) { d.blendOp = b; });
  if (SameText(s.state, "SrcBlendAlpha")) return Put(BlendOf(v), [&](Blend b) { d.srcBlendAlpha = b; });
  if (SameText(s.state, "DestBlendAlpha")) return Put(BlendOf(v), [&](Blend b) { d.destBlendAlpha = b; });
  if (SameText(s.state, "BlendOpAlpha")) return Put(BlendOpOf(v), [&](BlendOp b) { d.blendOpAlpha = b; });
  if (SameText(s.state, "RenderTargetWriteMask")) {
    return Put(number, [&](float f) {
      // Keeps the four low bits, one for each colour channel: 0x1F reads as 31 and is stored as
      // 15.
      d.renderTargetWriteMask[s.index] = static_cast<uint8_t>(static_cast<uint32_t>(f) & 0xF);
    });
  }
  return false;
}

// Stores one assignment of a depth-stencil block. The states named here are the ones accepted; the
// stencil face operations are not among them, so a block that assigns one refuses the effect, and
// both faces keep their defaults.
bool DepthState1(DepthStencilDesc& d, const EffectStateAssignment& s) {
  const std::string v = Squeezed(s.value);
  const auto number = Number(v);
  if (SameText(s.state, "DepthEnable")) return Put(number, [&](float f) { d.depthEnable = f != 0; });
  // The mask is a word and not a number: "ALL" and "ZERO" are accepted, and "1" is refused.
  if (SameText(s.state, "DepthWriteMask")) {
    return Put(Named<bool>(v, {{"ALL", true}, {"ZERO", false}}), [&](bool all) { d.depthWriteAll = all; });
  }
  if (SameText(s.state, "DepthFunc")) return Put(ComparisonOf(v), [&](Comparison c) { d.depthFunc = c; });
  if (SameText(s.state, "StencilEnable")) return Put(number, [&](float f) { d.stencilEnable = f != 0; });
  if (SameText(s.state, "StencilReadMask"))
    return Put(number, [&](float f) { d.stencilReadMask = static_cast<uint8_t>(f); });
  if (SameText(s.state, "StencilWriteMask"))
    return Put(number, [&](float f) { d.stencilWriteMask = static_cast<uint8_t>(f); });
  return false;
}

// Stores one assignment of a rasteriser block. States that are not named here, such as the depth
// bias clamp, refuse the effect; those a block leaves out keep the defaults of RasterizerDesc.
bool RasterState1(RasterizerDesc& d, const EffectStateAssignment& s) {
  const std::string v = Squeezed(s.value);
  const auto number = Number(v);
  if (SameText(s.state, "FillMode")) {
    return Put(Named<FillMode>(v, {{"SOLID", FillMode::Solid}, {"WIREFRAME", FillMode::Wireframe}}),
               [&](FillMode m) { d.fillMode = m; });
  }
  if (SameText(s.state, "CullMode")) {
    return Put(Named<CullMode>(v, {{"NONE", CullMode::None}, {"FRONT", CullMode::Front}, {"BACK", CullMode::Back}}),
               [&](CullMode m) { d.cullMode = m; });
  }
  if (SameText(s.state, "FrontCounterClockwise"))
    return Put(number, [&](float f) { d.frontCounterClockwise = f != 0; });
  if (SameText(s.state, "DepthBias")) return Put(number, [&](float f) { d.depthBias = static_cast<int32_t>(f); });
  if (SameText(s.state, "SlopeScaledDepthBias")) return Put(number, [&](float f) { d.slopeScaledDepthBias = f; });
  if (SameText(s.state, "DepthClipEnable")) return Put(number, [&](float f) { d.depthClipEnable = f != 0; });
  if (SameText(s.state, "ScissorEnable")) return Put(number, [&](float f) { d.scissorEnable = f != 0; });
  if (SameText(s.state, "MultisampleEnable")) return Put(number, [&](float f) { d.multisampleEnable = f != 0; });
  return false;
}

// Stores one assignment of a sampler block. A state that is not named here, such as a border
// colour, refuses the effect, and it does so even when no shader reads with that sampler.
bool SamplerState1(SamplerDesc& d, const EffectStateAssignment& s) {
  const std::string v = Squeezed(s.value);
  const auto number = Number(v);
  if (SameText(s.state, "Filter")) return Put(FilterOf(v), [&](Filter f) { d.filter = f; });
  if (SameText(s.state, "AddressU")) return Put(AddressOf(v), [&](AddressMode a) { d.addressU = a; });
  if (SameText(s.state, "AddressV")) return Put(AddressOf(v), [&](AddressMode a) { d.addressV = a; });
  if (SameText(s.state, "AddressW")) return Put(AddressOf(v), [&](AddressMode a) { d.addressW = a; });
  if (SameText(s.state, "MipLODBias")) return Put(number, [&](float f) { d.mipLodBias = f; });
  if (SameText(s.state, "MaxAnisotropy"))
    return Put(number, [&](float f) { d.maxAnisotropy = static_cast<uint32_t>(f); });
  if (SameText(s.state, "MinLOD")) return Put(number, [&](float f) { d.minLod = f; });
  if (SameText(s.state, "MaxLOD")) return Put(number, [&](float f) { d.maxLod = f; });
  if (SameText(s.state, "ComparisonFunc")) return Put(ComparisonOf(v), [&](Comparison c) { d.comparisonFunc = c; });
  return false;
}

// Runs one of the four readers above over a block's assignments. The caller passes a description
// holding its defaults, so an omitted state keeps its default and a repeated one takes the last
// value. It stops at the first assignment refused and names it in the reason, with the value cut
// to 64 characters.
template <typename Desc>
bool ReadBlock(const EffectParameterInfo& p, Desc& desc, bool (*one)(Desc&, const EffectStateAssignment&),
               std::string& reason) {
  for (const EffectStateAssignment& s : p.samplerStates) {
    if (!one(desc, s)) {
      reason = p.name + ": unknown state or value \"" + s.state + " = " + s.value.substr(0, 64) + "\"";
      return false;
    }
  }
  return true;
}

// A shader as a pass names it. An empty entry stands for an explicit NULL, which is different from
// having no Compile at all.
struct Compile {
  std::string profile;
  std::string entry;
};

// "(CompileShader(vs_4_0,VS()))"; "(NULL)" gives an empty entry.
std::optional<Compile> CompileOf(const std::string& value) {
  const std::string v = Squeezed(value);
  if (SameText(v, "(NULL)")) return Compile{};
  const std::string head = "(CompileShader(";
  // Only an entry point called without arguments matches, because the text must end in "()))": the
  // entry's own pair, then the ends of CompileShader and of the statement.
  if (!v.starts_with(head) || !v.ends_with("()))")) return std::nullopt;
  // Cuts the head of 15 characters and the tail of 4: "(CompileShader(vs_4_0,VS()))" has 28, which
  // leaves the 9 of "vs_4_0,VS".
  const std::string inner = v.substr(head.size(), v.size() - head.size() - 4);
  const size_t comma = inner.find(',');
  if (comma == std::string::npos) return std::nullopt;
  Compile c{inner.substr(0, comma), inner.substr(comma + 1)};
  // A further comma or parenthesis in the entry means extra arguments or a nested call, neither of
  // which names an entry point.
  if (c.entry.empty() || c.entry.find_first_of("(),") != std::string::npos) return std::nullopt;
  return c;
}

// The shader variables the effect declares ("VertexShader Name = CompileShader(vs_4_0, VS());"), by
// name, each with its stage's type name.
std::map<std::string, std::pair<std::string, Compile>> ShaderVariables(std::string_view hlsl) {
  std::map<std::string, std::pair<std::string, Compile>> variables;
  const std::vector<HlslToken> tokens = d3d9::TokeniseHlsl(hlsl).tokens;
  for (size_t i = 0; i + 3 < tokens.size(); ++i) {
    const std::string& type = tokens[i].text;
    // Geometry shader variables are recorded too; a pass statement for another stage does not
    // accept them, because it compares the type name kept here.
    if ((type != "VertexShader" && type != "PixelShader" && type != "GeometryShader") ||
        tokens[i + 1].kind != HlslToken::Kind::Identifier || tokens[i + 2].text != "=") {
      continue;
    }
    // The initial value's tokens up to the semicolon, as a pass statement's value reads.
    std::string value = "(";
    size_t k = i + 3;
    // The length cap bounds the text gathered when no semicolon follows; a value cut short does
    // not parse as a CompileShader call and gives no variable.
    for (; k < tokens.size() && tokens[k].text != ";" && tokens[k].kind != HlslToken::Kind::End && value.size() < 256;
         ++k) {
      value += tokens[k].text;
    }
    // A variable set to NULL, or to something CompileOf cannot read, is left out, so a pass that
    // names it is refused as an unknown statement.
    if (const auto compile = CompileOf(value + ")"); compile && !compile->entry.empty()) {
      variables[tokens[i + 1].text] = {type, *compile};
    }
    // Goes on after the tokens just read; the loop's own increment steps over the semicolon.
    i = k;
  }
  return variables;
}

bool IsNumberClass(const EffectParameterInfo& p) {
  return p.parameterClass == EffectParameterClass::Scalar || p.parameterClass == EffectParameterClass::Vector ||
         p.parameterClass == EffectParameterClass::MatrixRows;
}

// Floats a variable holds over all its array elements. An element count of 0 is taken as one: a 4
// by 4 matrix has 16, and an array of 10 of them has 160. Classes that hold no numbers give 0.
uint32_t ComponentCount(const EffectParameterInfo& p) {
  return IsNumberClass(p) ? p.rows * p.columns * std::max(1u, p.elements) : 0;
}

bool IsTexture(const EffectParameterInfo& p) {
  return p.type == EffectParameterType::Texture || p.type == EffectParameterType::Texture1D ||
         p.type == EffectParameterType::Texture2D || p.type == EffectParameterType::Texture3D ||
         p.type == EffectParameterType::TextureCube;
}

// The sampler a texture is read with: "<texture>.Sample...(<sampler>" in the source.
std::string SamplerReading(const std::vector<HlslToken>& tokens, const std::string& texture) {
  // The first read in token order decides, so a texture read with two samplers gets the first. The
  // bound of i + 4 keeps the five-token pattern inside the list.
  for (size_t i = 0; i + 4 < tokens.size(); ++i) {
    if (tokens[i].kind == HlslToken::Kind::Identifier && tokens[i].text == texture && tokens[i + 1].text == "." &&
        tokens[i + 2].text.starts_with("Sample") && tokens[i + 3].text == "(" &&
        tokens[i + 4].kind == HlslToken::Kind::Identifier) {
      return tokens[i + 4].text;
    }
  }
  return {};
}

// The one way creation fails: it fills the caller's error text if there is any, writes a log
// record and returns InvalidData. Each call logs, so call it only where its result is returned.
Result Refuse(const std::string& fileName, const std::string& reason, std::string* errors) {
  if (errors) *errors = reason + "\n";
  d3d9::LogError("CreateEffectFromMemory", fileName + ": " + reason);
  return Result::InvalidData;
}

}  // namespace

// ---- Variables -------------------------------------------------------------------------------

std::string EffectVariable::Name() const { return m_data ? m_data->info.name : std::string(); }
std::string EffectVariable::Semantic() const { return m_data ? m_data->info.semantic : std::string(); }
// The As conversions do not fail. They wrap the same data, and the IsValid of the result tells
// whether the variable fits; setters and getters of a handle that does not fit return InvalidCall.
EffectScalarVariable EffectVariable::AsScalar() const { return EffectScalarVariable(m_data); }
EffectVectorVariable EffectVariable::AsVector() const { return EffectVectorVariable(m_data); }
EffectMatrixVariable EffectVariable::AsMatrix() const { return EffectMatrixVariable(m_data); }
EffectShaderResourceVariable EffectVariable::AsShaderResource() const { return EffectShaderResourceVariable(m_data); }

// Accepts scalars, vectors and matrices, not scalars alone; Apply relies on this to ask whether a
// variable holds numbers at all.
bool EffectScalarVariable::IsValid() const { return m_data && IsNumberClass(m_data->info); }
bool EffectVectorVariable::IsValid() const {
  return m_data && (m_data->info.parameterClass == EffectParameterClass::Vector ||
                    m_data->info.parameterClass == EffectParameterClass::Scalar);
}
bool EffectMatrixVariable::IsValid() const {
  return m_data && m_data->info.parameterClass == EffectParameterClass::MatrixRows;
}
bool EffectShaderResourceVariable::IsValid() const { return m_data && IsTexture(m_data->info); }

Result EffectScalarVariable::SetFloat(float value) {
  if (!IsValid()) return Result::InvalidCall;
  // The other components become 0: on a variable of four components, SetFloat(2) leaves 2, 0, 0,
  // 0.
  m_data->values.assign(ComponentCount(m_data->info), 0.0f);
  m_data->values[0] = value;
  return Result::Ok;
}
Result EffectScalarVariable::GetFloat(float& value) const {
  if (!IsValid()) return Result::InvalidCall;
  value = m_data->values.empty() ? 0.0f : m_data->values[0];
  return Result::Ok;
}
Result EffectVectorVariable::SetFloatVector(const std::array<float, 4>& value) {
  if (!IsValid()) return Result::InvalidCall;
  // Takes only as many components as the variable has, so a float3 keeps the first three of the
  // four given and a scalar keeps the first.
  const uint32_t n = std::min(4u, ComponentCount(m_data->info));
  m_data->values.assign(value.begin(), value.begin() + n);
  return Result::Ok;
}
Result EffectVectorVariable::GetFloatVector(std::array<float, 4>& value) const {
  if (!IsValid()) return Result::InvalidCall;
  // Components the variable lacks read as 0: a float2 holding 5 and 6 gives 5, 6, 0, 0.
  value = {};
  std::copy_n(m_data->values.begin(), std::min<size_t>(4, m_data->values.size()), value.begin());
  return Result::Ok;
}
Result EffectVectorVariable::SetFloatVectorArray(const std::array<float, 4>* values, uint32_t offset,
                                                uint32_t count) {
  if (!IsValid() || (values == nullptr && count != 0)) return Result::InvalidCall;
  const EffectParameterInfo& info = m_data->info;
  const uint32_t each = info.rows * info.columns;
  const uint64_t elements = std::max(1u, info.elements);
  // SetFloatVector may have left fewer floats than the whole array needs, so the store is brought
  // to full size before anything is written at an offset. Values already there are kept and new
  // ones are 0.
  m_data->values.resize(ComponentCount(info), 0.0f);
  // Elements past the end of the array are dropped and the call still succeeds: with 4 elements,
  // offset 2 and count 5, elements 2 and 3 are written. The 64-bit index keeps offset + i from
  // wrapping round.
  for (uint64_t i = 0; i < count && offset + i < elements; ++i) {
    const size_t at = static_cast<size_t>((offset + i) * each);
    std::copy_n(values[i].begin(), std::min(4u, each), m_data->values.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return Result::Ok;
}

Result EffectMatrixVariable::SetMatrixArray(const std::array<float, 16>* values, uint32_t offset, uint32_t count) {
  if (!IsValid() || (values == nullptr && count != 0)) return Result::InvalidCall;
  const EffectParameterInfo& info = m_data->info;
  const uint32_t each = info.rows * info.columns;
  const uint64_t elements = std::max(1u, info.elements);
  // SetMatrix leaves one matrix's worth of floats, so the store has to grow back to the whole
  // array before the writes below.
  m_data->values.resize(ComponentCount(info), 0.0f);
  for (uint64_t i = 0; i < count && offset + i < elements; ++i) {
    size_t at = static_cast<size_t>((offset + i) * each);
    for (uint32_t r = 0; r < info.rows; ++r) {
      // The source is always 4 by 4 and the store is packed, so the two indices advance
      // differently. With 4 rows and 3 columns, element 2 starts at float 24 and takes source
      // entries 0, 1, 2, 4, 5, 6, 8 and so on, skipping each fourth column.
      for (uint32_t col = 0; col < info.columns; ++col) m_data->values[at++] = values[i][r * 4 + col];
    }
  }
  return Result::Ok;
}

Result EffectMatrixVariable::SetMatrix(const std::array<float, 16>& value) {
  if (!IsValid()) return Result::InvalidCall;
  // The variable's rows and columns out of the 4x4 rows given.
  m_data->values.clear();
  for (uint32_t r = 0; r < m_data->info.rows; ++r) {
    for (uint32_t c = 0; c < m_data->info.columns; ++c) m_data->values.push_back(value[r * 4 + c]);
  }
  return Result::Ok;
}
Result EffectMatrixVariable::GetMatrix(std::array<float, 16>& value) const {
  if (!IsValid()) return Result::InvalidCall;
  // Entries outside the variable's rows and columns stay 0; they are not filled from an identity
  // matrix.
  value = {};
  size_t i = 0;
  for (uint32_t r = 0; r < m_data->info.rows; ++r) {
    for (uint32_t c = 0; c < m_data->info.columns && i < m_data->values.size(); ++c)
      value[r * 4 + c] = m_data->values[i++];
  }
  return Result::Ok;
}
Result EffectShaderResourceVariable::SetResource(std::shared_ptr<ShaderResourceView> view) {
  // The type check keeps views out of number variables. A null view is accepted and unbinds the
  // texture's slot at the next Apply.
  if (!IsValid()) return Result::InvalidCall;
  m_data->resource = std::move(view);
  return Result::Ok;
}
std::shared_ptr<ShaderResourceView> EffectShaderResourceVariable::GetResource() const {
  return IsValid() ? m_data->resource : nullptr;
}

// ---- Techniques and passes -------------------------------------------------------------------

std::string EffectTechnique::Name() const { return m_data ? m_data->name : std::string(); }
uint32_t EffectTechnique::PassCount() const { return m_data ? static_cast<uint32_t>(m_data->passes.size()) : 0; }
// An index out of range gives an empty pass, whose GetDesc and Apply return InvalidCall, so
// callers may chain the calls and check only the last result.
EffectPass EffectTechnique::GetPassByIndex(uint32_t index) const {
  if (!m_data || index >= m_data->passes.size()) return {};
  return EffectPass(m_effect, &m_data->passes[index]);
}
EffectPass EffectTechnique::GetPassByName(const std::string& name) const {
  if (!m_data) return {};
  for (const EffectPassData& pass : m_data->passes) {
    if (pass.name == name) return EffectPass(m_effect, &pass);
  }
  return {};
}

Result EffectPass::GetDesc(PassDesc& desc) const {
  if (!m_data) return Result::InvalidCall;
  // The signature is what Device::CreateInputLayout checks its elements against; it is empty for a
  // pass without a vertex entry point.
  desc = PassDesc{m_data->name, m_data->signature};
  return Result::Ok;
}

// Puts the pass's state on the device in one go. Variables set afterwards do not reach the device
// or the program until the next Apply, so set them first and apply before each draw that needs new
// values.
Result EffectPass::Apply(uint32_t /*flags*/) {
  if (!m_data) return Result::InvalidCall;
  Device& device = m_effect->GetDevice();
  const Effect::Parts& parts = m_effect->Inside();
  if (m_data->setsShaders) {
    device.VSSetShader(m_data->vertexShader);
    device.PSSetShader(m_data->pixelShader);
  }
  // A null state object here means the pass asked for NULL, which restores the device's defaults;
  // without the flag the state of an earlier pass stays bound.
  if (m_data->setsBlend) device.OMSetBlendState(m_data->blend, m_data->blendFactor, m_data->sampleMask);
  if (m_data->setsDepth) device.OMSetDepthStencilState(m_data->depth, m_data->stencilRef);
  if (m_data->setsRaster) device.RSSetState(m_data->raster);
  // Shader resources: slot n is the program's sampler n (the texture of that name); without a
  // program the textures in the order they are declared.
  std::vector<std::string> slots;
  if (m_data->program) {
    slots = m_data->program->Samplers();
  } else {
    for (const auto& [texture, sampler] : parts.textureSamplers) slots.push_back(texture);
  }
  // Slots past the last name keep what was bound before. Names beyond the device's 16 resource
  // slots are not bound.
  for (uint32_t slot = 0; slot < slots.size() && slot < kResourceSlotCount; ++slot) {
    const EffectShaderResourceVariable texture = m_effect->GetVariableByName(slots[slot]).AsShaderResource();
    // A name that is no texture variable of the effect yields a null view, which clears the slot,
    // so a texture from an earlier pass does not stay there.
    const std::shared_ptr<ShaderResourceView> view = texture.GetResource();
    device.PSSetShaderResources(slot, 1, &view);
    // Stays null, and is bound as null, when the texture has no pair or its sampler name has no
    // block in this effect.
    std::shared_ptr<SamplerState> sampler;
    for (const auto& [name, samplerName] : parts.textureSamplers) {
      if (name != slots[slot]) continue;
      if (const auto it = parts.samplers.find(samplerName); it != parts.samplers.end()) sampler = it->second;
    }
    device.PSSetSamplers(slot, 1, &sampler);
  }
  // Constants by name.
  if (m_data->program) {
    const auto& uniforms = m_data->program->Uniforms();
    for (size_t i = 0; i < uniforms.size(); ++i) {
      const EffectVariable variable = m_effect->GetVariableByName(uniforms[i]);
      // Passes for any variable that holds numbers. Uniforms the effect has no such variable for
      // are skipped and keep whatever the program holds.
      if (variable.AsScalar().IsValid()) {
        for (const auto& data : parts.variables) {
          // The index is the uniform's place in the program's own list, not the variable's place
          // in the effect.
          if (data->info.name == uniforms[i]) m_data->program->SetValues(i, data->values);
        }
      }
    }
  }
  return Result::Ok;
}

// ---- Effect ----------------------------------------------------------------------------------

Effect::Effect(Device& device, std::unique_ptr<Parts> parts) : m_device(device), m_parts(std::move(parts)) {}
// Defined here, where Parts is a complete type, as the unique_ptr that deletes it requires.
Effect::~Effect() = default;

uint32_t Effect::VariableCount() const { return static_cast<uint32_t>(m_parts->variables.size()); }
EffectVariable Effect::GetVariableByIndex(uint32_t index) const {
  return index < m_parts->variables.size() ? EffectVariable(m_parts->variables[index]) : EffectVariable();
}
// Names are matched exactly, case included, and a missing one gives an empty handle. State and
// sampler blocks are not variables and are not found here.
EffectVariable Effect::GetVariableByName(const std::string& name) const {
  for (const auto& v : m_parts->variables) {
    if (v->info.name == name) return EffectVariable(v);
  }
  return {};
}
EffectVariable Effect::GetVariableBySemantic(const std::string& semantic) const {
  for (const auto& v : m_parts->variables) {
    // Semantics are matched without regard to case. Variables that have none are passed over, so
    // that a search for an empty semantic does not return the first of them.
    if (!v->info.semantic.empty() && SameText(v->info.semantic, semantic)) return EffectVariable(v);
  }
  return {};
}
uint32_t Effect::TechniqueCount() const { return static_cast<uint32_t>(m_parts->techniques.size()); }
EffectTechnique Effect::GetTechniqueByIndex(uint32_t index) {
  return index < m_parts->techniques.size() ? EffectTechnique(this, &m_parts->techniques[index]) : EffectTechnique();
}
EffectTechnique Effect::GetTechniqueByName(const std::string& name) {
  for (const EffectTechniqueData& t : m_parts->techniques) {
    if (t.name == name) return EffectTechnique(this, &t);
  }
  return {};
}

// Works out a vertex shader's inputs from the source tokens alone, so that passes have a signature
// even without a compiler. It gathers the semantics of the entry's parameters in order, expanding
// struct parameters by their members; nullopt means no such function was found.
std::optional<InputSignature> VertexInputSignature(std::string_view hlsl, const std::string& entry) {
  const std::vector<HlslToken> tokens = d3d9::TokeniseHlsl(hlsl).tokens;
  const auto isWord = [&](size_t i, std::string_view w) { return i < tokens.size() && tokens[i].text == w; };
  // Struct members' semantics by struct name.
  std::map<std::string, std::vector<std::string>> structs;
  for (size_t i = 0; i + 2 < tokens.size(); ++i) {
    if (!isWord(i, "struct") || !isWord(i + 2, "{")) continue;
    std::vector<std::string>& semantics = structs[tokens[i + 1].text];
    for (size_t k = i + 3; k + 1 < tokens.size() && !isWord(k, "}"); ++k) {
      // Members without a semantic add nothing. The order of declaration is kept because the
      // register numbers come from it.
      if (isWord(k, ":") && tokens[k + 1].kind == HlslToken::Kind::Identifier) semantics.push_back(tokens[k + 1].text);
    }
  }
  for (size_t i = 1; i + 1 < tokens.size(); ++i) {
    // An identifier in front of the name is taken as the return type. This passes over the use in
    // "CompileShader(vs_4_0, VS())", where a comma stands before the name. The search starts at 1
    // so that this look back stays in range.
    if (tokens[i].text != entry || !isWord(i + 1, "(") || tokens[i - 1].kind != HlslToken::Kind::Identifier) continue;
    std::vector<std::string> semantics;
    // Parameters up to the closing parenthesis: "[in|out] type name [: SEMANTIC]".
    size_t k = i + 2;
    while (k < tokens.size() && !isWord(k, ")") && tokens[k].kind != HlslToken::Kind::End) {
      bool out = false;
      std::vector<std::string> words;
      std::string semantic;
      for (; k < tokens.size() && !isWord(k, ",") && !isWord(k, ")") && tokens[k].kind != HlslToken::Kind::End; ++k) {
        if (isWord(k, ":") && k + 1 < tokens.size()) {
          // The semantic is taken out here and never reaches the list of words, whose first entry
          // has to be the parameter's type.
          semantic = tokens[++k].text;
          continue;
        }
        if (tokens[k].text == "out") out = true;
        // Qualifiers are left out for the same reason: in "in VSInput v" the first word must be
        // VSInput for the struct lookup to work.
        if (tokens[k].kind == HlslToken::Kind::Identifier && tokens[k].text != "in" && tokens[k].text != "uniform") {
          words.push_back(tokens[k].text);
        }
      }
      if (isWord(k, ",")) ++k;
      // Outputs take no input register, so they are dropped before numbering.
      if (out) continue;
      if (!semantic.empty()) {
        semantics.push_back(semantic);
      } else if (!words.empty()) {
        // A parameter with no semantic of its own counts only if its type is a struct seen above;
        // others, such as a uniform float, add no input.
        const auto it = structs.find(words.front());
        if (it != structs.end()) semantics.insert(semantics.end(), it->second.begin(), it->second.end());
      }
    }
    InputSignature signature;
    for (const std::string& s : semantics) {
      // Splits the trailing digits off as the index: "TEXCOORD12" gives "TEXCOORD" and 12, and
      // "POSITION" gives index 0.
      size_t digits = s.size();
      while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1])) != 0) --digits;
      SignatureElement e;
      e.semanticName = s.substr(0, digits);
      for (char& c : e.semanticName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (digits < s.size()) std::from_chars(s.data() + digits, s.data() + s.size(), e.semanticIndex);
      // Registers are numbered in the order the inputs are gathered, from 0 without gaps.
      e.registerIndex = static_cast<uint32_t>(signature.size());
      signature.push_back(std::move(e));
    }
    return signature;
  }
  return std::nullopt;
}

namespace {

// Builds the effect in stages, each needing the one before: preprocess and read the text, make
// state objects and variables, pair textures with samplers, then resolve the passes. The result is
// assigned only at the end, so each refusal on the way leaves the caller's pointer null.
Result MakeEffect(Device& device, std::string_view source, const std::string& fileName,
                  const std::vector<EffectMacro>& macros, EffectIncludeHandler* includes, EffectPool* pool,
                  std::shared_ptr<Effect>& effect, std::string* errors) {
  effect.reset();
  std::string reasons;
  std::vector<d3d9::EffectLineOrigin> origins;
  const auto text = d3d9::PreprocessEffect(source, fileName, macros, includes, &reasons, &origins);
  std::optional<d3d9::EffectInfo> info;
  if (text) info = d3d9::ReadEffect(*text, &reasons);
  // Only the first line of the collected reasons is reported; with no line break in them, the
  // whole text is.
  if (!info) return Refuse(fileName, reasons.substr(0, reasons.find('\n')), errors);

  auto parts = std::make_unique<Effect::Parts>();
  std::map<std::string, std::shared_ptr<BlendState>> blends;
  std::map<std::string, std::shared_ptr<DepthStencilState>> depths;
  std::map<std::string, std::shared_ptr<RasterizerState>> rasters;
  std::string reason;
  const Effect::Parts* shared = pool ? &pool->AsEffect().Inside() : nullptr;
  // Taken by reference and not const because the last step moves the parameter into its variable.
  for (EffectParameterInfo& p : info->parameters) {
    switch (p.type) {
      case EffectParameterType::BlendState: {
        BlendDesc d;
        if (!ReadBlock(p, d, &BlendState1, reason)) return Refuse(fileName, reason, errors);
        device.CreateBlendState(d, blends[p.name]);
        // This continue, like those of the other block types, goes on to the next parameter, so
        // blocks become state objects that passes name and never enter the list of variables.
        continue;
      }
      case EffectParameterType::DepthStencilState: {
        DepthStencilDesc d;
        if (!ReadBlock(p, d, &DepthState1, reason)) return Refuse(fileName, reason, errors);
        device.CreateDepthStencilState(d, depths[p.name]);
        continue;
      }
      case EffectParameterType::RasterizerState: {
        RasterizerDesc d;
        if (!ReadBlock(p, d, &RasterState1, reason)) return Refuse(fileName, reason, errors);
        device.CreateRasterizerState(d, rasters[p.name]);
        continue;
      }
      case EffectParameterType::Sampler: {
        SamplerDesc d;
        if (!ReadBlock(p, d, &SamplerState1, reason)) return Refuse(fileName, reason, errors);
        if (d3d9::Failed(device.CreateSamplerState(d, parts->samplers[p.name]))) {
          return Refuse(fileName, p.name + ": a sampler the device refuses", errors);
        }
        continue;
      }
      default:
        break;
    }
    // A shared variable the pool holds is the pool's.
    std::shared_ptr<EffectVariableData> data;
    if (shared && p.shared) {
      for (const auto& v : shared->variables) {
        // The pool's object itself is taken, not a copy, so its current values count and the
        // initial value written in the child's text is not used.
        if (v->info.name == p.name) data = v;
      }
    }
    if (!data) {
      data = std::make_shared<EffectVariableData>();
      data->values = p.initialValues;
      // Pads or cuts the initial values to the variable's size, which sets a variable without an
      // initial value to zeros. This must come before the move below empties p.
      data->values.resize(ComponentCount(p), 0.0f);
      data->info = std::move(p);
    }
    parts->variables.push_back(std::move(data));
  }
  // The pool's shared variables are the child's too.
  if (shared) {
    for (const auto& v : shared->variables) {
      // Compares pointers, not names: a shared variable the child also declares is already in the
      // list as the pool's object and must not be added twice.
      if (v->info.shared && std::find(parts->variables.begin(), parts->variables.end(), v) == parts->variables.end()) {
        parts->variables.push_back(v);
      }
    }
  }
  const std::vector<HlslToken> tokens = d3d9::TokeniseHlsl(*text).tokens;
  for (const auto& v : parts->variables) {
    if (IsTexture(v->info)) parts->textureSamplers.emplace_back(v->info.name, SamplerReading(tokens, v->info.name));
  }

  // Passes.
  d3d9::ShaderCompiler* compiler = device.Core().Executor().Compiler();
  const auto shaderVariables = ShaderVariables(*text);
  // The compiler gets the text with line directives made from the recorded origins, while the
  // token scans here use the plain text.
  const std::string lined = d3d9::WithLineDirectives(*text, origins);
  size_t passCount = 0;
  for (const d3d9::EffectTechniqueInfo& t : info->techniques) {
    EffectTechniqueData technique{t.name, {}};
    for (const d3d9::EffectPassInfo& p : t.passes) {
      // The count is raised before the test, so the 64th pass is accepted and the 65th refuses the
      // effect.
      if (++passCount > kMaxPasses)
        return Refuse(fileName, "more than " + std::to_string(kMaxPasses) + " passes", errors);
      EffectPassData pass;
      pass.name = p.name;
      // Each has three cases: no value when the pass does not mention the stage, a value with an
      // empty entry for NULL, and a value with an entry to compile.
      std::optional<Compile> vertex, pixel;
      for (const EffectStateAssignment& s : p.states) {
        const std::vector<std::string> args = Arguments(Squeezed(s.value));
        // Refuse logs a record, so this is a function called only on the failing paths and not a
        // result prepared for each statement.
        const auto unknown = [&] {
          return Refuse(fileName,
                        t.name + "." + p.name + ": unknown pass statement \"" + s.state + s.value.substr(0, 64) + "\"",
                        errors);
        };
        if (s.state == "SetVertexShader" || s.state == "SetPixelShader") {
          auto compile = CompileOf(s.value);
          // Not a direct CompileShader call: "(MyVS)" may name a shader variable declared in the
          // text, which must be of the same stage as the statement.
          if (!compile && args.size() == 1) {
            // A shader variable of the statement's stage.
            const auto it = shaderVariables.find(args[0]);
            const char* type = s.state == "SetVertexShader" ? "VertexShader" : "PixelShader";
            if (it != shaderVariables.end() && it->second.first == type) compile = it->second.second;
          }
          if (!compile) return unknown();
          (s.state == "SetVertexShader" ? vertex : pixel) = compile;
        } else if (s.state == "SetGeometryShader") {
          // NULL is accepted since it asks for what the device does anyway; a real geometry shader
          // refuses the effect, because the pass could not draw as written.
          if (!SameText(Squeezed(s.value), "(NULL)")) {
            return Refuse(fileName, t.name + "." + p.name + ": geometry shaders are not run", errors);
          }
        } else if (s.state == "SetBlendState" && args.size() == 3) {
          pass.setsBlend = true;
          // For NULL the flag is set and the pointer stays null, so applying the pass returns the
          // device to its default blending.
          if (!SameText(args[0], "NULL")) {
            const auto it = blends.find(args[0]);
            if (it == blends.end()) return unknown();
            pass.blend = it->second;
          }
          const std::string factor = args[1];
          std::vector<float> values;
          // Taking the six characters of "float4" off "float4(0,0,0,1)" leaves "(0,0,0,1)", which
          // splits into four arguments. Any other form gives none and fails the count below.
          const auto inner = Arguments(factor.starts_with("float4") ? factor.substr(6) : "");
          for (const auto& a : inner) {
            // An argument that is no number is left out, so "float4(0,0,x,0)" yields three values
            // and is refused below.
            if (const auto n = Number(a)) values.push_back(*n);
          }
          if (values.size() != 4 || !Number(args[2])) return unknown();
          std::copy(values.begin(), values.end(), pass.blendFactor.begin());
          pass.sampleMask = static_cast<uint32_t>(*Number(args[2]));
        } else if (s.state == "SetDepthStencilState" && args.size() == 2) {
          pass.setsDepth = true;
          if (!SameText(args[0], "NULL")) {
            const auto it = depths.find(args[0]);
            if (it == depths.end()) return unknown();
            pass.depth = it->second;
          }
          const auto ref = Number(args[1]);
          if (!ref) return unknown();
          pass.stencilRef = static_cast<uint32_t>(*ref);
        } else if (s.state == "SetRasterizerState" && args.size() == 1) {
          pass.setsRaster = true;
          if (!SameText(args[0], "NULL")) {
            const auto it = rasters.find(args[0]);
            if (it == rasters.end()) return unknown();
            pass.raster = it->second;
          }
        } else {
          return unknown();
        }
      }
      if (vertex || pixel) {
        pass.setsShaders = true;
        // An explicit NULL has no function to look for. For a real entry the signature is needed
        // before the vertex shader object is made, as that object carries it.
        if (vertex && !vertex->entry.empty()) {
          const auto signature = VertexInputSignature(*text, vertex->entry);
          if (!signature)
            return Refuse(fileName, t.name + "." + p.name + ": no vertex shader " + vertex->entry, errors);
          pass.signature = *signature;
        }
        // A program is made of both stages, so a pass that names only one gets none even when
        // there is a compiler.
        if (vertex && pixel && !vertex->entry.empty() && !pixel->entry.empty() && compiler) {
          std::string compileErrors;
          pass.program = compiler->Compile(
              lined, fileName, {vertex->entry, vertex->profile, pixel->entry, pixel->profile}, compileErrors);
          if (!pass.program) return Refuse(fileName, compileErrors.substr(0, compileErrors.find('\n')), errors);
        }
        if (vertex && !vertex->entry.empty())
          device.CreateVertexShader(pass.signature, pass.program, pass.vertexShader);
        // The pixel shader object carries nothing but its existence, which the device checks for
        // at a draw; the compiled code travels with the vertex shader.
        if (pixel && !pixel->entry.empty()) device.CreatePixelShader(pass.pixelShader);
      }
      technique.passes.push_back(std::move(pass));
    }
    parts->techniques.push_back(std::move(technique));
  }
  effect = std::make_shared<Effect>(device, std::move(parts));
  return Result::Ok;
}

}  // namespace

Result CreateEffectFromMemory(Device& device, std::string_view source, const std::string& fileName,
                              const std::vector<EffectMacro>& macros, EffectIncludeHandler* includes, EffectPool* pool,
                              std::shared_ptr<Effect>& effect, std::string* errors) {
  return MakeEffect(device, source, fileName, macros, includes, pool, effect, errors);
}

// Makes a pool by building an ordinary effect, with no pool of its own, and wrapping it. Child
// effects later find its shared variables by name. On failure the pool pointer stays null and the
// reason is in errors, as for an effect.
Result CreateEffectPoolFromMemory(Device& device, std::string_view source, const std::string& fileName,
                                  const std::vector<EffectMacro>& macros, EffectIncludeHandler* includes,
                                  std::shared_ptr<EffectPool>& pool, std::string* errors) {
  pool.reset();
  std::shared_ptr<Effect> effect;
  const Result r = MakeEffect(device, source, fileName, macros, includes, nullptr, effect, errors);
  if (d3d9::Succeeded(r)) pool = std::make_shared<EffectPool>(std::move(effect));
  return r;
}

}  // namespace platform::d3d10
