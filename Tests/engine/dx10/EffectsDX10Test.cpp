// The Direct3D 10 build's effect shaders and geometry: the macro lists of define variants, the
// texture slots found by semantic and bound per parameter set, the frame values, the input layout
// from the first pass's signature and its binding to a vertex set's buffers, the buffer pool, and
// the sample's effects compiled for this build.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Landscape/HeightMap.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/dx10/ShaderDX9_Ex.h"
#include "engine/dx10/TextureDX9.h"
#include "engine/dx10/VertexBuffersManager.h"
#include "engine/dx10/VerticesDX9.h"
#include "engine/dx9/EffectSemantics.h"
#include "platform/D3D10/D3D10Device.h"
#include "tests/engine/dx10/ResourcesDX10Fixture.h"

namespace {

namespace d3d10 = platform::d3d10;

// An effect whose vertex shader reads `inputs` (HLSL parameter declarations) and that declares
// the texture and value variables `variables`.
std::string Effect(const std::string& inputs, const std::string& variables = "") {
  // The variables come first, so each one is declared before the code that may use it. The `)"`
  // after `VS(` ends the raw literal, and the parenthesis that closes the parameter list is the
  // first character of the next literal. `inputs` must declare a three-component `pos`, because
  // the body builds `float4(pos, 1)` from it; other inputs may follow and stay unread.
  return variables + R"(
float4x4 WorldViewProj : WorldViewProjection;
SamplerState Linear { Filter = MIN_MAG_MIP_LINEAR; };
struct VSOut { float4 pos : SV_Position; };
VSOut VS()" + inputs + R"() { VSOut o; o.pos = mul(float4(pos, 1), WorldViewProj); return o; }
float4 PS(VSOut i) : SV_Target { return float4(1, 1, 1, 1); }
technique10 Main { pass P {
  SetVertexShader(CompileShader(vs_4_0, VS()));
  SetGeometryShader(NULL);
  SetPixelShader(CompileShader(ps_4_0, PS()));
} }
)";
}

// Keeps the order and any duplicates, so comparing the result with a literal list checks the
// position of each macro and that none appears twice.
std::vector<std::string> Names(const std::vector<d3d10::EffectMacro>& macros) {
  std::vector<std::string> names;
  for (const d3d10::EffectMacro& m : macros) names.push_back(m.name);
  return names;
}

// Shared ground for the tests here: a known state of the engine flags, a way to load effect text
// as if it were a file, and a small vertex set to draw with.
class EffectsDX10 : public test::ResourcesDX10Test {
 protected:
  // The engine's two feature flags start cleared here (the engine may start with clouds off) and
  // are put back as they were.
  void SetUp() override {
    // The base set-up comes first, as the loop below already uses `engine`.
    ResourcesDX10Test::SetUp();
    for (uint32_t flag : {256u, 512u}) {
      // Recorded before the clearing, in the order 256, 512; TearDown() relies on that order when
      // it pairs the entries with its own flag array.
      m_flagsWere.push_back(engine->checkDebugFlag(flag));
      engine->clearDebugFlag(flag);
    }
  }
  void TearDown() override {
    // Googletest runs TearDown() even after a fatal failure in SetUp(), so the flags are restored
    // only when the engine exists and both states were recorded.
    if (engine && m_flagsWere.size() == 2) {
      const uint32_t flags[] = {256u, 512u};
      for (size_t i = 0; i < 2; ++i) {
        if (m_flagsWere[i]) {
          engine->setDebugFlag(flags[i]);
        } else {
          engine->clearDebugFlag(flags[i]);
        }
      }
    }
    // Last, because restoring the flags above still goes through `engine`.
    ResourcesDX10Test::TearDown();
  }
  // Stores the text under `name` in the fixture's files and then loads it by that name through the
  // renderer. The result is null when the load fails or gives another shader type, so callers
  // assert on it before use.
  crv::ShaderDX9_Effect* Load(const char16_t* name, const std::string& text) {
    Files()[name] = Text(text);
    return dynamic_cast<crv::ShaderDX9_Effect*>(Renderer().loadShaderFromFile(name));
  }
  // A vertex set of `vertices` vertices and one triangle, with position, normal and one UV set.
  static crv::VerticesDX9* Triangle() {
    // Returned as a raw pointer. The tests finish with a retain() and release() pair on it instead
    // of a delete.
    auto* vertices = new crv::VerticesDX9();
    vertices->setup(3, 3, crv::VertexStreams::kPosition1 | crv::VertexStreams::kNormal1 | crv::VertexStreams::kUV1);
    vertices->setUsedVertices(3);
    vertices->setUsedTriangles(1);
    return vertices;
  }

