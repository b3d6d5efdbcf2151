// Effects on the OpenGL executor: passes' HLSL entry points compiled through glslang and
// SPIRV-Cross, parameters reaching uniforms by name and by semantic, and a pass that does not
// compile or link leaving its technique not valid so that the next valid one is found and draws.
#include <gtest/gtest.h>

#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/GL/HlslTranslator.h"
#include "tests/Platform/D3D9/GlTestDevice.h"

namespace {

using namespace platform::d3d9;
using tests::d3d9::GlDeviceTest;

constexpr const char* kEffect = R"(
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 Tint;
texture Picture;
sampler2D PictureSampler = sampler_state { Texture = <Picture>; MinFilter = POINT; MagFilter = POINT; };

struct VertexOut {
  float4 position : POSITION;
  float2 uv : TEXCOORD0;
};

VertexOut ShiftVS(float4 position : POSITION, float2 uv : TEXCOORD0) {
  VertexOut o;
  o.position = mul(position, WorldViewProj);
  o.uv = uv;
  return o;
}

float4 TintPS(float2 uv : TEXCOORD0) : COLOR {
  return tex2D(PictureSampler, uv) * Tint;
}

technique Broken {
  pass P0 { VertexShader = compile vs_2_0 ShiftVS(); PixelShader = compile ps_2_0 MissingPS(); }
}
technique Tinted {
  pass P0 { VertexShader = compile vs_2_0 ShiftVS(); PixelShader = compile ps_2_0 TintPS(); CullMode = None; }
}
)";

struct Vertex {
  float x, y, z;
  float u, v;
};

class GlEffectTest : public GlDeviceTest {
 protected:
  std::shared_ptr<Texture> SolidTexture(uint32_t argb) {
    std::shared_ptr<Texture> texture;
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, texture), Result::Ok);
    LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, locked, nullptr, 0), Result::Ok);
    for (uint32_t y = 0; y < 4; ++y) {
      for (uint32_t x = 0; x < 4; ++x) std::memcpy(static_cast<uint8_t*>(locked.bits) + y * 16 + x * 4, &argb, 4);
    }
    texture->UnlockRect(0);
    return texture;
  }

  // The records the effect reader left while it compiled passes.
  std::vector<std::string> CompileRecords() const {
    std::vector<std::string> records;
    for (const std::string& record : log) {
      if (record.find("Effect::CompilePasses") != std::string::npos) records.push_back(record);
    }
    return records;
  }

  // A frame cleared to black with a quad of `color` over the target's left half, drawn through the
  // passes of `technique`; whether the left half shows the colour and the right half stays black.
  void ExpectTheLeftHalfDrawnThrough(Effect& effect, EffectHandle technique, uint32_t color) {
    ASSERT_EQ(effect.SetTechnique(technique), Result::Ok);
    device->Clear(0, nullptr, ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    uint32_t passes = 0;
    ASSERT_EQ(effect.Begin(&passes, 0), Result::Ok);
    for (uint32_t pass = 0; pass < passes; ++pass) {
      ASSERT_EQ(effect.BeginPass(pass), Result::Ok);
      DrawQuad(0, 0, kSize / 2, kSize, color);
      effect.EndPass();
    }
    effect.End();
    device->EndScene();
    const auto pixels = ReadBackBuffer();
    EXPECT_EQ(At(pixels, kSize / 4, kSize / 2), color);
    EXPECT_EQ(At(pixels, kSize * 3 / 4, kSize / 2), 0xFF000000u);
  }
};

