// Effects from the fixture files under TestData/Platform/Effects: the preprocessor, the reader,
// parameters by handle, name and semantic, shared parameters, and techniques run through a
// state manager.
#include <chrono>
#include <map>

#include <gtest/gtest.h>

#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/D3DXEffect.h"
#include "tests/Platform/D3D9/D3D9TestDevice.h"
#include "tests/Support/TestData.h"

namespace {

using namespace platform::d3d9;
using tests::d3d9::D3D9DeviceTest;

// Runs the effect code at three depths: the preprocessor on plain text, the reader on plain text,
// and whole effects created on the test device. The device tests mostly load material.fx through
// EffectTest::Material, look parameters up by handle and then read values back from the effect or
// the device. TableIncludes feeds includes from memory, and CountingStateManager sits between an
// effect and the device, so a pass can be checked both by what it set and by how many calls it
// took. A technique has to be run in the order Begin, BeginPass, CommitChanges if parameters
// changed, EndPass, End.
std::string Fixture(const std::string& name) { return test::TestDataPath("Platform/Effects/" + name); }

// Includes from a table of texts.
class TableIncludes final : public EffectIncludeHandler {
 public:
  // The include type and the including file's name are ignored, so the table is flat and a name
  // must match a key exactly. An unknown name returns false and leaves text as it was.
  bool Open(IncludeType, const std::string& name, const std::string&, std::string& text) override {
    const auto it = files.find(name);
    if (it == files.end()) return false;
    text = it->second;
    return true;
  }
  std::map<std::string, std::string> files;
};

// Passes everything to the device and counts what it was given.
class CountingStateManager final : public EffectStateManager {
 public:
  // Only a reference is kept, so the device has to outlive the manager and the effect that holds
  // it.
  explicit CountingStateManager(Device& device) : m_device(device) {}
  Result SetTransform(uint32_t s, const Matrix& m) override { return m_device.SetTransform(s, m); }
  Result SetMaterial(const Material& m) override { return m_device.SetMaterial(m); }
  Result SetLight(uint32_t i, const Light& l) override { return m_device.SetLight(i, l); }
  Result LightEnable(uint32_t i, bool e) override { return m_device.LightEnable(i, e); }
  // Counted before the call is passed on, so a call the device refuses counts too.
  Result SetRenderState(uint32_t s, uint32_t v) override {
    ++renderStates;
    return m_device.SetRenderState(s, v);
  }
  Result SetTexture(uint32_t s, std::shared_ptr<BaseTexture> t) override {
    ++textures;
    return m_device.SetTexture(s, std::move(t));
  }
  Result SetTextureStageState(uint32_t s, uint32_t t, uint32_t v) override { return m_device.SetTextureStageState(s, t, v); }
  Result SetSamplerState(uint32_t s, uint32_t t, uint32_t v) override {
    ++samplerStates;
    return m_device.SetSamplerState(s, t, v);
  }
  Result SetNPatchMode(float n) override { return m_device.SetNPatchMode(n); }
  Result SetFVF(uint32_t f) override { return m_device.SetFVF(f); }
  Result SetVertexShader(std::shared_ptr<VertexShader> s) override { return m_device.SetVertexShader(std::move(s)); }
  Result SetVertexShaderConstantF(uint32_t a, const float* d, uint32_t c) override { return m_device.SetVertexShaderConstantF(a, d, c); }
  Result SetVertexShaderConstantI(uint32_t a, const int32_t* d, uint32_t c) override { return m_device.SetVertexShaderConstantI(a, d, c); }
  Result SetVertexShaderConstantB(uint32_t a, const int32_t* d, uint32_t c) override { return m_device.SetVertexShaderConstantB(a, d, c); }
  Result SetPixelShader(std::shared_ptr<PixelShader> s) override { return m_device.SetPixelShader(std::move(s)); }
  Result SetPixelShaderConstantF(uint32_t a, const float* d, uint32_t c) override { return m_device.SetPixelShaderConstantF(a, d, c); }
  Result SetPixelShaderConstantI(uint32_t a, const int32_t* d, uint32_t c) override { return m_device.SetPixelShaderConstantI(a, d, c); }
  Result SetPixelShaderConstantB(uint32_t a, const int32_t* d, uint32_t c) override { return m_device.SetPixelShaderConstantB(a, d, c); }