 private:
  std::vector<bool> m_flagsWere;
};

// Checks the list as a whole, order included, first for chosen combinations, then for single mask
// bits, then with the engine flags set. The first two parts depend on SetUp() having cleared the
// flags; otherwise CLOUDS_DISABLED would turn up in the lists.
TEST_F(EffectsDX10, TheMacroListFollowsTheMaskTheAnisotropyAndTheEngineFlags) {
  struct Case {
    uint32_t mask;
    uint32_t anisotropy;
    std::vector<std::string> names;
  };
  // What mask 0 without anisotropy gives. Other macros are placed around these two: with mask 0x3
  // and anisotropy 8, ANISOTROPY8 and RIGID_MESH go between them and SHADOWS_ENABLED follows. An
  // anisotropy of 3 adds nothing, so that case expects the plain base.
  const std::vector<std::string> base{"DIRECTX_V10", "MESH_ROOT_OFFSET"};
  const Case cases[] = {
      {0, 1, base},
      {0x1 | 0x2, 8, {"DIRECTX_V10", "ANISOTROPY8", "RIGID_MESH", "MESH_ROOT_OFFSET", "SHADOWS_ENABLED"}},
      {0, 16, {"DIRECTX_V10", "ANISOTROPY16", "MESH_ROOT_OFFSET"}},
      {0, 3, base},
      {0x20000, 1, {"DIRECTX_V10", "MESH_ROOT_OFFSET", "STATIC_SHADOWS_DISABLED"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    std::vector<d3d10::EffectMacro> list;
    crv::ShaderDX9_Ex::buildMacroList(c.mask, c.anisotropy, list);
    EXPECT_EQ(Names(list), c.names);
    // The macros are bare switches: the name alone carries the meaning and the definition stays
    // empty.
    for (const d3d10::EffectMacro& m : list) EXPECT_TRUE(m.definition.empty()) << m.name;
  }
  // Each mask bit adds its one macro after the fixed ones.
  const std::pair<uint32_t, const char*> bits[] = {
      {0x4, "NORMALMAP_ENABLED"},        {0x8, "SPECULARMAP_ENABLED"},   {0x10, "TWO_UV_ENABLED"},
      {0x20, "CLIP_BY_ALPHA_LESS_05"},   {0x40, "ALPHA_TEST_LNS"},       {0x80, "ALPHA_BLEND_LNS"},
      {0x100, "WATER_SHADER"},           {0x200, "WATERHAZE_ENABLED"},   {0x400, "WATEREFLECT_ENABLED"},
      {0x800, "TRACKS_SHIFT"},           {0x1000, "STATIC_TEXTURE_RENDER"}, {0x2000, "MATERIALCOLOR_ENABLED"},
      {0x4000, "MATERIALCOLORMAP_ENABLED"}, {0x8000, "VERTTEXT_ENABLED"}, {0x10000, "LUMINANCE_ENABLED"},
      {0x40000, "GLOSS_VALUE"},          {0x80000, "ANIMATIONS_BLEND"}};
  // Bits 0x1, 0x2 and 0x20000 are not in this array because the case table above covers them.
  for (const auto& [bit, name] : bits) {
    std::vector<d3d10::EffectMacro> list;
    crv::ShaderDX9_Ex::buildMacroList(bit, 1, list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"DIRECTX_V10", "MESH_ROOT_OFFSET", name})) << bit;
  }
  // The engine flags 256 and 512 switch the static shadows and the clouds off.
  engine->setDebugFlag(256);
  // With flag 256 set and bit 0x20000 in the mask, STATIC_SHADOWS_DISABLED has two causes at once,
  // while CLOUDS_DISABLED comes from flag 512 alone.
  engine->setDebugFlag(512);
  std::vector<d3d10::EffectMacro> list;
  crv::ShaderDX9_Ex::buildMacroList(0x20000, 1, list);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"DIRECTX_V10", "MESH_ROOT_OFFSET", "STATIC_SHADOWS_DISABLED",
                                                   "CLOUDS_DISABLED"}))
      << "mask bit and engine flag give the macro once";
}