TEST_F(GlEffectTest, APassDrawsWithItsParametersSetByNameAndSemantic) {
  std::shared_ptr<Effect> effect;
  std::string errors;
  ASSERT_EQ(CreateEffect(*device, kEffect, "tinted.fx", {}, nullptr, nullptr, effect, &errors), Result::Ok) << errors;
  const EffectHandle tinted = effect->GetTechniqueByName("Tinted");
  ASSERT_EQ(effect->ValidateTechnique(tinted), Result::Ok);
  ASSERT_EQ(effect->SetTechnique(tinted), Result::Ok);
  // The unit quad [-1, 1] scaled to a quarter of the screen and moved to its right half's top.
  Matrix shift = MatrixIdentity();
  shift.m[0][0] = shift.m[1][1] = 0.5f;
  shift.m[3][0] = 0.5f;
  shift.m[3][1] = 0.5f;
  ASSERT_EQ(effect->SetMatrix(effect->GetParameterBySemantic(0, "WorldViewProjection"), shift), Result::Ok);
  ASSERT_EQ(effect->SetVector(effect->GetParameterByName(0, "Tint"), Vector4{1.0f, 0.5f, 1.0f, 1.0f}), Result::Ok);
  ASSERT_EQ(effect->SetTexture(effect->GetParameterByName(0, "Picture"), SolidTexture(0xFF80FF40u)), Result::Ok);

  device->Clear(0, nullptr, ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
  device->BeginScene();
  uint32_t passes = 0;
  ASSERT_EQ(effect->Begin(&passes, 0), Result::Ok);
  ASSERT_EQ(passes, 1u);
  ASSERT_EQ(effect->BeginPass(0), Result::Ok);
  const Vertex quad[4] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {-1, -1, 0, 0, 1}, {1, -1, 0, 1, 1}};
  device->SetFVF(Fvf::Xyz | 0x100);
  ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(Vertex)), Result::Ok);
  effect->EndPass();
  effect->End();
  device->EndScene();

  const auto pixels = ReadBackBuffer();
  // x 32..64, y 0..32 (ndc y 0..1 is the top half); the texel times the tint.
  EXPECT_TRUE(tests::d3d9::Near(At(pixels, 48, 16), 0xFF808040u, 1)) << std::hex << At(pixels, 48, 16);
  EXPECT_EQ(At(pixels, 16, 16), 0xFF000000u);
  EXPECT_EQ(At(pixels, 48, 48), 0xFF000000u);
}

TEST_F(GlEffectTest, APassThatDoesNotCompileLeavesItsTechniqueNotValidWithOneRecord) {
  std::shared_ptr<Effect> effect;
  ASSERT_EQ(CreateEffect(*device, kEffect, "tinted.fx", {}, nullptr, nullptr, effect), Result::Ok);
  const std::vector<std::string> records = CompileRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find("tinted.fx"), std::string::npos) << records[0];
  EXPECT_NE(records[0].find("\"Broken\""), std::string::npos) << records[0];
  EXPECT_EQ(effect->ValidateTechnique(effect->GetTechniqueByName("Broken")), Result::Fail);
  EffectHandle next = 0;
  ASSERT_EQ(effect->FindNextValidTechnique(0, next), Result::Ok);
  EXPECT_EQ(next, effect->GetTechniqueByName("Tinted"));
}

TEST_F(GlEffectTest, AnErrorInTheShaderCodeNamesFileAndLineOnceAndTheFixedFunctionFallbackStaysValid) {
  constexpr const char* kBroken = R"(float4 Tint;
float4 ColorVS(float4 p : POSITION) : POSITION { return p; }
float4 ColorPS() : COLOR {
  return Tint * NoSuchThing;
}
technique Shaded { pass P0 { VertexShader = compile vs_2_0 ColorVS(); PixelShader = compile ps_2_0 ColorPS(); } }
technique AlsoShaded { pass P0 { VertexShader = compile vs_3_0 ColorVS(); PixelShader = compile ps_3_0 ColorPS(); } }
technique Plain { pass P0 { CullMode = None; } }
)";
  std::shared_ptr<Effect> effect;
  ASSERT_EQ(CreateEffect(*device, kBroken, "broken.fx", {}, nullptr, nullptr, effect), Result::Ok);
  const std::vector<std::string> records = CompileRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find("broken.fx(4)"), std::string::npos) << records[0];
  EXPECT_EQ(effect->ValidateTechnique(effect->GetTechniqueByName("Shaded")), Result::Fail);
  EXPECT_EQ(effect->ValidateTechnique(effect->GetTechniqueByName("AlsoShaded")), Result::Fail);
  EffectHandle next = 0;
  ASSERT_EQ(effect->FindNextValidTechnique(0, next), Result::Ok);
  EXPECT_EQ(next, effect->GetTechniqueByName("Plain"));
  ExpectTheLeftHalfDrawnThrough(*effect, next, 0xFF20C040u);
  EXPECT_EQ(CompileRecords().size(), 1u);  // and drawing adds no record
}

