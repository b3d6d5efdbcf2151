// "fx_4_0" effects on the headless Direct3D 10 device: techniques and passes, state blocks, the
// pass's input signature, lookups, typed views, includes and macros, pools shared with children,
// Apply, and the refusals of what the layer does not know.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D10/D3D10Effect.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/RecordingExecutor.h"

namespace {

using namespace platform::d3d10;
namespace d3d9 = platform::d3d9;

// The effect includes "common.fxh" first (its first line), which Includes hands out.
constexpr const char* kQuadEffect = R"(#include "common.fxh"
cbuffer PerObject : register(b0) {
  float4x4 WorldViewProj : WORLDVIEWPROJECTION;
  float Fade : FADE = 0.5;
};
Texture2D Diffuse : DIFFUSEMAP;
SamplerState Linear { Filter = MIN_MAG_MIP_LINEAR; AddressU = Wrap; AddressV = Clamp; };
BlendState AlphaBlend { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; RenderTargetWriteMask[0] = 0x0F; };
DepthStencilState NoDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
RasterizerState NoCull { CullMode = NONE; };

struct VSIn { float3 pos : POSITION; float3 normal : NORMAL; float2 uv : TEXCOORD0; };
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VSOut VS(VSIn input) {
  VSOut o;
  o.pos = mul(float4(input.pos, 1), WorldViewProj);
  o.uv = input.uv;
  return o;
}
float4 PS(VSOut input) : SV_Target { return Diffuse.Sample(Linear, input.uv) * Tint * Fade; }
float4 PSPlain(VSOut input) : SV_Target { return Tint; }

technique10 Main {
#ifdef PLAIN
  pass Plain {
#else
  pass Textured {
#endif
    SetVertexShader(CompileShader(vs_4_0, VS()));
    SetGeometryShader(NULL);
#ifdef PLAIN
    SetPixelShader(CompileShader(ps_4_0, PSPlain()));
#else
    SetPixelShader(CompileShader(ps_4_0, PS()));
#endif
    SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    SetDepthStencilState(NoDepth, 0);
    SetRasterizerState(NoCull);
  }
}
)";

// Stands in for the file system: an include succeeds only when a test has put its name into files,
// so a test decides which names resolve and with what text.
class Includes final : public EffectIncludeHandler {
 public:
  std::map<std::string, std::string> files;
  // The include kind and the third argument are ignored, so the name alone selects the text and
  // must match its key exactly. An unknown name returns false and leaves text untouched; the
  // "nowhere.fxh" case relies on this to make a build fail.
  bool Open(d3d9::IncludeType, const std::string& name, const std::string&, std::string& text) override {
    const auto it = files.find(name);
    if (it == files.end()) return false;
    text = it->second;
    return true;
  }
};

// Gives each test a fresh device, one include text and a log that collects the layer's records.
// Tests build into the shared effect and errors members through Make, and count log entries to
// check how often a failure is reported.
class D3D10EffectTest : public testing::Test {
 protected:
  void SetUp() override {
    // The sink goes in before the device exists, so records from its creation are collected too.
    // The lambda captures this, so the earlier sink must be put back before the fixture dies.
    m_previousSink = d3d9::SetLogSink([this](std::string_view record) { log.emplace_back(record); });
    device = std::make_unique<Device>();
    // Tint has an initial value and Time has none. The shared keyword is what lets a pool own the
    // buffer; without a pool the two are ordinary variables of the effect. The trailing newline
    // ends the included line.
    includes.files["common.fxh"] = "shared cbuffer Globals { float4 Tint : TINT = {1, 1, 1, 1}; float Time; };\n";
  }
  void TearDown() override {
    // The effect holds objects made by the device, so it is released first. The sink is restored
    // last, which lets records written during both releases still land in log.
    effect.reset();
    device.reset();
    d3d9::SetLogSink(m_previousSink);
  }

  // Builds on the fixture's device into effect and errors, so a second call in one test replaces
  // the first effect. With the defaults there are no macros and no pool.
  d3d9::Result Make(const std::string& source, const std::vector<EffectMacro>& macros = {},
                    EffectPool* pool = nullptr) {
    return CreateEffectFromMemory(*device, source, "quad.fx", macros, &includes, pool, effect, &errors);
  }

  std::unique_ptr<Device> device;
  Includes includes;
  std::shared_ptr<Effect> effect;
  std::string errors;
  // One entry per record handed to the sink. Tests clear it just before a build that should fail,
  // so that the size counts that build alone.
  std::vector<std::string> log;