TEST_F(EffectsDX10, AVariantCompilesWithItsMacrosAndIsSharedByItsName) {
  // The `#error` makes the compilation itself the check: mask 1 must reach the compiler as
  // RIGID_MESH, or no initialized variant comes back.
  Files()[u"shaders/variant.fx"] = Text("#ifndef RIGID_MESH\n#error the mask's macro is missing\n#endif\n" +
                                        Effect("float3 pos : POSITION"));
  crv::ShaderDX9_Ex* variant = crv::ShaderDX9_Ex::makeShaderDX9_Ex(u"shaders/variant.fx", 1);
  ASSERT_NE(variant, nullptr);
  EXPECT_TRUE(variant->initialized());
  // The name is built from the mask and the path, here `ex1_` for mask 1. The same path with the
  // same mask therefore finds the existing object, which the two pointer comparisons below
  // confirm.
  EXPECT_EQ(std::u16string(variant->getName()), u"ex1_shaders/variant.fx");
  EXPECT_EQ(crv::ShaderDX9_Ex::makeShaderDX9_Ex(u"shaders/variant.fx", 1), variant);
  EXPECT_EQ(crv::makeShaderDX9_Ex(u"shaders/variant.fx", 1), variant) << "through the back end";
}

// Declares six textures and expects four slots: the environment texture is refused with a log line
// and the second shadow map gets no slot. The rest follows the binding counter while parameter
// sets are switched.
TEST_F(EffectsDX10, TextureSlotsExistForTheRenderersTexturesOnlyAndAreBoundPerParameterSet) {
  crv::ShaderDX9_Effect* shader =
      Load(u"shaders/slots.fx", Effect("float3 pos : POSITION",
                                       "Texture2D Diffuse : DiffuseTexture;\nTexture2D Normal : NormalMapTexture;\n"
                                       "Texture2D Shadow : TextureShadow;\nTexture2D Env : EnvironmentTexture;\n"
                                       "Texture2D Second : TextureShadowSec;\n"
                                       "Texture2D Clouds : CloudsTexture;\n"));
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(LoggedPart(u"EnvironmentTexture not supported in DX10 shaders!"), 1u);
  std::vector<int32_t> stages;
  for (const crv::TextureSlotDX10& slot : shader->textureSlots()) stages.push_back(slot.stage);
  // The shadow map exists from the renderer's start (slot 11), a second shadow map never here (no
  // slot 12); the clouds slot is kept without a texture.
  EXPECT_EQ(stages, (std::vector<int32_t>{0, 11, 16, 20}));

  Files()[u"textures/a.bmp"] = GreyPicture(4, 4, [](uint32_t, uint32_t) { return uint8_t{10}; });
  crv::Texture* texture = Renderer().loadTextureFromFile(u"textures/a.bmp", crv::TT_2D, 0);
  ASSERT_NE(texture, nullptr);
  crv::ShaderParametersSet first;
  first.assignTexture(texture, 0);
  crv::ShaderParametersSet second;
  Renderer().setShader(shader);
  // The counter is compared relative to this value, since earlier work may have bound textures.
  // From here the first set adds one, its repetition none, the empty second set one, and the
  // return to the first set one more, which makes three.
  const int32_t before = Renderer().textureBindings();
  Renderer().setTextures(&first);
  EXPECT_EQ(shader->textureSlots()[0].variable.GetResource(), static_cast<crv::TextureDX9*>(texture)->getD3DTexture());
  Renderer().setTextures(&first);
  EXPECT_EQ(Renderer().textureBindings(), before + 1) << "the same set is not bound again";
  Renderer().setTextures(&second);
  Renderer().setTextures(&first);
  EXPECT_EQ(Renderer().textureBindings(), before + 3);
  Renderer().setShader(nullptr);
  first.assignTexture(nullptr, 0);
}