// An error that only OpenGL's compiler finds (glslang takes countbits, GLSL 3.30 has no bitCount)
// in an included file: the record names the include and its line, not a line of the GLSL.
TEST_F(GlEffectTest, AnErrorOpenGlFindsInAnIncludeNamesTheIncludesFileAndLine) {
  class Includes final : public EffectIncludeHandler {
   public:
    bool Open(IncludeType, const std::string& name, const std::string&, std::string& text) override {
      if (name != "data\\shaders\\bits.fxh") return false;
      text = "// Bits of a float.\n"
             "float Bits(float x)\n"
             "{\n"
             "    return (float)countbits(asuint(x));\n"
             "}\n";
      return true;
    }
  } includes;
  const std::string kBits = "float4 Tint;\n"
                            "#include \"data\\shaders\\bits.fxh\"\n"
                            R"(float4 BitsVS(float4 p : POSITION) : POSITION { return p * Bits(Tint.x); }
float4 BitsPS() : COLOR { return Tint; }
technique Counted { pass P0 { VertexShader = compile vs_3_0 BitsVS(); PixelShader = compile ps_3_0 BitsPS(); } }
technique Plain { pass P0 { CullMode = None; } }
)";
  std::shared_ptr<Effect> effect;
  std::string errors;
  ASSERT_EQ(CreateEffect(*device, kBits, "data\\shaders\\bits.fx", {}, &includes, nullptr, effect, &errors), Result::Ok)
      << errors;
  const std::vector<std::string> records = CompileRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find("data\\shaders\\bits.fxh(4): vertex shader: "), std::string::npos) << records[0];
  EXPECT_NE(records[0].find("bitCount"), std::string::npos) << records[0];
  EXPECT_EQ(effect->ValidateTechnique(effect->GetTechniqueByName("Counted")), Result::Fail);
  EffectHandle next = 0;
  ASSERT_EQ(effect->FindNextValidTechnique(0, next), Result::Ok);
  EXPECT_EQ(next, effect->GetTechniqueByName("Plain"));
}

// Stages that compile alone but do not link (the pixel stage reads TEXCOORD1 without
// interpolation, the vertex stage hands it on interpolated): one record names the effect file and
// the link step, the technique is not valid, and the next valid one draws.
TEST_F(GlEffectTest, StagesThatDoNotLinkNameTheEffectFileOnceAndTheFallbackTechniqueDraws) {
  constexpr const char* kMismatch = R"(float4 Tint;
struct VertexOut { float4 position : POSITION; float4 uv : TEXCOORD1; };
VertexOut PassVS(float4 p : POSITION) { VertexOut o; o.position = p; o.uv = p; return o; }
float4 WidePS(nointerpolation float4 uv : TEXCOORD1) : COLOR { return Tint * uv; }
technique Mismatched { pass P0 { VertexShader = compile vs_3_0 PassVS(); PixelShader = compile ps_3_0 WidePS(); } }
technique Plain { pass P0 { CullMode = None; } }
)";
  std::shared_ptr<Effect> effect;
  ASSERT_EQ(CreateEffect(*device, kMismatch, "data\\shaders\\mismatch.fx", {}, nullptr, nullptr, effect), Result::Ok);
  const std::vector<std::string> records = CompileRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find("data\\shaders\\mismatch.fx: link: "), std::string::npos) << records[0];
  EXPECT_EQ(effect->ValidateTechnique(effect->GetTechniqueByName("Mismatched")), Result::Fail);
  EffectHandle next = 0;
  ASSERT_EQ(effect->FindNextValidTechnique(0, next), Result::Ok);
  EXPECT_EQ(next, effect->GetTechniqueByName("Plain"));
  // The failed link leaves no program or state behind that stops the fallback from drawing.
  ExpectTheLeftHalfDrawnThrough(*effect, next, 0xFF20C040u);
  EXPECT_EQ(CompileRecords().size(), 1u);
}