 private:
  d3d9::LogSink m_previousSink;
};

TEST_F(D3D10EffectTest, VariablesAreFoundByIndexNameAndSemanticThroughTypedViews) {
  ASSERT_EQ(Make(kQuadEffect), d3d9::Result::Ok) << errors;
  EXPECT_EQ(effect->VariableCount(), 5u);  // Tint, Time, WorldViewProj, Fade, Diffuse
  // The include is the first line of the source, so its two variables take indices 0 and 1 and
  // WorldViewProj follows at 2.
  EXPECT_EQ(effect->GetVariableByIndex(2).Name(), "WorldViewProj");
  // With five variables the last index is 4. Asking for 5 gives a variable object that reports
  // itself invalid, so callers test IsValid instead of a pointer.
  EXPECT_FALSE(effect->GetVariableByIndex(5).IsValid());
  // The effect declares the semantic in capitals, so this lookup shows that case does not matter
  // for semantics.
  EXPECT_EQ(effect->GetVariableBySemantic("worldviewprojection").Name(), "WorldViewProj");
  EXPECT_EQ(effect->GetVariableBySemantic("DIFFUSEMAP").Name(), "Diffuse");
  EXPECT_FALSE(effect->GetVariableBySemantic("NOSUCH").IsValid());
  EXPECT_FALSE(effect->GetVariableByName("Linear").IsValid()) << "samplers are state, not variables";

  EXPECT_TRUE(effect->GetVariableByName("WorldViewProj").AsMatrix().IsValid());
  // The variable exists, but a view of the wrong type is invalid. The same holds for the texture
  // asked for as a scalar below.
  EXPECT_FALSE(effect->GetVariableByName("WorldViewProj").AsShaderResource().IsValid());
  EXPECT_TRUE(effect->GetVariableByName("Diffuse").AsShaderResource().IsValid());
  EXPECT_FALSE(effect->GetVariableByName("Diffuse").AsScalar().IsValid());
  EXPECT_FALSE(effect->GetVariableByName("Missing").AsScalar().IsValid());
  // Lookups, views and setters can be chained without a check at each step: a missing name gives
  // an invalid variable, then an invalid view, and finally InvalidCall from the setter.
  EXPECT_EQ(effect->GetVariableByName("Missing").AsScalar().SetFloat(1.0f), d3d9::Result::InvalidCall);

  float fade = 0;
  ASSERT_EQ(effect->GetVariableByName("Fade").AsScalar().GetFloat(fade), d3d9::Result::Ok);
  EXPECT_EQ(fade, 0.5f) << "the initial value";
  // Sixteen different values make any swapped row, column or element show up in the comparison.
  // The write goes by name and the read by semantic, so both lookups must reach the same storage.
  const std::array<float, 16> m{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  ASSERT_EQ(effect->GetVariableByName("WorldViewProj").AsMatrix().SetMatrix(m), d3d9::Result::Ok);
  std::array<float, 16> back{};
  effect->GetVariableBySemantic("WORLDVIEWPROJECTION").AsMatrix().GetMatrix(back);
  EXPECT_EQ(back, m);
}

TEST_F(D3D10EffectTest, ArraysAreWrittenFromAnOffsetAndStopAtTheirEnd) {
  // The two arrays are appended after the technique, so this also needs global declarations to be
  // accepted there.
  ASSERT_EQ(Make(std::string(kQuadEffect) + "float4 Lights[3] : LIGHTS;\nfloat4x4 Bones[2] : BONES;\n"),
            d3d9::Result::Ok)
      << errors;
  EffectVectorVariable lights = effect->GetVariableBySemantic("LIGHTS").AsVector();
  ASSERT_TRUE(lights.IsValid());
  const std::array<float, 4> four[] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  // Offset 1 and count 3 address elements 1, 2 and 3 of a three-element array. four[0] goes to
  // Lights[1], four[1] to Lights[2], and four[2] has no place; the call still returns Ok.
  EXPECT_EQ(lights.SetFloatVectorArray(four, 1, 3), d3d9::Result::Ok) << "the element past the end is left out";
  std::array<float, 4> first{};
  ASSERT_EQ(lights.GetFloatVector(first), d3d9::Result::Ok);
  EXPECT_EQ(first, (std::array<float, 4>{0, 0, 0, 0})) << "element 0 untouched";
  EffectMatrixVariable bones = effect->GetVariableBySemantic("BONES").AsMatrix();
  ASSERT_TRUE(bones.IsValid());
  std::array<float, 16> identity{};
  // Stepping by 5 through a 4x4 matrix hits the diagonal: indices 0, 5, 10 and 15.
  for (int i = 0; i < 4; ++i) identity[static_cast<size_t>(i * 5)] = 1.0f;
  EXPECT_EQ(bones.SetMatrixArray(&identity, 0, 1), d3d9::Result::Ok);
  std::array<float, 16> read{};
  ASSERT_EQ(bones.GetMatrix(read), d3d9::Result::Ok);
  EXPECT_EQ(read, identity);
  // A null source with a count of 1 is refused, unlike a count that runs past the end, which is
  // cut short.
  EXPECT_EQ(bones.SetMatrixArray(nullptr, 0, 1), d3d9::Result::InvalidCall);
}

TEST_F(D3D10EffectTest, APassGivesItsInputSignatureAndAppliesItsShadersAndStates) {
  ASSERT_EQ(Make(kQuadEffect), d3d9::Result::Ok) << errors;
  ASSERT_EQ(effect->TechniqueCount(), 1u);
  EffectTechnique technique = effect->GetTechniqueByName("Main");
  ASSERT_TRUE(technique.IsValid());
  EXPECT_FALSE(effect->GetTechniqueByName("Other").IsValid());
  EXPECT_FALSE(technique.GetPassByIndex(1).IsValid());
  EffectPass pass = technique.GetPassByName("Textured");
  ASSERT_TRUE(pass.IsValid());

  PassDesc desc;
  ASSERT_EQ(pass.GetDesc(desc), d3d9::Result::Ok);
  // The signature has one entry per field of VSIn. The expected registers 0, 1 and 2 follow the
  // order in which the fields are declared.
  ASSERT_EQ(desc.inputSignature.size(), 3u);
  const char* const names[] = {"POSITION", "NORMAL", "TEXCOORD"};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(desc.inputSignature[i].semanticName, names[i]);
    EXPECT_EQ(desc.inputSignature[i].semanticIndex, 0u);
    EXPECT_EQ(desc.inputSignature[i].registerIndex, i);
  }
  // A layout checked against the pass: one that lacks the texture coordinates fails.
  const InputElementDesc elements[] = {
      {"POSITION", 0, DxgiFormat::R32G32B32_Float, 0, 0, InputClass::PerVertex, 0},
      {"NORMAL", 0, DxgiFormat::R32G32B32_Float, 0, kAppendAligned, InputClass::PerVertex, 0},
      {"TEXCOORD", 0, DxgiFormat::R32G32_Float, 0, kAppendAligned, InputClass::PerVertex, 0},
  };
  std::shared_ptr<InputLayout> layout;
  EXPECT_EQ(device->CreateInputLayout(elements, 3, desc.inputSignature, layout), d3d9::Result::Ok);
  // Passing a count of 2 hides the TEXCOORD element from the same array, so one input of the
  // shader has no source.
  EXPECT_EQ(device->CreateInputLayout(elements, 2, desc.inputSignature, layout), d3d9::Result::InvalidCall);

  Texture2DDesc textureDesc;
  textureDesc.width = textureDesc.height = 4;
  textureDesc.format = DxgiFormat::R8G8B8A8_Unorm;
  textureDesc.bindFlags = BindFlag::ShaderResource;
  std::shared_ptr<Texture2D> texture;
  std::shared_ptr<ShaderResourceView> view;
  ASSERT_EQ(device->CreateTexture2D(textureDesc, nullptr, texture), d3d9::Result::Ok);
  ASSERT_EQ(device->CreateShaderResourceView(texture, nullptr, view), d3d9::Result::Ok);
  // The resource is set before Apply, because Apply is what carries the variable's view to the
  // device; the check on pixel shader slot 0 below compares against this same view.
  ASSERT_EQ(effect->GetVariableByName("Diffuse").AsShaderResource().SetResource(view), d3d9::Result::Ok);

  // From here on the test reads the device's own state, which shows that one Apply call binds
  // shaders, state blocks, texture and sampler together.
  ASSERT_EQ(pass.Apply(0), d3d9::Result::Ok);
  ASSERT_NE(device->VSGetShader(), nullptr);
  EXPECT_EQ(device->VSGetShader()->Signature().size(), 3u);
  EXPECT_NE(device->PSGetShader(), nullptr);
  // The pointer is asserted before it is followed, so a missing state object ends the test with a
  // failure and not a crash.
  ASSERT_NE(device->OMGetBlendState(), nullptr);
  EXPECT_TRUE(device->OMGetBlendState()->GetDesc().blendEnable[0]);
  EXPECT_EQ(device->OMGetBlendState()->GetDesc().destBlend, Blend::InvSrcAlpha);
  EXPECT_FALSE(device->OMGetDepthStencilState()->GetDesc().depthEnable);
  EXPECT_EQ(device->RSGetState()->GetDesc().cullMode, CullMode::None);
  EXPECT_EQ(device->PSGetShaderResource(0), view);
  ASSERT_NE(device->PSGetSampler(0), nullptr);
  // Wrap comes from the Linear sampler block, which reaches slot 0 because PS samples Diffuse
  // through it.
  EXPECT_EQ(device->PSGetSampler(0)->GetDesc().addressU, AddressMode::Wrap);
}

TEST_F(D3D10EffectTest, AMacroSwitchesThePassesPixelShader) {
  ASSERT_EQ(Make(kQuadEffect), d3d9::Result::Ok) << errors;
  EXPECT_TRUE(effect->GetTechniqueByIndex(0).GetPassByName("Textured").IsValid());
  EXPECT_FALSE(effect->GetTechniqueByIndex(0).GetPassByName("Plain").IsValid());
  // The source tests PLAIN with #ifdef, so defining it is enough and its value plays no part. It
  // changes both the pass name and the pixel shader entry point.
  ASSERT_EQ(Make(kQuadEffect, {{"PLAIN", "1"}}), d3d9::Result::Ok) << errors;
  EffectPass plain = effect->GetTechniqueByIndex(0).GetPassByName("Plain");
  ASSERT_TRUE(plain.IsValid());
  EXPECT_FALSE(effect->GetTechniqueByIndex(0).GetPassByName("Textured").IsValid());
  EXPECT_EQ(plain.Apply(0), d3d9::Result::Ok);
  // A pass naming an entry point that does not exist fails.
  std::string withBrokenEntry = kQuadEffect;
  // The length 12 is that of the text searched for, "vs_4_0, VS()". Changing either one means
  // changing the other.
  withBrokenEntry.replace(withBrokenEntry.find("vs_4_0, VS()"), 12, "vs_4_0, VSX()");
  log.clear();
  EXPECT_EQ(Make(withBrokenEntry), d3d9::Result::InvalidData);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(D3D10EffectTest, PassesSetShadersThroughShaderVariables) {
  std::string withVariables = kQuadEffect;
  const std::string techniqueStart = "technique10 Main {";
  // The shader variables go in just ahead of the technique, after the functions they compile.
  withVariables.insert(withVariables.find(techniqueStart),
                       "VertexShader QuadVS = CompileShader(vs_4_0, VS());\n"
                       "PixelShader QuadPS = CompileShader( ps_4_0, PS() );\n");
  // The text searched for must be present: find would otherwise return npos and replace would
  // throw std::out_of_range. Only the first match is changed.
  const auto replace = [](std::string& text, const std::string& what, const std::string& with) {
    text.replace(text.find(what), what.size(), with);
  };
  // The search text starts with SetVertexShader, so it matches the statement in the pass and not
  // the CompileShader call in the declaration inserted above.
  replace(withVariables, "SetVertexShader(CompileShader(vs_4_0, VS()))", "SetVertexShader(QuadVS)");
  replace(withVariables, "SetPixelShader(CompileShader(ps_4_0, PS()))", "SetPixelShader(QuadPS)");
  ASSERT_EQ(Make(withVariables), d3d9::Result::Ok) << errors;
  EffectPass pass = effect->GetTechniqueByName("Main").GetPassByName("Textured");
  PassDesc desc;
  ASSERT_EQ(pass.GetDesc(desc), d3d9::Result::Ok);
  EXPECT_EQ(desc.inputSignature.size(), 3u) << "the variable's entry point gives the signature";
  EXPECT_EQ(pass.Apply(0), d3d9::Result::Ok);
  EXPECT_TRUE(device->VSGetShader() && device->PSGetShader());
  // A variable no declaration names, and one of the other stage, fail with one record each.
  for (const char* wrong : {"SetPixelShader(QuadVS)", "SetPixelShader(NoSuchPS)"}) {
    // Each round starts from the working text, so it contains one wrong statement only.
    std::string broken = withVariables;
    replace(broken, "SetPixelShader(QuadPS)", wrong);
    log.clear();
    EXPECT_EQ(Make(broken), d3d9::Result::InvalidData) << wrong;
    EXPECT_EQ(log.size(), 1u) << wrong;
  }
}

TEST_F(D3D10EffectTest, APoolsSharedVariablesAreItsChildrensToo) {
  std::shared_ptr<EffectPool> pool;
  ASSERT_EQ(
      CreateEffectPoolFromMemory(*device, "#include \"common.fxh\"\n", "globals.fx", {}, &includes, pool, &errors),
      d3d9::Result::Ok)
      << errors;
  // This child includes common.fxh and so declares Globals itself, yet its Tint must resolve to
  // the pool's storage and not to a copy of its own.
  ASSERT_EQ(Make(kQuadEffect, {}, pool.get()), d3d9::Result::Ok) << errors;
  std::shared_ptr<Effect> second;
  ASSERT_EQ(CreateEffectFromMemory(*device, "float Own;\n", "other.fx", {}, &includes, pool.get(), second, &errors),
            d3d9::Result::Ok);

  // The values differ from the initial {1, 1, 1, 1}, so the read through the child cannot pass on
  // defaults. All four are exact in binary, which allows a plain equality check.
  ASSERT_EQ(pool->AsEffect().GetVariableByName("Tint").AsVector().SetFloatVector({0.25f, 0.5f, 0.75f, 1.0f}),
            d3d9::Result::Ok);
  std::array<float, 4> seen{};
  ASSERT_EQ(effect->GetVariableByName("Tint").AsVector().GetFloatVector(seen), d3d9::Result::Ok);
  EXPECT_EQ(seen, (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
  // A child that does not declare it sees it as well, and writes reach the pool.
  ASSERT_TRUE(second->GetVariableByName("Time").IsValid());
  // Here the write goes the other way, from a child whose own source declares only Own, and is
  // read back through the pool.
  second->GetVariableByName("Time").AsScalar().SetFloat(7.0f);
  float time = 0;
  pool->AsEffect().GetVariableByName("Time").AsScalar().GetFloat(time);
  EXPECT_EQ(time, 7.0f);
  // Variables that are not shared stay the child's own.
  EXPECT_FALSE(pool->AsEffect().GetVariableByName("Fade").IsValid());
}

TEST_F(D3D10EffectTest, UnknownStatesStatementsAndBrokenTextFailWithOneRecord) {
  struct Case {
    const char* name;
    std::string source;
  };
  // Each source has a single thing wrong, so the one record expected below can be tied to it. The
  // cases range over state blocks, pass statements, references, includes and syntax.
  const Case cases[] = {
      {"unknown blend state", "BlendState B { Sparkle = TRUE; };\n"},
      {"unknown blend value", "BlendState B { SrcBlend = PURPLE; };\n"},
      {"unknown sampler state", "SamplerState S { Wobble = 1; };\n"},
      {"unknown pass statement", "technique10 T { pass P { SetHullShader(NULL); } }\n"},
      {"D3D9 assignment in a pass", "technique10 T { pass P { ZEnable = TRUE; } }\n"},
      {"unknown state object", "technique10 T { pass P { SetBlendState(Nope, float4(0,0,0,0), 0xFFFFFFFF); } }\n"},
      {"geometry shader",
       "float4 GS() : SV_Position { return 0; }\ntechnique10 T { pass P { SetGeometryShader(CompileShader(gs_4_0, "
       "GS())); } }\n"},
      {"missing include", "#include \"nowhere.fxh\"\n"},
      {"unclosed technique", "technique10 T { pass P { \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    EXPECT_EQ(Make(c.source), d3d9::Result::InvalidData);
    // A failed build must hand back no effect at all, not a partly built one.
    EXPECT_EQ(effect, nullptr);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FALSE(errors.empty());
  }
}

TEST_F(D3D10EffectTest, NoDeviceObjectOutlivesTheEffect) {
  ASSERT_EQ(Make(kQuadEffect), d3d9::Result::Ok) << errors;
  // Proves that the effect does create counted objects; without it the zero below would also pass
  // if nothing were ever counted.
  EXPECT_GT(device->LiveObjectCount(), 0);
  // This is the only reference the test holds, and no pass has been applied, so nothing the test
  // did binds the effect's objects to the device.
  effect.reset();
  EXPECT_EQ(device->LiveObjectCount(), 0);
}

}  // namespace

namespace {

TEST_F(D3D10EffectTest, TheRecorderRecordsADrawOfAnAppliedPass) {
  auto executor = std::make_unique<d3d9::RecordingExecutor>();
  // The raw pointer is taken before the executor is moved into the device. It stays usable only as
  // long as that device lives.
  d3d9::RecordingExecutor* recorder = executor.get();
  // This test uses its own device in place of the fixture's, so everything below, the effect
  // included, has to be created on this one.
  Device recorded(std::move(executor));
  ASSERT_EQ(CreateEffectFromMemory(recorded, kQuadEffect, "quad.fx", {}, &includes, nullptr, effect, &errors),
            d3d9::Result::Ok)
      << errors;
  EffectPass pass = effect->GetTechniqueByIndex(0).GetPassByIndex(0);
  PassDesc desc;
  pass.GetDesc(desc);
  const InputElementDesc elements[] = {
      {"POSITION", 0, DxgiFormat::R32G32B32_Float, 0, 0, InputClass::PerVertex, 0},
      {"NORMAL", 0, DxgiFormat::R32G32B32_Float, 0, kAppendAligned, InputClass::PerVertex, 0},
      {"TEXCOORD", 0, DxgiFormat::R32G32_Float, 0, kAppendAligned, InputClass::PerVertex, 0},
  };
  std::shared_ptr<InputLayout> layout;
  ASSERT_EQ(recorded.CreateInputLayout(elements, 3, desc.inputSignature, layout), d3d9::Result::Ok);
  // Four vertices of eight floats each: three for position, three for the normal and two for the
  // texture coordinates. That is 32 floats, or the 128 bytes given to CreateBuffer.
  const std::vector<float> vertices(4 * 8, 0.0f);
  const SubresourceData data{vertices.data(), 0};
  std::shared_ptr<Buffer> buffer;
  ASSERT_EQ(recorded.CreateBuffer({128, Usage::Immutable, BindFlag::VertexBuffer, 0, 0}, &data, buffer),
            d3d9::Result::Ok);
  Texture2DDesc targetDesc;
  targetDesc.width = targetDesc.height = 8;
  targetDesc.format = DxgiFormat::R8G8B8A8_Unorm;
  targetDesc.bindFlags = BindFlag::RenderTarget;
  std::shared_ptr<Texture2D> target;
  std::shared_ptr<RenderTargetView> view;
  ASSERT_EQ(recorded.CreateTexture2D(targetDesc, nullptr, target), d3d9::Result::Ok);
  ASSERT_EQ(recorded.CreateRenderTargetView(target, nullptr, view), d3d9::Result::Ok);
  // The stride matches the layout: 12 bytes of position, 12 of normal and 8 of texture coordinates
  // make 32.
  const uint32_t stride = 32, offset = 0;
  recorded.OMSetRenderTargets(1, &view, nullptr);
  recorded.IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
  recorded.IASetInputLayout(layout);
  recorded.IASetPrimitiveTopology(Topology::TriangleStrip);
  // Apply supplies the shaders and states, while target, vertex buffer, layout and topology are
  // set by hand above. All of it has to be in place before Draw.
  ASSERT_EQ(pass.Apply(0), d3d9::Result::Ok);
  ASSERT_EQ(recorded.Draw(4, 0), d3d9::Result::Ok);
  // Asserted, not just expected, because the next line reads the last record and treats it as the
  // draw.
  ASSERT_EQ(recorder->CountOf(d3d9::RecordingExecutor::Record::Kind::Draw), 1u);
  const d3d9::DrawCall& call = recorder->Records().back().draw;
  // The recorded call refers to the core objects beneath this layer, so each comparison unwraps
  // the Direct3D 10 object first.
  EXPECT_EQ(call.declaration, layout->CoreDeclaration().get());
  EXPECT_EQ(call.streams[0].buffer, buffer->Core().get());
  EXPECT_EQ(call.target, target->CoreLevel(0).get());
  // The pass's AlphaBlend block arrives in the core as a D3D9 render state, where BlendEnable[0] =
  // TRUE reads as 1.
  EXPECT_EQ(recorded.Core().GetRenderState(d3d9::RenderState::AlphaBlendEnable), 1u);
  // The effect is a fixture member, but its device is local to this test and dies at the closing
  // brace, before TearDown runs. Releasing the effect here keeps it from outliving that device.
  effect.reset();
}

}  // namespace