TEST_F(EffectsDX10, TheFrameValuesGiveTheLuminosityWaveAndTheHeightMapSize) {
  // Samples the wave at separate points; 2.1 and 4.1 lie 2 apart and both give 0.5. The comparison
  // has a tolerance because the values are computed in floating point.
  for (const auto& [time, power] : {std::pair{2.25f, 0.75f}, {3.25f, 2.25f}, {2.1f, 0.5f}, {4.1f, 0.5f}}) {
    EXPECT_NEAR(crv::luminosityPowerAt(time), power, 1e-5f) << time;
  }
  crv::ShaderDX9_Effect* shader =
      Load(u"shaders/frame.fx", Effect("float3 pos : POSITION", "float4 Size : HeightMapSize;\nfloat Lum : LuminosityPower;\n"));
  ASSERT_NE(shader, nullptr);
  ASSERT_TRUE(shader->binder().has(crv::EffectSemantics::HeightMapSize));
  const auto size = [&] {
    // Filled with 9 so that a read which writes nothing cannot pass for the zeros expected before
    // the height maps are set.
    std::array<float, 4> value{9, 9, 9, 9};
    shader->effectDX10()->GetVariableBySemantic("HeightMapSize").AsVector().GetFloatVector(value);
    return value;
  };
  shader->binder().updateFrameParameters(Renderer());
  EXPECT_EQ(size(), (std::array<float, 4>{0, 0, 0, 0})) << "without sources";
  crv::HeightMap a;
  crv::HeightMap b;
  ASSERT_TRUE(a.setHeights(2, 2, {0, 0, 0, 0}));
  ASSERT_TRUE(b.setHeights(2, 2, {0, 0, 0, 0}));
  // The two areas differ so that the result shows which source each component comes from.
  a.setArea(0, 0, 200, 100);
  b.setArea(0, 0, 256, 128);
  Renderer().setTerrainTextureSourceA(&a);
  Renderer().setTerrainTextureSourceB(&b);
  shader->binder().updateFrameParameters(Renderer());
  // The height maps are locals whose addresses the renderer was given, so they are taken out
  // before the test ends. The effect variable was already written by the update above and keeps
  // its value for the check below.
  Renderer().setTerrainTextureSourceA(nullptr);
  Renderer().setTerrainTextureSourceB(nullptr);
  // The first two components are the reciprocals of source B's extents, 256 and 128. The last two
  // equal half the difference between the areas: (256 - 200) / 2 = 28 and (128 - 100) / 2 = 14.
  EXPECT_EQ(size(), (std::array<float, 4>{1.0f / 256, 1.0f / 128, 28, 14}));
}