// Direct3D 9 hands interpolators on in four-component registers: a pixel stage reading more
// components than its vertex stage writes reads 0 for a missing x, y or z and 1 for w, and one
// reading fewer takes the leading ones. The pass draws the interpolator it reads as its colour.
struct WidthCase {
  const char* name;
  const char* written;  // the vertex stage's type and value of TEXCOORD1
  const char* read;     // the pixel stage's type of TEXCOORD1 and the colour it returns
  uint32_t color;
};

TEST_F(GlEffectTest, InterpolatorsOfUnequalWidthsLinkAndReadDirect3D9sValuesForMissingComponents) {
  const WidthCase cases[] = {
      {"two written, four read", "float2 t = float2(0.25, 0.75)", "float4 t : TEXCOORD1) : COLOR { return t; }",
       0xFF40BF00u},
      {"one written, three read", "float t = 0.5", "float3 t : TEXCOORD1) : COLOR { return float4(t.x, t.y + 0.25, t.z + 0.75, 1); }",
       0xFF8040BFu},
      {"three written, four read", "float3 t = float3(0.25, 0.5, 0.75)", "float4 t : TEXCOORD1) : COLOR { return t; }",
       0xFF4080BFu},
      {"four written, two read", "float4 t = float4(0.25, 0.75, 0.5, 0.5)",
       "float2 t : TEXCOORD1) : COLOR { return float4(t, 1, 1); }", 0xFF40BFFFu},
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string written = c.written;
    const std::string type = written.substr(0, written.find(' '));
    const std::string value = written.substr(written.find('=') + 1);
    const std::string source =
        "struct VertexOut { float4 position : POSITION; " + type + " t : TEXCOORD1; };\n"
        "VertexOut PassVS(float4 p : POSITION) { VertexOut o; o.position = p; o.t = " + value + "; return o; }\n"
        "float4 ReadPS(" + c.read + "\n"
        "technique Wide { pass P0 { VertexShader = compile vs_3_0 PassVS(); PixelShader = compile ps_3_0 ReadPS(); CullMode = None; } }\n";
    std::shared_ptr<Effect> effect;
    std::string errors;
    ASSERT_EQ(CreateEffect(*device, source, "widths.fx", {}, nullptr, nullptr, effect, &errors), Result::Ok) << errors;
    ASSERT_EQ(effect->ValidateTechnique(effect->GetTechniqueByName("Wide")), Result::Ok) << errors;
    device->Clear(0, nullptr, ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    uint32_t passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), Result::Ok);
    ASSERT_EQ(effect->BeginPass(0), Result::Ok);
    const Vertex quad[4] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {-1, -1, 0, 0, 0}, {1, -1, 0, 0, 0}};
    device->SetFVF(Fvf::Xyz | 0x100);
    ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(Vertex)), Result::Ok);
    effect->EndPass();
    effect->End();
    device->EndScene();
    const uint32_t drawn = At(ReadBackBuffer(), 32, 32);
    EXPECT_TRUE(tests::d3d9::Near(drawn, c.color, 1)) << std::hex << drawn;
  }
}