  // The counts run for the life of the manager and nothing resets them, so a test must read them
  // before a later pass adds to them.
  int renderStates = 0;
  int samplerStates = 0;
  int textures = 0;

 private:
  Device& m_device;
};

class EffectTest : public D3D9DeviceTest {
 protected:
  // The check does not stop the test, because gtest's fatal assertions need a void function.
  // Callers therefore test the returned pointer themselves before using it. Inside this class the
  // name Material means this method and hides the struct of that name.
  std::shared_ptr<Effect> Material(const std::vector<EffectMacro>& macros, EffectPool* pool = nullptr) {
    std::shared_ptr<Effect> effect;
    std::string errors;
    // No include handler is given, so the file's own includes are found by CreateEffectFromFile.
    EXPECT_EQ(CreateEffectFromFile(*device, Fixture("material.fx"), macros, nullptr, pool, effect, &errors), Result::Ok)
        << errors;
    return effect;
  }
};

TEST_F(EffectTest, ParametersKeepTheirTypesSemanticsAndInitialValues) {
  const auto effect = Material({});
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->GetDesc().techniques, 2u);
  EXPECT_EQ(effect->GetDesc().functions, 2u);

  EffectParameterDesc desc;
  // The parameter is found by semantic but answers with its own name, Bones. The 0 passed as
  // parent asks at the top level of the effect.
  ASSERT_EQ(effect->GetParameterDesc(effect->GetParameterBySemantic(0, "bonestoworldarray"), desc), Result::Ok);
  EXPECT_EQ(desc.name, "Bones");
  EXPECT_EQ(desc.parameterClass, EffectParameterClass::MatrixRows);
  EXPECT_EQ(desc.elements, 4u);  // MAX_BONES from the include
  // One element is a 4x4 matrix of 4-byte floats, 64 bytes, so the whole array takes 256.
  EXPECT_EQ(desc.bytes, 4u * 64);

  Vector4 colour;
  ASSERT_EQ(effect->GetVector(effect->GetParameterByName(0, "ColorMultiply"), colour), Result::Ok);
  EXPECT_EQ(colour, (Vector4{1.0f, 0.5f, 0.25f, 1.0f}));
  // Handle 0 means not found. A failed lookup shows itself only by this value, not by a result
  // code.
  EXPECT_EQ(effect->GetParameterBySemantic(0, "Missing"), 0u);

  const EffectHandle world = effect->GetParameterBySemantic(0, "World");
  const Matrix m = MatrixTranslation(1, 2, 3);
  ASSERT_EQ(effect->SetMatrix(world, m), Result::Ok);
  Matrix back;
  ASSERT_EQ(effect->GetMatrix(world, back), Result::Ok);
  EXPECT_EQ(back, m);
  // The type is checked as well as the handle: ColorMultiply exists, but it is a vector and does
  // not take a matrix.
  EXPECT_EQ(effect->SetMatrix(effect->GetParameterByName(0, "ColorMultiply"), m), Result::InvalidCall);
}