// The values the Direct3D 9 build's frame binder writes reach the pool's variables here too: the
// sun's three light colours, the fog's distances, the clouds' area, the sun light camera's
// shadow darkness and offset, the light count.
TEST_F(EffectsDX10, TheFrameValuesCarryTheSunsLightsTheFogTheCloudsAndTheShadows) {
  crv::ShaderDX9_Effect* shader = Load(u"shaders/lit.fx", Effect("float3 pos : POSITION", R"(
float4 Ambient : GlobalAmbient;
float4 Diffuse : GlobalDiffuse;
float4 ShadowAmbient : GlobalShadowAmbient;
float4 Fog : FogParameters;
float4 Clouds : CloudsParams;
float4 Shadows : ShadowParams;
float4 Sun : SunLightDirection;
int Lights : LightsActive;
)"));
  ASSERT_NE(shader, nullptr);
  // `sun` is a reference into the renderer, while `sunWas` is a copy. The assignment at the end
  // therefore restores the renderer's own record, and updateLightConstants() follows each of the
  // two writes.
  crv::Renderer::SunRecord& sun = Renderer().sun();
  const crv::Renderer::SunRecord sunWas = sun;
  // The three colours are, in order, the diffuse, the ambient and the shadow ambient one, as the
  // expectations below show; each reaches the effect with 1 as its fourth component.
  sun = {{0.5f, 0.25f, 1.0f}, {0.1f, 0.2f, 0.3f}, {0.05f, 0.0f, 0.5f}};
  Renderer().updateLightConstants();
  const bool fogWas = Renderer().fogEnabled();
  const float fogStartWas = Renderer().fogStart(), fogEndWas = Renderer().fogEnd();
  // The distances 100 and 300 give a third fog component of 1 / (300 - 100) = 1/200. The fourth is
  // 1 while the fog is on and 0 when it is off.
  Renderer().setFogParams(100.0f, 300.0f);
  Renderer().enableFog(true);
  // Only the first and third coordinates reach the effect, as 7 and -3, with the 250 after them.
  // The middle coordinate is 1 so that a mix-up of the axes would show.
  Renderer().setCloudsParams({7.0f, 1.0f, -3.0f}, 250.0f);
  const float darkWas = Renderer().shadowDarkMin(), offsetWas = Renderer().shadowsOffset();
  Renderer().setShadowDarkMin(0.35f);
  Renderer().setShadowsOffset(0.0625f);
  shader->binder().updateFrameParameters(Renderer());
  const auto value = [&](const char* semantic) {
    // The 9s reveal a semantic that was not found or not written, because none of the expected
    // values is 9.
    std::array<float, 4> out{9, 9, 9, 9};
    shader->effectDX10()->GetVariableBySemantic(semantic).AsVector().GetFloatVector(out);
    return out;
  };
  EXPECT_EQ(value("GlobalDiffuse"), (std::array<float, 4>{0.5f, 0.25f, 1.0f, 1.0f}));
  EXPECT_EQ(value("GlobalAmbient"), (std::array<float, 4>{0.1f, 0.2f, 0.3f, 1.0f}));
  EXPECT_EQ(value("GlobalShadowAmbient"), (std::array<float, 4>{0.05f, 0.0f, 0.5f, 1.0f}));
  EXPECT_EQ(value("FogParameters"), (std::array<float, 4>{100.0f, 300.0f, 1.0f / 200.0f, 1.0f}));
  const std::array<float, 4> clouds = value("CloudsParams");
  EXPECT_EQ(clouds[0], 7.0f);
  EXPECT_EQ(clouds[1], -3.0f);
  EXPECT_EQ(clouds[2], 250.0f);
  const std::array<float, 4> shadows = value("ShadowParams");
  EXPECT_EQ(shadows[0], 0.35f);
  EXPECT_EQ(shadows[1], 0.0625f);
  const std::array<float, 4> direction = value("SunLightDirection");
  // Tests the squared length against 1, which holds for a unit vector whichever way the light
  // camera points.
  EXPECT_NEAR(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2], 1.0f, 1e-4f)
      << "the sun light camera's direction";
  float lights = 0.0f;
  shader->effectDX10()->GetVariableBySemantic("LightsActive").AsScalar().GetFloat(lights);
  EXPECT_EQ(lights, 16.0f);
  Renderer().enableFog(false);
  // A changed setting reaches the effect's variables only through another update, so the fog
  // switch is followed by one before the value is read again.
  shader->binder().updateFrameParameters(Renderer());
  EXPECT_EQ(value("FogParameters")[3], 0.0f) << "the fog switched off";
  // The checks after the first change are all EXPECTs, so a failing one still lets the test reach
  // these lines and put the saved values back.
  Renderer().setShadowDarkMin(darkWas);
  Renderer().setShadowsOffset(offsetWas);
  Renderer().setFogParams(fogStartWas, fogEndWas);
  Renderer().enableFog(fogWas);
  sun = sunWas;
  Renderer().updateLightConstants();
}