// An effect of one pass that covers the target with `colour` (HLSL float4 text).
std::shared_ptr<Effect> FlatEffect(Device& device, const std::string& colour, const std::string& name) {
  const std::string source =
      "float4 PassVS(float4 p : POSITION) : POSITION { return p; }\n"
      "float4 FlatPS() : COLOR { return " + colour + "; }\n"
      "technique Flat { pass P0 { VertexShader = compile vs_2_0 PassVS(); PixelShader = compile ps_2_0 FlatPS(); "
      "CullMode = None; } }\n";
  std::shared_ptr<Effect> effect;
  std::string errors;
  EXPECT_EQ(CreateEffect(device, source, name, {}, nullptr, nullptr, effect, &errors), Result::Ok) << errors;
  if (effect) {
    EXPECT_EQ(effect->SetTechnique(effect->GetTechniqueByName("Flat")), Result::Ok);
  }
  return effect;
}

// The whole target drawn through the effect's pass (begun and ended around the one draw).
void DrawThrough(Device& device, Effect& effect) {
  uint32_t passes = 0;
  ASSERT_EQ(effect.Begin(&passes, 0), Result::Ok);
  ASSERT_EQ(effect.BeginPass(0), Result::Ok);
  const Vertex quad[4] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 0, 0}, {-1, -1, 0.5f, 0, 0}, {1, -1, 0.5f, 0, 0}};
  device.SetFVF(Fvf::Xyz | 0x100);
  ASSERT_EQ(device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(Vertex)), Result::Ok);
  effect.EndPass();
  effect.End();
}