TEST_F(EffectTest, AnnotationsAnswerTheirStringsAndNumbers) {
  const auto effect = Material({});
  ASSERT_TRUE(effect);
  const EffectHandle environment = effect->GetParameterBySemantic(0, "EnvironmentTexture");
  EffectParameterDesc desc;
  effect->GetParameterDesc(environment, desc);
  EXPECT_EQ(desc.type, EffectParameterType::TextureCube);
  std::string source;
  // An annotation has a handle like a parameter's, so the same getters read it. Its owner's handle
  // is passed to the lookup to say whose annotation is meant.
  ASSERT_EQ(effect->GetString(effect->GetAnnotationByName(environment, "source"), source), Result::Ok);
  EXPECT_EQ(source, "data\\textures\\sky_cube.dds");

  const EffectHandle diffuse = effect->GetParameterByName(0, "Diffuse");
  int32_t mips = 0;
  ASSERT_EQ(effect->GetInt(effect->GetAnnotationByName(diffuse, "mips"), mips), Result::Ok);
  EXPECT_EQ(mips, 3);
  // Indexes start at 0, so this asks for a third annotation. Running past the end gives handle 0,
  // which lets a caller loop until it sees one.
  EXPECT_EQ(effect->GetAnnotation(diffuse, 2), 0u);

  const EffectHandle technique = effect->GetTechniqueByName("Default");
  ASSERT_EQ(effect->GetString(effect->GetAnnotationByName(technique, "kind"), source), Result::Ok);
  EXPECT_EQ(source, "opaque");
  bool last = false;
  // Passes own annotations too; the handle is reached step by step from the technique to pass P1
  // and then to its annotation.
  ASSERT_EQ(effect->GetBool(effect->GetAnnotationByName(effect->GetPassByName(technique, "P1"), "last"), last), Result::Ok);
  EXPECT_TRUE(last);
}

TEST_F(EffectTest, TheVertexInputIsTheMembersOfInputVertexDeclaration) {
  const auto effect = Material({});
  ASSERT_TRUE(effect);
  // The struct's handle is used below as the parent of lookups, which narrows them to its members.
  const EffectHandle input = effect->GetParameterByName(0, "InputVertexDeclaration");
  EffectParameterDesc desc;
  ASSERT_EQ(effect->GetParameterDesc(input, desc), Result::Ok);
  EXPECT_EQ(desc.parameterClass, EffectParameterClass::Struct);
  EXPECT_EQ(desc.structMembers, 4u);
  // Five semantics are found among four members because POSITION and POSITION0 name the same one:
  // a semantic without a number stands for index 0.
  for (const char* semantic : {"POSITION0", "NORMAL0", "TANGENT0", "TEXCOORD0", "POSITION"}) {
    EXPECT_NE(effect->GetParameterBySemantic(input, semantic), 0u) << semantic;
  }
  // The index must match as well as the name. NORMAL1 is not answered by the member that has
  // NORMAL0, so a caller can tell which vertex inputs are really used.
  for (const char* semantic : {"COLOR0", "NORMAL1", "TEXCOORD1", "BLENDINDICES0"}) {
    EXPECT_EQ(effect->GetParameterBySemantic(input, semantic), 0u) << semantic;
  }
  ASSERT_EQ(effect->GetParameterDesc(effect->GetParameterBySemantic(input, "TEXCOORD0"), desc), Result::Ok);
  EXPECT_EQ(desc.name, "UV");
  EXPECT_EQ(desc.columns, 2u);
}

TEST_F(EffectTest, CallerDefinesSwitchParameters) {
  // A row gives the caller's macros and which parameters must then exist. An empty value still
  // defines the macro. In the third row RIGID_MESH cancels NORMALMAP_ENABLED, so the normal map
  // goes and the gloss value comes back; in these rows exactly one of the two is present.
  struct Case {
    std::vector<EffectMacro> macros;
    bool normalMap, gloss, shadow;
  } cases[] = {
      {{}, false, true, false},
      {{{"NORMALMAP_ENABLED", ""}}, true, false, false},
      {{{"NORMALMAP_ENABLED", ""}, {"RIGID_MESH", ""}}, false, true, false},
      {{{"SHADOWS_ENABLED", "1"}}, false, true, true},
  };
  for (const Case& c : cases) {
    const auto effect = Material(c.macros);
    ASSERT_TRUE(effect);
    // A parameter in a dropped branch of the file is not in the effect at all, so its lookup gives
    // 0.
    EXPECT_EQ(effect->GetParameterBySemantic(0, "NormalMapTexture") != 0, c.normalMap);
    EXPECT_EQ(effect->GetParameterBySemantic(0, "GlossValue") != 0, c.gloss);
    EXPECT_EQ(effect->GetParameterBySemantic(0, "TextureShadow") != 0, c.shadow);
  }
}