TEST_F(EffectsDX10, TheLayoutTakesOneSlotPerInputAndBindsTheSetsBuffers) {
  crv::ShaderDX9_Effect* shader =
      Load(u"shaders/layout.fx", Effect("float3 pos : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0"));
  ASSERT_NE(shader, nullptr);
  // One element per shader input, in the order the vertex shader declares them.
  const std::vector<d3d10::InputElementDesc>& elements = shader->declaration().elements();
  ASSERT_EQ(elements.size(), 3u);
  const d3d10::DxgiFormat formats[] = {d3d10::DxgiFormat::R32G32B32_Float, d3d10::DxgiFormat::R32G32B32_Float,
                                       d3d10::DxgiFormat::R32G32_Float};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(elements[i].inputSlot, i);
    EXPECT_EQ(elements[i].format, formats[i]);
    // Each input has a buffer to itself, so every element starts at offset 0 and the slot number
    // alone tells the streams apart.
    EXPECT_EQ(elements[i].alignedByteOffset, 0u);
  }
  ASSERT_NE(shader->declaration().layout(), nullptr);
  crv::VerticesDX9* vertices = Triangle();
  Renderer().setShader(shader);
  Renderer().setVertices(vertices);
  d3d10::Device& device = *Renderer().device();
  // Bytes per vertex in each separate stream: three floats make 12 for the position and the
  // normal, two floats make 8 for the UV.
  const uint32_t strides[] = {12, 12, 8};
  for (uint32_t slot = 0; slot < 3; ++slot) {
    uint32_t stride = 0;
    EXPECT_NE(device.IAGetVertexBuffer(slot, &stride), nullptr) << slot;
    EXPECT_EQ(stride, strides[slot]) << slot;
  }
  EXPECT_EQ(device.IAGetInputLayout(), shader->declaration().layout());
  Renderer().setShader(nullptr);
  vertices->retain();
  vertices->release();
}

TEST_F(EffectsDX10, InputsTheSetLacksOrTheLayoutDoesNotKnowBindNothing) {
  // TEXCOORD1 asks for a second UV set, while Triangle() has only one. Position and normal fill
  // slots 0 and 1, and slot 2 stays empty.
  crv::ShaderDX9_Effect* second =
      Load(u"shaders/uv2.fx", Effect("float3 pos : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD1"));
  ASSERT_NE(second, nullptr);
  crv::VerticesDX9* vertices = Triangle();
  // The log message quotes the set's name, so the expected text below depends on it.
  vertices->setName(u"tri");
  Renderer().setShader(second);
  Renderer().setVertices(vertices);
  EXPECT_EQ(LoggedPart(u"Shader input has more TexCoords components than current Vertices<tri>"), 1u);
  d3d10::Device& device = *Renderer().device();
  EXPECT_NE(device.IAGetVertexBuffer(1), nullptr);
  EXPECT_EQ(device.IAGetVertexBuffer(2), nullptr) << "two buffers bound";
  Renderer().setShader(nullptr);

  // An input with an unrecognised semantic does not make the load fail: it is logged and left out,
  // so only the position gets an element.
  crv::ShaderDX9_Effect* size = Load(u"shaders/psize.fx", Effect("float3 pos : POSITION, float s : PSIZE"));
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(LoggedPart(u"UnknownInput Signature"), 1u);
  EXPECT_EQ(size->declaration().elements().size(), 1u);

  // Inputs past the 16 slots are logged and get no element.
  std::string many = "float3 pos : POSITION";
  // With the position this makes 17 inputs, in registers 0 to 16. The last one, TEXCOORD15 in
  // register 16, is the one that gets no element.
  for (int i = 0; i < 16; ++i) many += ", float2 uv" + std::to_string(i) + " : TEXCOORD" + std::to_string(i);
  crv::ShaderDX9_Effect* wide = Load(u"shaders/wide.fx", Effect(many));
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->declaration().elements().size(), 16u);
  EXPECT_EQ(LoggedPart(u"input register 16 is past the input slots"), 1u);
  vertices->retain();
  vertices->release();
}

TEST_F(EffectsDX10, AnUploadCopiesAtMostTheSetsQuantityAndFansKeepTheTopology) {
  crv::VerticesDX9* vertices = Triangle();
  // More used vertices than the set holds: the upload stops at the set's three.
  vertices->setUsedVertices(100000);
  // The device buffer is asked for after this call, which does the upload.
  vertices->UpdateDirty();
  const std::shared_ptr<d3d10::Buffer> positions = vertices->sharedDeviceBuffer(crv::VertexStreams::Stream::Positions, 0);
  ASSERT_NE(positions, nullptr);
  // Three positions of 12 bytes are 36 bytes, and the next power of two is 64. A size taken from
  // the 100000 used vertices would be far larger.
  EXPECT_EQ(positions->GetDesc().byteWidth, 64u) << "36 bytes in their power-of-two class";
  vertices->setPrimitiveType(5);
  EXPECT_EQ(vertices->topologyDX10(), d3d10::Topology::TriangleStrip);
  // Type 6, a triangle fan, has no Direct3D 10 topology. The request is logged and the strip set
  // just before stays in force, which is why the strip has to be set first.
  vertices->setPrimitiveType(6);
  EXPECT_EQ(vertices->topologyDX10(), d3d10::Topology::TriangleStrip);
  EXPECT_EQ(LoggedPart(u"DX10 doesn't support TriangleFans!"), 1u);
  vertices->retain();
  vertices->release();
}