// A pass runs without its alpha test while the device's test passes everything (off, or ALWAYS),
// so that depth is tested before shading, and with it as soon as a draw asks; one pass switches
// between the two from draw to draw.
TEST_F(GlEffectTest, AnEffectPassTestsAlphaExactlyWhileTheDeviceAsksForATestThatCanFail) {
  const std::shared_ptr<Effect> effect = FlatEffect(*device, "float4(1, 1, 1, 0.25)", "alpha.fx");
  ASSERT_NE(effect, nullptr);
  device->SetRenderState(RenderState::AlphaRef, 0x80);
  struct Case {
    uint32_t enable, func;
    bool drawn;
  } const cases[] = {{0, 7, true}, {1, 7, false}, {1, 8, true}, {1, 2, true}, {0, 1, true}, {1, 1, false}, {0, 8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "enable " << c.enable << " func " << c.func);
    device->Clear(0, nullptr, ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
    device->SetRenderState(RenderState::AlphaTestEnable, c.enable);
    device->SetRenderState(RenderState::AlphaFunc, c.func);
    device->BeginScene();
    DrawThrough(*device, *effect);
    device->EndScene();
    EXPECT_EQ(At(ReadBackBuffer(), 32, 32), c.drawn ? 0x40FFFFFFu : 0xFF000000u);
  }
}

// Compiling an effect binds its program for a moment (to set its samplers' units); the executor,
// which binds a program only when a draw's differs from the last one, must find the last one
// still bound.
TEST_F(GlEffectTest, AnEffectCompiledBetweenTwoDrawsOfAnotherLeavesTheOtherDrawingItsOwnColour) {
  const std::shared_ptr<Effect> red = FlatEffect(*device, "float4(1, 0, 0, 1)", "red.fx");
  ASSERT_NE(red, nullptr);
  device->Clear(0, nullptr, ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
  device->BeginScene();
  DrawThrough(*device, *red);
  const std::shared_ptr<Effect> green = FlatEffect(*device, "float4(0, 1, 0, 1)", "green.fx");
  ASSERT_NE(green, nullptr);
  device->Clear(0, nullptr, ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
  DrawThrough(*device, *red);
  device->EndScene();
  EXPECT_EQ(At(ReadBackBuffer(), 32, 32), 0xFFFF0000u);
}

TEST_F(GlEffectTest, ACubeTextureShowsTheFaceItsDirectionPointsAt) {
  constexpr const char* kCube = R"(
float3 Direction;
texture Sky;
samplerCUBE SkySampler = sampler_state { Texture = <Sky>; MinFilter = POINT; MagFilter = POINT; };
float4 PassVS(float4 p : POSITION) : POSITION { return p; }
float4 SkyPS() : COLOR { return texCUBE(SkySampler, Direction); }
technique Sky { pass P0 { VertexShader = compile vs_2_0 PassVS(); PixelShader = compile ps_2_0 SkyPS(); CullMode = None; } }
)";
  std::shared_ptr<CubeTexture> cube;
  ASSERT_EQ(device->CreateCubeTexture(4, 1, 0, Format::A8R8G8B8, Pool::Managed, cube), Result::Ok);
  const uint32_t faces[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};
  for (uint32_t face = 0; face < 6; ++face) {
    LockedRect locked;
    ASSERT_EQ(cube->LockRect(static_cast<CubeFace>(face), 0, locked, nullptr, 0), Result::Ok);
    for (uint32_t i = 0; i < 16; ++i) std::memcpy(static_cast<uint8_t*>(locked.bits) + i * 4, &faces[face], 4);
    cube->UnlockRect(static_cast<CubeFace>(face), 0);
  }
  std::shared_ptr<Effect> effect;
  std::string errors;
  ASSERT_EQ(CreateEffect(*device, kCube, "sky.fx", {}, nullptr, nullptr, effect, &errors), Result::Ok) << errors;
  ASSERT_EQ(effect->ValidateTechnique(effect->GetTechniqueByName("Sky")), Result::Ok);
  effect->SetTexture(effect->GetParameterByName(0, "Sky"), cube);
  struct Case {
    Vector4 direction;
    uint32_t face;
  } const cases[] = {{{1, 0, 0, 0}, 0}, {{-1, 0, 0, 0}, 1}, {{0, 1, 0, 0}, 2}, {{0, -1, 0, 0}, 3}, {{0, 0, 1, 0}, 4},
                     {{0, 0, -1, 0}, 5}};
  const Vertex quad[4] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {-1, -1, 0, 0, 0}, {1, -1, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    effect->SetVector(effect->GetParameterByName(0, "Direction"), c.direction);
    device->BeginScene();
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    device->SetFVF(Fvf::Xyz | 0x100);
    device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(Vertex));
    effect->EndPass();
    effect->End();
    device->EndScene();
    EXPECT_EQ(At(ReadBackBuffer(), 32, 32), faces[c.face]);
  }
}

struct RefusedCase {
  const char* name;
  const char* entry;
  const char* profile;
  platform::d3d9::gl::ShaderStage stage;
  const char* reason;
};

TEST(HlslTranslatorTest, RefusesBadEntryPointsAndProfilesBeforeCompiling) {
  using platform::d3d9::gl::ShaderStage;
  const RefusedCase cases[] = {
      {"empty entry", "", "vs_2_0", ShaderStage::Vertex, "no entry point name"},
      {"entry with a call", "VS(1)", "vs_2_0", ShaderStage::Vertex, "no entry point name"},
      {"pixel profile for a vertex shader", "VS", "ps_2_0", ShaderStage::Vertex, "no vertex shader profile"},
      {"unknown profile", "PS", "ps_9_9", ShaderStage::Pixel, "no pixel shader profile"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string errors;
    EXPECT_FALSE(platform::d3d9::gl::TranslateHlsl("float4 VS() : POSITION { return 0; }", "x.fx", c.entry, c.profile,
                                                   c.stage, errors));
    EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
  }
  std::string errors;
  const std::string huge(platform::d3d9::gl::kMaxShaderSource + 1, ' ');
  EXPECT_FALSE(platform::d3d9::gl::TranslateHlsl(huge, "big.fx", "VS", "vs_2_0", ShaderStage::Vertex, errors));
  EXPECT_NE(errors.find("larger than"), std::string::npos);
}

// glslang's HLSL front end takes an entry point's parameters as the stage's inputs and outputs by
// their names: one without a name crashes it. Such an entry point is refused before glslang sees
// it, whichever form the parameter takes; a nameless parameter elsewhere, and (void), still pass.
TEST(HlslTranslatorTest, AnEntryPointParameterWithoutANameIsRefusedBeforeCompiling) {
  using platform::d3d9::gl::ShaderStage;
  const char* refused[] = {
      "float4 PS(float2 : TEXCOORD0) : COLOR { return 0; }",
      "float4 PS(float2 uv : TEXCOORD0, float4) : COLOR { return 0; }",
      "float4 PS(in float2) : COLOR { return 0; }",
      "float4 PS(out float4 : COLOR0) { }",
      "float4 PS(float2 uv : TEXCOORD0);\nfloat4 PS(vector<float, 2> : TEXCOORD0) : COLOR { return 0; }",
  };
  for (const char* source : refused) {
    SCOPED_TRACE(source);
    std::string errors;
    EXPECT_FALSE(platform::d3d9::gl::TranslateHlsl(source, "x.fx", "PS", "ps_2_0", ShaderStage::Pixel, errors));
    EXPECT_NE(errors.find("x.fx(" ), std::string::npos) << errors;
    EXPECT_NE(errors.find("entry point PS: parameter"), std::string::npos) << errors;
    EXPECT_NE(errors.find("has no name"), std::string::npos) << errors;
  }
  const char* kept[] = {
      "float4 PS(float2 uv : TEXCOORD0) : COLOR { return float4(uv, 0, 1); }",
      "float4 PS(void) : COLOR { return 0; }",
      "float4 Helper(float2) { return 0; }\nfloat4 PS(in float2 uv : TEXCOORD0, uniform float4 tint) : COLOR { return tint * Helper(uv); }",
  };
  for (const char* source : kept) {
    SCOPED_TRACE(source);
    std::string errors;
    EXPECT_TRUE(platform::d3d9::gl::TranslateHlsl(source, "x.fx", "PS", "ps_2_0", ShaderStage::Pixel, errors)) << errors;
  }
}

// glslang's HLSL front end puts the file's globals into one uniform block: a name declared again
// with another type crashes it (the fuzz inputs "float2 uv; float uv" and "float W; struct {} W").
// Such a file is refused before glslang sees it; the same type again, the same name inside a
// struct, a function or a parameter, and a list of globals still pass.
TEST(HlslTranslatorTest, AGlobalDeclaredAgainWithAnotherTypeIsRefusedBeforeCompiling) {
  using platform::d3d9::gl::ShaderStage;
  const std::string body = "\nfloat4 PS(float2 uv : TEXCOORD0) : COLOR { return float4(uv, 0, 1); }";
  const char* refused[] = {
      "float2 uv;\nfloat uv;",
      "float W;\nstruct { int a; } W;",
      "float4 tint : COLOR0, shade;\nfloat3 shade;",
      "struct S { float a; };\nS value;\nfloat value = 1;",
  };
  for (const char* globals : refused) {
    SCOPED_TRACE(globals);
    std::string errors;
    EXPECT_FALSE(platform::d3d9::gl::TranslateHlsl(globals + body, "x.fx", "PS", "ps_2_0", ShaderStage::Pixel, errors));
    EXPECT_NE(errors.find("x.fx("), std::string::npos) << errors;
    EXPECT_NE(errors.find("): the global "), std::string::npos) << errors;
    EXPECT_NE(errors.find("is declared again with another type"), std::string::npos) << errors;
  }
  const char* kept[] = {
      "float4 tint;\nfloat4 tint;",
      "struct V { float2 uv; };\nfloat4 uv2;",
      "float4 a, b;\nfloat4 Helper(float4 tint) { float4 a = tint; return a; }",
      "float4 tint : COLOR0 = {1, 1, 1, 1};\nfloat scale[2] = {1, 2};",
  };
  for (const char* globals : kept) {
    SCOPED_TRACE(globals);
    std::string errors;
    EXPECT_TRUE(platform::d3d9::gl::TranslateHlsl(globals + body, "x.fx", "PS", "ps_2_0", ShaderStage::Pixel, errors))
        << errors;
  }
}

}  // namespace