TEST_F(EffectTest, SharedParametersHoldOneValueForTheWholePool) {
  // Declared before the effects that use it, so it is destroyed after them.
  EffectPool pool;
  std::shared_ptr<Effect> globals;
  ASSERT_EQ(CreateEffectFromFile(*device, Fixture("globals.fx"), {}, nullptr, &pool, globals), Result::Ok);
  const auto material = Material({}, &pool);
  ASSERT_TRUE(material);
  const Matrix m = MatrixScaling(2, 3, 4);
  // Written through one effect and read below through the other, with the handle looked up
  // separately in each. The second effect sees the scaling without being told of it.
  ASSERT_EQ(globals->SetMatrix(globals->GetParameterBySemantic(0, "ViewProjection"), m), Result::Ok);
  Matrix seen;
  ASSERT_EQ(material->GetMatrix(material->GetParameterBySemantic(0, "ViewProjection"), seen), Result::Ok);
  EXPECT_EQ(seen, m);
  EffectParameterDesc desc;
  material->GetParameterDesc(material->GetParameterByName(0, "ViewProjection"), desc);
  EXPECT_TRUE(desc.shared);
  // Without a pool nothing is shared.
  const auto alone = Material({});
  // The variable still holds the scaling from the pool, so finding a default matrix in it shows
  // that the call wrote the separate effect's own value.
  ASSERT_EQ(alone->GetMatrix(alone->GetParameterByName(0, "ViewProjection"), seen), Result::Ok);
  EXPECT_EQ(seen, Matrix{});
}