TEST_F(EffectsDX10, ThePoolServesPowerOfTwoClassesAndTrimsItsLists) {
  crv::VertexBuffersManager& pool = Renderer().vertexBuffers();
  // Empties the pool first, so that the idle counts below include only what this test gives back.
  pool.releaseAll();
  // The requests show the rounding: 1 byte gets the smallest class of 2, 100 goes up to 128, and
  // 128 is already a power of two and stays. A request for 0 bytes gives no buffer.
  const auto one = pool.acquireVertexBuffer(1);
  const auto hundred = pool.acquireVertexBuffer(100);
  const auto full = pool.acquireVertexBuffer(128);
  ASSERT_TRUE(one && hundred && full);
  EXPECT_EQ(one->GetDesc().byteWidth, 2u);
  EXPECT_EQ(hundred->GetDesc().byteWidth, 128u);
  EXPECT_EQ(full->GetDesc().byteWidth, 128u);
  EXPECT_EQ(full->GetDesc().usage, d3d10::Usage::Dynamic);
  EXPECT_EQ(full->GetDesc().cpuAccessFlags, d3d10::CpuAccess::Write);
  EXPECT_EQ(pool.acquireVertexBuffer(0), nullptr);
  // Kept as a plain address for comparison. `full` still holds the buffer after it goes back to
  // the pool, so no new allocation can take the same address and make the check pass by chance.
  const d3d10::Buffer* given = full.get();
  pool.releaseVertexBuffer(full);
  EXPECT_EQ(pool.countIdleVertexBuffers(), 1);
  EXPECT_EQ(pool.acquireVertexBuffer(100).get(), given) << "the buffer given back serves the class again";
  const auto index = pool.acquireIndexBuffer(6);
  EXPECT_EQ(index->GetDesc().bindFlags, d3d10::BindFlag::IndexBuffer);
  pool.releaseIndexBuffer(index);
  pool.releaseVertexBuffer(one);
  pool.releaseVertexBuffer(hundred);
  // Taken after the releases and before the trimming, so the final difference of 2 is exactly the
  // idle buffers `one` and `hundred`. The reused 128-byte buffer left the idle list when it was
  // acquired again.
  const int32_t alive = pool.vertexBuffersAlive();
  // A limit above the idle counts leaves the lists alone; the limit of 0 further down empties
  // both.
  pool.trim(1000);
  EXPECT_EQ(pool.countIdleVertexBuffers(), 2);
  EXPECT_EQ(pool.countIdleIndexBuffers(), 1);
  pool.trim(0);
  EXPECT_EQ(pool.countIdleVertexBuffers(), 0);
  EXPECT_EQ(pool.countIdleIndexBuffers(), 0);
  EXPECT_EQ(pool.vertexBuffersAlive(), alive - 2);
}

}  // namespace
namespace {

// The sample's effect files from the source tree, includes by their path in the game folder.
class SampleIncludes : public platform::d3d10::EffectIncludeHandler {
 public:
  bool Open(platform::d3d9::IncludeType, const std::string& name, const std::string&, std::string& text) override {
    // Include names are resolved against the parent of the sample data folder, whatever the
    // include type and the including file. A file that cannot be read gives false.
    return Read(std::string(FIELDRUN_SAMPLE_DATA) + "/../" + name, text);
  }
  // Static, so that the test can read the effect files themselves with it, not only their
  // includes. An empty file counts as read and gives an empty text; `text` is left untouched when
  // the file cannot be opened.
  static bool Read(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
  }
};

// The sample's effects that `fieldrun_DX10` draws the battle and the menus with compile for it,
// each variant of the materials' effect the sample's material names ask for included, and give a
// technique with a pass.
TEST_F(EffectsDX10, TheSamplesEffectsCompileForThisBuild) {
  struct Case {
    const char* file;
    std::vector<std::string> defines;
  };
  // An effect listed several times is compiled once per set of defines, because each set selects
  // different branches of its source. An empty set means that only DIRECTX_V10 is defined.
  const std::vector<Case> cases = {
      {"common.fx", {"RIGID_MESH", "MESH_ROOT_OFFSET", "TWO_UV_ENABLED"}},
      {"common.fx", {"RIGID_MESH", "MESH_ROOT_OFFSET", "MATERIALCOLOR_ENABLED", "MATERIALCOLORMAP_ENABLED"}},
      {"common.fx", {"MESH_ROOT_OFFSET", "ANIMATIONS_BLEND", "NORMALMAP_ENABLED", "SPECULARMAP_ENABLED", "GLOSS_VALUE"}},
      {"common.fx", {"MESH_ROOT_OFFSET", "VERTTEXT_ENABLED", "LUMINANCE_ENABLED", "ALPHA_BLEND_LNS", "CLIP_BY_ALPHA_LESS_05"}},
      {"common.fx", {"RIGID_MESH", "MESH_ROOT_OFFSET", "SHADOWS_ENABLED", "TWO_UV_ENABLED"}},
      {"common_shads.fx", {"RIGID_MESH", "MESH_ROOT_OFFSET"}},
      {"common_shads.fx", {"MESH_ROOT_OFFSET", "CLIP_BY_ALPHA_LESS_05", "STATIC_TEXTURE_RENDER"}},
      {"common_water.fx", {"RIGID_MESH", "MESH_ROOT_OFFSET", "SHADOWS_ENABLED"}},
      {"common_water.fx", {"MESH_ROOT_OFFSET", "TWO_UV_ENABLED", "LUMINANCE_ENABLED", "CLIP_BY_ALPHA_LESS_05"}},
      {"sun_copy_rt.fx", {}},
      {"water.fx", {}},
      {"sky.fx", {}},
      {"gui.fx", {}},
      {"artcursor.fx", {}},
      {"artcursor_30.fx", {}},
      {"controlpoint_radius.fx", {}},
      {"cursor.fx", {}},
      {"firerange_new.fx", {}},
      {"firerange_new_30.fx", {}},
      {"flat.fx", {}},
      {"flat_a_color.fx", {}},
      {"gameborder.fx", {}},
      {"phantomcursor.fx", {}},
      {"selection.fx", {}},
      {"selection2.fx", {}},
      {"selection2_30.fx", {}},
      {"selection_30.fx", {}},
      {"strategicarrow.fx", {}},
      {"land4_z.fx", {}},
      {"wire.fx", {}},
      {"wire_phys.fx", {}},
      {"wireframe_lines.fx", {}},
      {"wireframe_lines0.fx", {}},
      {"wireframe_points.fx", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string text;
    // An unreadable file ends the whole test, whereas a compile error below is reported with the
    // compiler's text and the loop goes on to the next case.
    ASSERT_TRUE(SampleIncludes::Read(std::string(FIELDRUN_SAMPLE_DATA) + "/shaders/" + c.file, text));
    std::vector<d3d10::EffectMacro> macros{{"DIRECTX_V10", ""}};
    for (const std::string& define : c.defines) macros.push_back({define, ""});
    std::shared_ptr<d3d10::Effect> effect;
    std::string errors;
    SampleIncludes includes;
    EXPECT_EQ(d3d10::CreateEffectFromMemory(*Renderer().device(), text, c.file, macros, &includes, nullptr, effect,
                                            &errors),
              platform::d3d9::Result::Ok)
        << errors;
    // The failure has already been recorded by the check above; without an effect there is no
    // technique to ask for.
    if (!effect) continue;
    const d3d10::EffectTechnique technique = effect->GetTechniqueByIndex(0);
    ASSERT_TRUE(technique.IsValid());
    EXPECT_GE(technique.PassCount(), 1u);
  }
}

}  // namespace