TEST_F(EffectTest, PassesSetTheirStatesThroughTheStateManagerAndEndRestoresThem) {
  const auto effect = Material({});
  ASSERT_TRUE(effect);
  auto manager = std::make_shared<CountingStateManager>(*device);
  // Set before Begin, so the states of the first pass already go through the counting manager.
  effect->SetStateManager(manager);
  std::shared_ptr<Texture> diffuse, other;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, diffuse), Result::Ok);
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, other), Result::Ok);
  const EffectHandle diffuseParameter = effect->GetParameterBySemantic(0, "DiffuseTexture");
  ASSERT_EQ(effect->SetTexture(diffuseParameter, diffuse), Result::Ok);

  ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("Default")), Result::Ok);
  uint32_t passes = 0;
  // A pass cannot start before Begin has opened the technique.
  EXPECT_EQ(effect->BeginPass(0), Result::InvalidCall);
  ASSERT_EQ(effect->Begin(&passes, 0), Result::Ok);
  EXPECT_EQ(passes, 2u);
  ASSERT_EQ(effect->BeginPass(0), Result::Ok);
  // These values are read from the device, not from the effect, so they show that the manager
  // passed them on. The checks after End expect other values for the cull mode, the blending and
  // the magnifying filter, so the pass has really changed those.
  EXPECT_EQ(device->GetRenderState(RenderState::CullMode), 2u);
  EXPECT_EQ(device->GetRenderState(RenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(device->GetRenderState(RenderState::SrcBlend), 5u);
  EXPECT_EQ(device->GetRenderState(RenderState::DestBlend), 6u);
  EXPECT_EQ(device->GetRenderState(RenderState::AlphaRef), 0x80u);
  EXPECT_EQ(device->GetSamplerState(0, SamplerState::MinFilter), 2u);
  EXPECT_EQ(device->GetSamplerState(0, SamplerState::MagFilter), 3u);
  EXPECT_EQ(device->GetSamplerState(0, SamplerState::AddressU), 3u);
  EXPECT_EQ(device->GetTexture(0), diffuse);
  EXPECT_NE(device->GetVertexShader(), nullptr);
  EXPECT_NE(device->GetPixelShader(), nullptr);
  // Five render states are read above and six were sent, so the pass also sets one that is not
  // looked at here.
  EXPECT_EQ(manager->renderStates, 6);
  EXPECT_EQ(manager->samplerStates, 3);

  // Changing a parameter while a pass is active does not touch the device. The old texture stays
  // in stage 0 until CommitChanges sends the new one.
  ASSERT_EQ(effect->SetTexture(diffuseParameter, other), Result::Ok);
  EXPECT_EQ(device->GetTexture(0), diffuse);
  ASSERT_EQ(effect->CommitChanges(), Result::Ok);
  EXPECT_EQ(device->GetTexture(0), other);
  ASSERT_EQ(effect->EndPass(), Result::Ok);

  ASSERT_EQ(effect->BeginPass(1), Result::Ok);
  EXPECT_EQ(device->GetRenderState(RenderState::ZWriteEnable), 0u);
  // The second pass puts the same parameter in stage 1, and it takes the value set during the
  // first pass without another CommitChanges.
  EXPECT_EQ(device->GetTexture(1), other);
  ASSERT_EQ(effect->EndPass(), Result::Ok);
  ASSERT_EQ(effect->End(), Result::Ok);

  // The caller's states are back: the cull mode goes from 2 to 3 and depth writing from 0 to 1,
  // although two different passes had changed them. The textures and the vertex shader are empty
  // again as they were before Begin.
  EXPECT_EQ(device->GetRenderState(RenderState::CullMode), 3u);
  EXPECT_EQ(device->GetRenderState(RenderState::AlphaBlendEnable), 0u);
  EXPECT_EQ(device->GetRenderState(RenderState::ZWriteEnable), 1u);
  EXPECT_EQ(device->GetSamplerState(0, SamplerState::MagFilter), 1u);
  EXPECT_EQ(device->GetTexture(0), nullptr);
  EXPECT_EQ(device->GetTexture(1), nullptr);
  EXPECT_EQ(device->GetVertexShader(), nullptr);
  // The technique is already closed, so a second End is refused rather than restoring states
  // twice.
  EXPECT_EQ(effect->End(), Result::InvalidCall);
}

TEST_F(EffectTest, TheLogSaysOnceThatShaderBodiesAreNotCompiled) {
  Material({});
  Material({{"SHADOWS_ENABLED", ""}});
  size_t notices = 0;
  // The comparison adds 1 for a record that holds the notice and 0 for any other.
  for (const auto& record : log) notices += record.find("shader bodies are not compiled") != std::string::npos;
  // Another test of the process may have seen the notice first.
  EXPECT_LE(notices, 1u);
  std::shared_ptr<Effect> effect;
  EXPECT_EQ(CreateEffect(*device, "float4 F() : COLOR { return 0; }", "f.fx", {}, nullptr, nullptr, effect), Result::Ok);
  // The whole log is gone through again and its notices taken off the earlier count. With one
  // notice before and none new, 1 - 1 gives 0; a new one would take the unsigned count below zero,
  // where it wraps to a huge number and fails the check.
  for (const auto& record : log) notices -= record.find("shader bodies are not compiled") != std::string::npos;
  EXPECT_EQ(notices, 0u);
}

TEST_F(EffectTest, ASelfIncludeAndTooDeepIncludesAreRefused) {
  std::shared_ptr<Effect> effect;
  std::string errors;
  EXPECT_EQ(CreateEffectFromFile(*device, Fixture("self_include.fx"), {}, nullptr, nullptr, effect, &errors),
            Result::InvalidData);
  // The message names the file at fault, so an author can find the loop.
  EXPECT_NE(errors.find("\"self_include.fx\" includes itself"), std::string::npos) << errors;
  EXPECT_TRUE(Logged("CreateEffect: "));

  TableIncludes includes;
  // Builds a chain in which f0 includes f1 and so on up to f19, which includes f20. No file
  // includes itself, so only the depth limit can stop it.
  for (int i = 0; i < 20; ++i) includes.files["f" + std::to_string(i)] = "#include \"f" + std::to_string(i + 1) + "\"\n";
  includes.files["f20"] = "float Deep;\n";
  errors.clear();
  // Starting at f0 the chain is 21 files long, over the limit of 16. Starting at f10, as below, it
  // is 11 files and is accepted, which shows that the depth counts and not the size of the table.
  EXPECT_EQ(CreateEffect(*device, "#include \"f0\"\n", "top.fx", {}, &includes, nullptr, effect, &errors), Result::InvalidData);
  EXPECT_NE(errors.find("includes nested deeper than 16"), std::string::npos) << errors;
  errors.clear();
  EXPECT_EQ(CreateEffect(*device, "#include \"f10\"\n", "top.fx", {}, &includes, nullptr, effect, &errors), Result::Ok) << errors;
  // The parameter sits in the last file of the chain, so finding it proves that the includes were
  // followed to the end.
  EXPECT_NE(effect->GetParameterByName(0, "Deep"), 0u);
  EXPECT_EQ(CreateEffect(*device, "#include \"nowhere\"\n", "top.fx", {}, &includes, nullptr, effect, &errors),
            Result::InvalidData);
}

// A condition to put after #if, and whether its first branch must survive.
struct Expression {
  const char* condition;
  bool kept;
};

TEST(EffectPreprocessorTest, ConditionsEvaluateDefinedMacrosAndArithmetic) {
  // A is 2 and B is not defined. An unknown name counts as 0 instead of failing, so UNDEFINED_NAME
  // is false. By the numbers, 2 * 3 - 1 is 5, 2 | 4 is 6, 0x10 is 16, and TWICE(2) is 4, which
  // also shows macros with arguments expanding inside a condition.
  const Expression cases[] = {
      {"defined(A)", true},        {"defined B", false},      {"!defined(B) && A == 2", true},
      {"A * 3 - 1 == 5", true},    {"(A | 4) == 6", true},    {"UNDEFINED_NAME", false},
      {"0x10 > 15 || B", true},    {"A >= 3", false},         {"TWICE(A) == 4", true},
  };
  for (const Expression& c : cases) {
    const std::string source = std::string("#define TWICE(x) ((x) * 2)\n#if ") + c.condition + "\nkept\n#else\ndropped\n#endif\n";
    std::string errors;
    const auto text = PreprocessEffect(source, "t.fx", {{"A", "2"}}, nullptr, &errors);
    ASSERT_TRUE(text) << c.condition << ": " << errors;
    EXPECT_EQ(text->find(c.kept ? "kept" : "dropped") != std::string::npos, true) << c.condition;
    // The other branch must be gone too; otherwise a preprocessor that kept both would pass.
    EXPECT_EQ(text->find(c.kept ? "dropped" : "kept"), std::string::npos) << c.condition;
  }
}

TEST(EffectPreprocessorTest, MacrosExpandOutsideStringsAndBrokenDirectivesFail) {
  std::string errors;
  // The arguments are expanded but no brackets are added, so MUL(N, 2) becomes 3 * 2. The N in
  // quotes stays. The text compared below ends at the string, so what becomes of the two comments
  // is left open.
  const auto text = PreprocessEffect("#define N 3\n#define MUL(a, b) a * b\nfloat x[N] = MUL(N, 2); \"N\" /* N */ // N\n",
                                     "t.fx", {}, nullptr, &errors);
  ASSERT_TRUE(text) << errors;
  EXPECT_NE(text->find("float x[3] = 3 * 2; \"N\""), std::string::npos) << *text;
  // An escaped quote does not end the string, and slashes inside it do not start a comment. The
  // last N lies outside and becomes 3, so the end of the string was found at the right place.
  const auto quoted = PreprocessEffect("#define N 3\nstring s = \"a\\\" N // b\"; N\n", "t.fx", {}, nullptr, &errors);
  ASSERT_TRUE(quoted) << errors;
  EXPECT_NE(quoted->find("\"a\\\" N // b\"; 3"), std::string::npos) << *quoted;
  // Covers unbalanced conditions, #error, an unfinished expression, division by zero, an unknown
  // directive and a define without a name. The macro that names itself must not expand for ever,
  // or the call would never return.
  for (const char* broken : {"#if 1\n", "#endif\n", "#else\n", "#error stop here\n", "#if 1 +\n#endif\n",
                             "#define SELF SELF SELF\nSELF\n#if 1/0\n#endif\n", "#bogus\n", "#define\n"}) {
    errors.clear();
    EXPECT_FALSE(PreprocessEffect(broken, "t.fx", {}, nullptr, &errors)) << broken;
    EXPECT_FALSE(errors.empty()) << broken;
  }
  // Macros given by the caller are checked as well: a name cannot begin with a digit.
  EXPECT_FALSE(PreprocessEffect("x", "t.fx", {{"1bad", ""}}, nullptr, &errors));
}

// Macros that each use the next twice grow exponentially: the whole file's expansion budget stops
// them while they expand, with a "too large" record, at once and with little memory, also when the
// growth is split over many lines.
TEST(EffectPreprocessorTest, ExponentialMacrosAreRefusedWhileTheyExpand) {
#ifdef NDEBUG
  constexpr auto kQuickly = std::chrono::seconds(1);
#else
  constexpr auto kQuickly = std::chrono::seconds(10);  // unoptimised, sanitised builds
#endif
  std::string doubling;
  // M0 stands for two M1, and so on to M40, so a full expansion would hold 2 to the power 40
  // copies of x, about a million million. It could never be measured after the fact.
  for (int i = 0; i < 40; ++i) doubling += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + " M" + std::to_string(i + 1) + "\n";
  doubling += "#define M40 x\n";
  // Wide rather than deep: each line is a quarter megabyte from a few hundred expansions.
  std::string wide = "#define W0";
  // W0 is 256 times a space and a letter, 512 bytes. Nine doublings make W9 512 times as long,
  // 262144 bytes.
  for (int i = 0; i < 256; ++i) wide += " w";
  wide += "\n";
  for (int i = 1; i < 10; ++i) wide += "#define W" + std::to_string(i) + " W" + std::to_string(i - 1) + " W" + std::to_string(i - 1) + "\n";
  // All 2000 lines would come to about 500 MB, though no single one is large, so a limit counted
  // afresh for each line would not stop this file.
  for (int i = 0; i < 2000; ++i) wide += "float a" + std::to_string(i) + " = W9;\n";
  // The doubling macros are tried in plain text and in a condition, since both places expand
  // macros.
  const struct {
    std::string source;
    bool quick;  // the wide file's cost is its 16 MB of text, like a big file's
  } cases[] = {
      {doubling + "float4 a = M0;\n", true},
      {doubling + "#if M0\n#endif\n", true},
      {wide, false},
  };
  for (const auto& [source, quick] : cases) {
    std::string errors;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(PreprocessEffect(source, "t.fx", {}, nullptr, &errors)) << source.substr(0, 80);
    if (quick) {
      EXPECT_LT(std::chrono::steady_clock::now() - started, kQuickly) << source.substr(0, 80);
    }
    // The reason matters: a refusal for some other error would not show that the budget works.
    EXPECT_NE(errors.find("too large"), std::string::npos) << errors;
  }
  // A file that uses its macros many times but reasonably expands as before.
  std::string many = "#define PI 3.14159\n#define TWO_PI (2 * PI)\n";
  // Forty thousand expansions in all, two to a line, but little text. The last line is checked
  // below to show that nothing was cut off.
  for (int i = 0; i < 20000; ++i) many += "float a" + std::to_string(i) + " = TWO_PI;\n";
  std::string errors;
  const auto text = PreprocessEffect(many, "t.fx", {}, nullptr, &errors);
  ASSERT_TRUE(text) << errors;
  EXPECT_NE(text->find("float a19999 = (2 * 3.14159);"), std::string::npos);
}

// A compiler that names the effect's own lines needs to know where each line of the expanded
// text came from: includes bring their file's lines, the include's own line follows them, and a
// joined line keeps the lines after it where they were.
TEST(EffectPreprocessorTest, SaysWhichFileAndLineEachExpandedLineCameFrom) {
  TableIncludes includes;
  includes.files["inc.fxh"] = "x\ny\n";
  std::string errors;
  std::vector<EffectLineOrigin> origins;
  const auto text = PreprocessEffect("a\n#include \"inc.fxh\"\nb \\\n c\nd\n", "main.fx", {}, &includes, &errors, &origins);
  ASSERT_TRUE(text) << errors;
  EXPECT_EQ(*text, "a\nx\ny\n\n\nb  c\n\nd\n\n");
  ASSERT_EQ(origins.size(), 3u);
  const EffectLineOrigin expected[] = {{1, "main.fx", 1}, {2, "inc.fxh", 1}, {5, "main.fx", 2}};
  for (size_t i = 0; i < origins.size(); ++i) {
    EXPECT_EQ(origins[i].outputLine, expected[i].outputLine) << i;
    EXPECT_EQ(origins[i].file, expected[i].file) << i;
    EXPECT_EQ(origins[i].line, expected[i].line) << i;
  }
  EXPECT_EQ(WithLineDirectives(*text, origins),
            "#line 1 \"main.fx\"\na\n#line 1 \"inc.fxh\"\nx\ny\n\n#line 2 \"main.fx\"\n\nb  c\n\nd\n\n");
  // A name from outside cannot end the directive's string early.
  EXPECT_EQ(WithLineDirectives("z\n", {{1, "bad\"name\n", 7}}), "#line 7 \"bad'name?\"\nz\n");
  // An error after a joined line names the line it is on.
  errors.clear();
  EXPECT_FALSE(PreprocessEffect("#define A 1 \\\n + 2\n#error here\n", "t.fx", {}, nullptr, &errors));
  EXPECT_NE(errors.find("t.fx(3): #error here"), std::string::npos) << errors;
}

TEST(EffectReaderTest, RefusesWhatDoesNotParseAndCapsSizes) {
  // Besides broken syntax the list holds two array sizes that parse but are refused, 0 and 100000.
  for (const char* broken : {"float4 x", "unknown_type x;", "float x[0];", "float x[100000];", "technique T { pass P { ZEnable = TRUE } }",
                             "struct S { float a; ", "float4 F( { }", "technique T { nonsense }"}) {
    std::string errors;
    EXPECT_FALSE(ReadEffect(broken, &errors)) << broken;
    EXPECT_NE(errors.find("line "), std::string::npos) << broken;
  }
  // Structs of structs cannot multiply their members without bound.
  std::string nested = "struct S0 { float a; float b; };\n";
  // A struct holds two of the one before, so S0 has 2 floats, S1 has 4 and S19 would have 1048576,
  // from only twenty short lines. The reader has to count members through the nesting to catch
  // this.
  for (int i = 1; i < 20; ++i) {
    nested += "struct S" + std::to_string(i) + " { S" + std::to_string(i - 1) + " a; S" + std::to_string(i - 1) + " b; };\n";
  }
  std::string errors;
  EXPECT_FALSE(ReadEffect(nested, &errors));
  EXPECT_NE(errors.find("too many members"), std::string::npos) << errors;
}

}  // namespace
