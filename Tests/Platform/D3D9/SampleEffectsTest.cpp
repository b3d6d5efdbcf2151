// The sample's effect files (Sample/PackageSources/data/shaders): every effect the engine loads
// is there and holds what its caller looks up (parameters by name or semantic, techniques, the
// vertex members of "InputVertexDeclaration"), in every define variant the material code asks
// for; on the OpenGL executor every pass of every technique compiles.
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/D3DXMath.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "tests/Platform/D3D9/GlTestDevice.h"
#include "tests/Platform/D3D9/SampleShaderFiles.h"

namespace {

namespace d3d = platform::d3d9;
namespace fs = std::filesystem;

using tests::d3d9::MaterialDefines;
using tests::d3d9::ReadText;
using tests::d3d9::SampleFile;
using tests::d3d9::SampleIncludes;

// The masks the material builder and the geometry's variants compile the common effects with:
// every define alone, the skinned and rigid forms of the usual materials, and everything at once.
std::vector<uint32_t> MaterialMasks() {
  std::vector<uint32_t> masks = {0x0, 0x5, 0x7, 0x80, 0x82, 0x22, 0x20, 0x1000, 0x2081, 0x2021, 0x40001,
                                 0x10013, 0x6001, 0x8001, 0x80000, 0x800, 0xFFFFF};
  for (uint32_t bit = 1; bit <= 0x80000; bit <<= 1) masks.push_back(bit);
  return masks;
}

// What a caller of the engine looks up in one effect file.
struct Expectation {
  const char* file;  // as the engine names it
  std::vector<const char*> names;
  std::vector<const char*> semantics;
  std::vector<const char*> techniques;
  std::vector<const char*> vertexMembers;  // the semantics of InputVertexDeclaration's members, exactly
  bool materialVariants = false;           // compiled with MaterialMasks()
};

const std::vector<Expectation>& Expectations() {
  static const std::vector<Expectation> kAll = {
      {"DATA/SHADERS/globals.fx",
       {},
       {"View", "Projection", "CameraPosition", "ViewProjection", "ShadowParams", "CameraProjectedPosition",
        "ShadowProjMatrix", "ShadowScaleMatrix", "ShadowSecProjMatrix", "ShadowSecScaleMatrix", "SunLightDirection",
        "LuminosityPower", "CloudShiftVec", "GlobalDiffuse", "CloudsParams", "GlobalAmbient", "GlobalShadowAmbient",
        "LightProperties", "LightsActive", "ApplicationTime", "FogParameters", "FogColor", "WaterPlane", "WaterParams",
        "SkyBoxParamerters", "HeightMapSize"},
       {},
       {}},
      {"data/shaders/gui.fx",
       {"mGUI_ViewProjection", "vPosSize", "vTexParams", "vTexSize", "vColor", "texGUI", "fAngle", "fZ"},
       {},
       {"TechDefault", "TechBlend", "TechBlendSaveAlpha", "TechVideo", "TechModulateBlend"},
       {}},
      // The Direct3D 10 build's sun measurement copies the sun's rectangle with it.
      {"data/shaders/sun_copy_rt.fx", {"mWorldViewProjection", "g_vTexParams", "ColorTexture"}, {}, {}, {}},
      {"DATA/SHADERS/common.fx", {}, {"ViewProjection", "DiffuseTexture", "ColorMultiply"}, {}, {"POSITION0"}, true},
      {"DATA/SHADERS/common_shads.fx", {}, {"ViewProjection"}, {}, {"POSITION0"}, true},
      {"DATA/SHADERS/common_water.fx", {}, {"ViewProjection", "WaterPlane", "DiffuseTexture"}, {}, {"POSITION0"}, true},
      // The water geometry's effect (the name a scene script gives setWater): the body's values, the
      // reflection pass's matrix and picture, the shared time and fog; the mesh holds positions and
      // texture coordinates, of which it reads the positions. The effect shader draws its first
      // technique, so none is looked up by name.
      {"data/shaders/water.fx",
       {},
       {"World", "ViewProjection", "CameraPosition", "ColorMultiply", "ReflectViewProjection", "TextureReflection",
        "ApplicationTime", "FogParameters", "FogColor"},
       {},
       {"POSITION0"}},
      // The sky dome's effect (through "sky.msd"): the dome's cloud cube texture, the shared light, fog
      // and time; the dome holds positions and normals.
      {"data/shaders/sky.fx",
       {},
       {"World", "ViewProjection", "DiffuseTexture", "SunLightDirection", "GlobalDiffuse", "GlobalAmbient", "FogColor",
        "ApplicationTime"},
       {},
       {"POSITION0", "NORMAL0"}},
      {"data\\shaders\\selection.fx", {}, {"World", "DiffuseTexture", "ColorMultiply"}, {}, {"POSITION0", "TEXCOORD0"}},
      {"data\\shaders\\selection_30.fx",
       {},
       {"DiffuseTexture", "ColorMultiply", "Generic", "HeightMapTexture", "HeightMapSize"},
       {},
       {"POSITION0", "TEXCOORD0"}},
      {"data\\shaders\\selection2.fx", {}, {"World"}, {}, {"POSITION0"}},
      {"data\\shaders\\selection2_30.fx", {}, {"Generic", "HeightMapTexture"}, {}, {"POSITION0"}},
      {"data\\shaders\\cursor.fx", {}, {"DiffuseTexture"}, {}, {"POSITION0", "TEXCOORD0"}},
      {"data\\shaders\\ArtCursor.fx", {}, {"DiffuseTexture"}, {}, {"POSITION0", "TEXCOORD0"}},
      {"data\\shaders\\ArtCursor_30.fx", {}, {"DiffuseTexture", "HeightMapTexture"}, {}, {"POSITION0", "TEXCOORD0"}},
      {"data\\shaders\\PhantomCursor.fx", {}, {"DiffuseTexture"}, {}, {"POSITION0", "TEXCOORD0"}},
      {"data/shaders/firerange_new.fx", {}, {"DiffuseTexture", "ColorMultiply"}, {}, {"POSITION0", "TEXCOORD0"}},
      {"data/shaders/firerange_new_30.fx",
       {},
       {"DiffuseTexture", "ColorMultiply", "HeightMapTexture"},
       {},
       {"POSITION0", "TEXCOORD0"}},
      {"data/shaders/GameBorder.fx", {}, {"DiffuseTexture"}, {}, {"POSITION0", "TEXCOORD0"}},
      {"data/shaders/ControlPoint_radius.fx", {}, {"DiffuseTexture", "Generic"}, {}, {"POSITION0", "TEXCOORD0"}},
      {"data/shaders/StrategicArrow.fx", {}, {"World"}, {}, {"POSITION0", "COLOR0", "NORMAL0", "TEXCOORD0"}},
      {"data\\shaders\\flat_a_color.fx", {}, {"World"}, {}, {"POSITION0", "COLOR0"}},
      {"data\\shaders\\flat.fx", {}, {"World", "ColorMultiply"}, {}, {"POSITION0"}},
      {"data\\shaders\\Land4_Z.fx", {}, {"World", "ViewProjection"}, {}, {"POSITION0"}},
      {"data/shaders/wireframe_points.fx", {}, {"World", "View", "Projection"}, {}, {"POSITION0", "COLOR0", "TEXCOORD0"}},
      {"data/shaders/wireframe_lines.fx",
       {},
       {"World", "CameraPosition"},
       {},
       {"POSITION0", "COLOR0", "NORMAL0", "TEXCOORD0"}},
      {"data/shaders/wireframe_lines0.fx", {}, {"World"}, {}, {"POSITION0", "COLOR0"}},
      {"data/shaders/wire.fx", {}, {"World", "ColorMultiply"}, {}, {"POSITION0", "NORMAL0", "TEXCOORD0", "TEXCOORD1"}},
      {"data/shaders/wire_phys.fx", {}, {"World"}, {}, {"POSITION0", "NORMAL0", "TEXCOORD0", "TEXCOORD1"}},
      // The instanced grass layers bind their own declaration (tuft stream and instance stream).
      {"data/shaders/grass_new.fx",
       {"g_TextureColor", "texDiffuse", "texHMap", "texNoise", "fPlantingStep", "vDistAlpha"},
       {"ViewProjection", "CameraPosition", "HeightMapSize"},
       {"Grass"},
       {}},
  };
  return kAll;
}

// The semantics, in the back end's order, that "InputVertexDeclaration"'s members carry.
std::vector<std::string> VertexMembers(const d3d::Effect& effect) {
  static const char* const kOrder[] = {"POSITION0", "COLOR0",    "NORMAL0",   "NORMAL1",   "NORMAL2",   "TANGENT0",
                                       "TEXCOORD0", "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TEXCOORD4", "BLENDINDICES0"};
  std::vector<std::string> found;
  const d3d::EffectHandle input = effect.GetParameterByName(0, "InputVertexDeclaration");
  if (input == 0) return found;
  for (const char* semantic : kOrder) {
    if (effect.GetParameterBySemantic(input, semantic) != 0) found.emplace_back(semantic);
  }
  return found;
}

// Every effect and variant of the table, made on `device`; `check` runs on each.
template <typename Check>
void ForEveryVariant(d3d::Device& device, const Check& check) {
  SampleIncludes includes;
  for (const Expectation& e : Expectations()) {
    SCOPED_TRACE(e.file);
    const std::optional<fs::path> path = SampleFile(e.file);
    ASSERT_TRUE(path.has_value());
    const std::optional<std::string> source = ReadText(*path);
    ASSERT_TRUE(source.has_value()) << "missing: " << path->string();
    const std::vector<uint32_t> masks = e.materialVariants ? MaterialMasks() : std::vector<uint32_t>{0};
    for (const uint32_t mask : masks) {
      SCOPED_TRACE("mask " + std::to_string(mask));
      d3d::EffectPool pool;
      std::shared_ptr<d3d::Effect> effect;
      std::string errors;
      const std::vector<d3d::EffectMacro> defines = e.materialVariants ? MaterialDefines(mask) : std::vector<d3d::EffectMacro>{};
      ASSERT_EQ(d3d::CreateEffect(device, *source, e.file, defines, &includes, &pool, effect, &errors), d3d::Result::Ok)
          << errors;
      check(e, *effect, mask);
    }
  }
}

void CheckLookUps(const Expectation& e, const d3d::Effect& effect, uint32_t mask) {
  for (const char* name : e.names) EXPECT_NE(effect.GetParameterByName(0, name), 0u) << name;
  for (const char* semantic : e.semantics) EXPECT_NE(effect.GetParameterBySemantic(0, semantic), 0u) << semantic;
  for (const char* technique : e.techniques) EXPECT_NE(effect.GetTechniqueByName(technique), 0u) << technique;
  if (std::string_view(e.file).ends_with("globals.fx")) {
    // The shared parameters only: no technique, every parameter in the pool.
    EXPECT_EQ(effect.GetDesc().techniques, 0u);
    for (uint32_t i = 0; i < effect.GetDesc().parameters; ++i) {
      d3d::EffectParameterDesc desc;
      ASSERT_EQ(effect.GetParameterDesc(effect.GetParameter(0, i), desc), d3d::Result::Ok);
      EXPECT_TRUE(desc.shared) << desc.name;
    }
    return;
  }
  ASSERT_GT(effect.GetDesc().techniques, 0u);
  const std::vector<std::string> members = VertexMembers(effect);
  if (!e.materialVariants) {
    EXPECT_EQ(members, std::vector<std::string>(e.vertexMembers.begin(), e.vertexMembers.end()));
    return;
  }
  // The material's vertices follow its defines: the bone without RIGID_MESH, the tangent with the
  // normal map, the second coordinates with TWO_UV_ENABLED, the colour with VERTTEXT_ENABLED.
  std::vector<std::string> expected = {"POSITION0"};
  if ((mask & 0x8000) != 0) expected.emplace_back("COLOR0");
  expected.emplace_back("NORMAL0");
  if ((mask & 0x4) != 0) expected.emplace_back("TANGENT0");
  expected.emplace_back("TEXCOORD0");
  if ((mask & 0x10) != 0) expected.emplace_back("TEXCOORD1");
  if ((mask & 0x1) == 0) expected.emplace_back("BLENDINDICES0");
  EXPECT_EQ(members, expected);
}

TEST(SampleEffects, EveryEffectTheEngineLoadsHoldsWhatItsCallerLooksUp) {
  std::vector<std::string> log;
  const d3d::LogSink previous = d3d::SetLogSink([&log](std::string_view record) { log.emplace_back(record); });
  d3d::Direct3D9 direct3d(d3d::DefaultAdapterConfiguration());
  d3d::PresentParameters present;
  present.backBufferWidth = 64;
  present.backBufferHeight = 64;
  std::unique_ptr<d3d::Device> device;
  ASSERT_EQ(direct3d.CreateDevice(0, 0, present, device, std::make_unique<d3d::RecordingExecutor>()), d3d::Result::Ok);
  ForEveryVariant(*device, CheckLookUps);
  device.reset();
  d3d::SetLogSink(previous);
  // The recorder compiles no shader bodies (one record says so); nothing else may be reported.
  for (const std::string& record : log) {
    if (record.find("not compiled") == std::string::npos) ADD_FAILURE() << record;
  }
}

TEST(SampleEffects, EveryEffectFileOfTheSampleIsOneTheEngineLoads) {
  // A file nobody loads is dead content; the particle effects have their own tests.
  std::vector<std::string> listed;
  for (const Expectation& e : Expectations()) listed.push_back(SampleFile(e.file)->filename().string());
  for (const fs::directory_entry& entry : fs::directory_iterator(tests::d3d9::SampleDataFolder() / "shaders")) {
    if (entry.path().extension() != ".fx") continue;
    const std::string name = entry.path().filename().string();
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
  }
}

using SampleEffectsOnOpenGl = tests::d3d9::GlDeviceTest;

// A 4 x 4 texture of one A8R8G8B8 colour; null when the device makes none.
std::shared_ptr<d3d::Texture> SolidTexture(d3d::Device& device, uint32_t texel) {
  std::shared_ptr<d3d::Texture> texture;
  d3d::LockedRect locked;
  if (device.CreateTexture(4, 4, 1, 0, d3d::Format::A8R8G8B8, d3d::Pool::Managed, texture) != d3d::Result::Ok ||
      texture->LockRect(0, locked, nullptr, 0) != d3d::Result::Ok) {
    return nullptr;
  }
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      std::memcpy(static_cast<uint8_t*>(locked.bits) + y * static_cast<uint32_t>(locked.pitch) + x * 4, &texel, 4);
    }
  }
  texture->UnlockRect(0);
  return texture;
}

// Clears the target to `background` and the depth, and draws the two triangles of `quad` with
// every pass of the effect's technique.
template <class Vertex>
void DrawEveryPass(d3d::Device& device, d3d::Effect& effect, const std::shared_ptr<d3d::VertexDeclaration>& declaration,
                   const Vertex (&quad)[6], uint32_t background) {
  device.Clear(0, nullptr, d3d::ClearFlags::Target | d3d::ClearFlags::ZBuffer, background, 1.0f, 0);
  device.BeginScene();
  device.SetVertexDeclaration(declaration);
  uint32_t passes = 0;
  EXPECT_EQ(effect.Begin(&passes, d3d::EffectFlags::DontSaveState), d3d::Result::Ok);
  for (uint32_t pass = 0; pass < passes; ++pass) {
    effect.BeginPass(pass);
    EXPECT_EQ(device.DrawPrimitiveUP(d3d::PrimitiveType::TriangleList, 2, quad, sizeof quad[0]), d3d::Result::Ok);
    effect.EndPass();
  }
  effect.End();
  device.EndScene();
}

TEST_F(SampleEffectsOnOpenGl, EveryPassOfEveryTechniqueCompiles) {
  ForEveryVariant(*device, [](const Expectation&, const d3d::Effect& effect, uint32_t) {
    for (uint32_t t = 0; t < effect.GetDesc().techniques; ++t) {
      d3d::EffectTechniqueDesc desc;
      const d3d::EffectHandle technique = effect.GetTechnique(t);
      ASSERT_EQ(effect.GetTechniqueDesc(technique, desc), d3d::Result::Ok);
      EXPECT_EQ(effect.ValidateTechnique(technique), d3d::Result::Ok) << desc.name;
    }
  });
  for (const std::string& record : log) ADD_FAILURE() << record;
}

// An interface sprite as the renderer draws it: the unit quad of (x, y, u, v) vertices, the
// transposed pixel projection, the sprite's rectangle and texels; it lands on its pixels, turned
// when asked, in the texture's colour times the sprite's.
TEST_F(SampleEffectsOnOpenGl, TheInterfaceEffectDrawsASpriteOnItsPixels) {
  const std::optional<std::string> source = ReadText(*SampleFile("data/shaders/gui.fx"));
  ASSERT_TRUE(source.has_value());
  std::shared_ptr<d3d::Effect> effect;
  std::string errors;
  ASSERT_EQ(d3d::CreateEffect(*device, *source, "data/shaders/gui.fx", {}, nullptr, nullptr, effect, &errors),
            d3d::Result::Ok)
      << errors;
  const std::shared_ptr<d3d::Texture> texture = SolidTexture(*device, 0xFFFF8000u);
  ASSERT_NE(texture, nullptr);
  const d3d::VertexElement elements[] = {{0, 0, d3d::DeclType::Float2, 0, d3d::DeclUsage::Position, 0},
                                         {0, 8, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 0},
                                         d3d::kDeclarationEnd};
  std::shared_ptr<d3d::VertexDeclaration> declaration;
  ASSERT_EQ(device->CreateVertexDeclaration(elements, declaration), d3d::Result::Ok);
  const float quad[6][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 1, 0, 1}, {0, 0, 0, 0}};

  // Sprites: destination (left, top, width, height) and angle.
  const auto draw = [&](const d3d::Vector4& rectangle, float angle) {
    const d3d::Matrix projection = d3d::MatrixTranspose(d3d::MatrixOrthoOffCenterLH(0, kSize, kSize, 0, -1, 1));
    ASSERT_EQ(effect->SetMatrix(effect->GetParameterByName(0, "mGUI_ViewProjection"), projection), d3d::Result::Ok);
    effect->SetVector(effect->GetParameterByName(0, "vPosSize"), rectangle);
    effect->SetVector(effect->GetParameterByName(0, "vTexParams"), d3d::Vector4{0, 0, 4, 4});
    effect->SetVector(effect->GetParameterByName(0, "vTexSize"), d3d::Vector4{0.25f, 0.25f, 0, 0});
    effect->SetVector(effect->GetParameterByName(0, "vColor"), d3d::Vector4{1.0f, 1.0f, 0.0f, 1.0f});
    effect->SetFloat(effect->GetParameterByName(0, "fAngle"), angle);
    effect->SetFloat(effect->GetParameterByName(0, "fZ"), -1.0f);
    effect->SetTexture(effect->GetParameterByName(0, "texGUI"), texture);
    ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("TechDefault")), d3d::Result::Ok);
    device->SetVertexDeclaration(declaration);
    uint32_t passes = 0;
    ASSERT_EQ(effect->Begin(&passes, d3d::EffectFlags::DontSaveState), d3d::Result::Ok);
    for (uint32_t pass = 0; pass < passes; ++pass) {
      effect->BeginPass(pass);
      ASSERT_EQ(device->DrawPrimitiveUP(d3d::PrimitiveType::TriangleList, 2, quad, sizeof quad[0]), d3d::Result::Ok);
      effect->EndPass();
    }
    effect->End();
  };
  device->Clear(0, nullptr, d3d::ClearFlags::Target | d3d::ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
  device->BeginScene();
  draw(d3d::Vector4{8, 16, 16, 8}, 0.0f);                          // x 8..24, y 16..24
  draw(d3d::Vector4{36, 40, 24, 4}, 3.14159265f / 2.0f);           // turned: x 46..50, y 30..54
  device->EndScene();
  const auto pixels = ReadBackBuffer();
  const uint32_t sprite = 0xFFFF8000u;  // the texel times (1, 1, 0, 1)
  EXPECT_TRUE(tests::d3d9::Near(At(pixels, 9, 17), sprite, 1)) << std::hex << At(pixels, 9, 17);
  EXPECT_TRUE(tests::d3d9::Near(At(pixels, 23, 23), sprite, 1)) << std::hex << At(pixels, 23, 23);
  EXPECT_EQ(At(pixels, 25, 20), 0xFF000000u);
  EXPECT_EQ(At(pixels, 16, 25), 0xFF000000u);
  EXPECT_EQ(At(pixels, 7, 20), 0xFF000000u);
  EXPECT_TRUE(tests::d3d9::Near(At(pixels, 48, 32), sprite, 1)) << std::hex << At(pixels, 48, 32);
  EXPECT_TRUE(tests::d3d9::Near(At(pixels, 48, 52), sprite, 1)) << std::hex << At(pixels, 48, 52);
  EXPECT_EQ(At(pixels, 40, 42), 0xFF000000u);
  for (const std::string& record : log) ADD_FAILURE() << record;
}

// A rigid mesh through the material effect: its texture lit by the sun over the ambient light,
// all of it where the sun faces the surface, the ambient part where it does not.
TEST_F(SampleEffectsOnOpenGl, TheMaterialEffectLightsItsTextureByTheSun) {
  const std::optional<std::string> source = ReadText(*SampleFile("DATA/SHADERS/common.fx"));
  ASSERT_TRUE(source.has_value());
  SampleIncludes includes;
  std::shared_ptr<d3d::Effect> effect;
  std::string errors;
  ASSERT_EQ(d3d::CreateEffect(*device, *source, "DATA/SHADERS/common.fx", MaterialDefines(0x1), &includes, nullptr, effect,
                              &errors),
            d3d::Result::Ok)
      << errors;
  const std::shared_ptr<d3d::Texture> texture = SolidTexture(*device, 0xFF4080C0u);
  ASSERT_NE(texture, nullptr);
  const d3d::VertexElement elements[] = {{0, 0, d3d::DeclType::Float3, 0, d3d::DeclUsage::Position, 0},
                                         {0, 12, d3d::DeclType::Float3, 0, d3d::DeclUsage::Normal, 0},
                                         {0, 24, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 0},
                                         d3d::kDeclarationEnd};
  std::shared_ptr<d3d::VertexDeclaration> declaration;
  ASSERT_EQ(device->CreateVertexDeclaration(elements, declaration), d3d::Result::Ok);
  // The whole target in clip space, facing -z.
  const float quad[6][8] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0}, {1, 1, 0.5f, 0, 0, -1, 1, 0}, {1, -1, 0.5f, 0, 0, -1, 1, 1},
                            {1, -1, 0.5f, 0, 0, -1, 1, 1}, {-1, -1, 0.5f, 0, 0, -1, 0, 1}, {-1, 1, 0.5f, 0, 0, -1, 0, 0}};
  const d3d::Matrix identity = d3d::MatrixIdentity();
  effect->SetMatrix(effect->GetParameterBySemantic(0, "World"), identity);
  effect->SetMatrix(effect->GetParameterBySemantic(0, "ViewProjection"), identity);
  effect->SetVector(effect->GetParameterBySemantic(0, "GlobalAmbient"), d3d::Vector4{0.25f, 0.25f, 0.25f, 1});
  effect->SetVector(effect->GetParameterBySemantic(0, "GlobalDiffuse"), d3d::Vector4{0.75f, 0.75f, 0.75f, 1});
  effect->SetVector(effect->GetParameterBySemantic(0, "FogColor"), d3d::Vector4{1, 0, 0, 0});  // fog off
  effect->SetTexture(effect->GetParameterBySemantic(0, "DiffuseTexture"), texture);

  const auto litPixel = [&](const d3d::Vector4& sun) {
    effect->SetVector(effect->GetParameterBySemantic(0, "SunLightDirection"), sun);
    DrawEveryPass(*device, *effect, declaration, quad, 0xFF000000u);
    return At(ReadBackBuffer(), kSize / 2, kSize / 2);
  };
  const uint32_t facing = litPixel(d3d::Vector4{0, 0, 1, 0});
  EXPECT_TRUE(tests::d3d9::Near(facing, 0xFF4080C0u, 2)) << std::hex << facing;
  const uint32_t away = litPixel(d3d::Vector4{0, 0, -1, 0});
  EXPECT_TRUE(tests::d3d9::Near(away, 0xFF102030u, 2)) << std::hex << away;
  for (const std::string& record : log) ADD_FAILURE() << record;
}

// A skinned mesh through the material-coloured effect, as the sample's units draw ("sdm.msd"):
// its vertices follow their bone, placed in its item, and the item's place puts them in the world;
// the item's diffuse material colour scales the sun's light, its ambient one the ambient light,
// and without colours of its own the item shows its texture lit as a plain material does.
TEST_F(SampleEffectsOnOpenGl, TheSkinnedMaterialColouredEffectPlacesItsBonesInTheItemAndTakesItsColours) {
  const std::optional<std::string> source = ReadText(*SampleFile("DATA/SHADERS/common.fx"));
  ASSERT_TRUE(source.has_value());
  SampleIncludes includes;
  std::shared_ptr<d3d::Effect> effect;
  std::string errors;
  ASSERT_EQ(d3d::CreateEffect(*device, *source, "DATA/SHADERS/common.fx", MaterialDefines(0x2000), &includes, nullptr,
                              effect, &errors),
            d3d::Result::Ok)
      << errors;
  const std::shared_ptr<d3d::Texture> texture = SolidTexture(*device, 0xFF4080C0u);
  ASSERT_NE(texture, nullptr);
  const d3d::VertexElement elements[] = {{0, 0, d3d::DeclType::Float3, 0, d3d::DeclUsage::Position, 0},
                                         {0, 12, d3d::DeclType::Float3, 0, d3d::DeclUsage::Normal, 0},
                                         {0, 24, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 0},
                                         {0, 32, d3d::DeclType::UByte4, 0, d3d::DeclUsage::BlendIndices, 0},
                                         d3d::kDeclarationEnd};
  std::shared_ptr<d3d::VertexDeclaration> declaration;
  ASSERT_EQ(device->CreateVertexDeclaration(elements, declaration), d3d::Result::Ok);
  struct Vertex {
    float position[3], normal[3], uv[2];
    uint8_t bone[4];
  };
  // The left half of the target in clip space, facing -z, on bone 1: the bone moves it a quarter
  // of the target to the right in its item and the item's place half the target to the left, so
  // that it covers the left quarter (without the item's place, the middle half).
  const Vertex quad[6] = {{{-1, 1, 0.5f}, {0, 0, -1}, {0, 0}, {1, 0, 0, 0}},
                          {{0, 1, 0.5f}, {0, 0, -1}, {1, 0}, {1, 0, 0, 0}},
                          {{0, -1, 0.5f}, {0, 0, -1}, {1, 1}, {1, 0, 0, 0}},
                          {{0, -1, 0.5f}, {0, 0, -1}, {1, 1}, {1, 0, 0, 0}},
                          {{-1, -1, 0.5f}, {0, 0, -1}, {0, 1}, {1, 0, 0, 0}},
                          {{-1, 1, 0.5f}, {0, 0, -1}, {0, 0}, {1, 0, 0, 0}}};
  const d3d::Matrix identity = d3d::MatrixIdentity();
  d3d::Matrix bones[2] = {identity, d3d::MatrixTranslation(0.5f, 0, 0)};
  effect->SetMatrixArray(effect->GetParameterBySemantic(0, "BonesToWorldArray"), bones, 2);
  effect->SetMatrix(effect->GetParameterBySemantic(0, "Root_Node_World"), d3d::MatrixTranslation(-1.0f, 0, 0));
  effect->SetMatrix(effect->GetParameterBySemantic(0, "ViewProjection"), identity);
  effect->SetVector(effect->GetParameterBySemantic(0, "GlobalAmbient"), d3d::Vector4{0.25f, 0.25f, 0.25f, 1});
  effect->SetVector(effect->GetParameterBySemantic(0, "GlobalDiffuse"), d3d::Vector4{0.75f, 0.75f, 0.75f, 1});
  effect->SetVector(effect->GetParameterBySemantic(0, "FogColor"), d3d::Vector4{1, 0, 0, 0});  // fog off
  effect->SetVector(effect->GetParameterBySemantic(0, "SunLightDirection"), d3d::Vector4{0, 0, 1, 0});
  effect->SetTexture(effect->GetParameterBySemantic(0, "DiffuseTexture"), texture);

  const auto draw = [&] {
    DrawEveryPass(*device, *effect, declaration, quad, 0xFF000000u);
    return ReadBackBuffer();
  };
  const auto left = [&](const std::vector<uint32_t>& pixels) { return At(pixels, kSize / 8, kSize / 2); };
  // A new item's colours: white.
  effect->SetVector(effect->GetParameterBySemantic(0, "DiffuseMaterialColor"), d3d::Vector4{1, 1, 1, 1});
  effect->SetVector(effect->GetParameterBySemantic(0, "AmbientMaterialColor"), d3d::Vector4{1, 1, 1, 1});
  std::vector<uint32_t> pixels = draw();
  EXPECT_TRUE(tests::d3d9::Near(left(pixels), 0xFF4080C0u, 2)) << std::hex << left(pixels);
  EXPECT_EQ(At(pixels, kSize * 3 / 8, kSize / 2), 0xFF000000u) << std::hex << At(pixels, kSize * 3 / 8, kSize / 2);
  EXPECT_EQ(At(pixels, kSize * 5 / 8, kSize / 2), 0xFF000000u) << std::hex << At(pixels, kSize * 5 / 8, kSize / 2);
  // Half the sun's light, all of the ambient: (0.25 + 0.75 / 2) of the texel.
  effect->SetVector(effect->GetParameterBySemantic(0, "DiffuseMaterialColor"), d3d::Vector4{0.5f, 0.5f, 0.5f, 1});
  pixels = draw();
  EXPECT_TRUE(tests::d3d9::Near(left(pixels), 0xFF285078u, 2)) << std::hex << left(pixels);
  // No ambient light of the item's and no sun on it: black.
  effect->SetVector(effect->GetParameterBySemantic(0, "DiffuseMaterialColor"), d3d::Vector4{0, 0, 0, 1});
  effect->SetVector(effect->GetParameterBySemantic(0, "AmbientMaterialColor"), d3d::Vector4{0, 0, 0, 1});
  pixels = draw();
  EXPECT_EQ(left(pixels), 0xFF000000u) << std::hex << left(pixels);
  for (const std::string& record : log) ADD_FAILURE() << record;
}

// The water surface over a green bottom, in blue with half its alpha, under a red reflection:
// looking straight down the bottom shows through and the water's own colour leads; at a grazing
// look the reflection leads and hides the bottom.
TEST_F(SampleEffectsOnOpenGl, TheWaterShowsTheBottomFromAboveAndMirrorsAtAGrazingLook) {
  const std::optional<std::string> source = ReadText(*SampleFile("data/shaders/water.fx"));
  ASSERT_TRUE(source.has_value());
  SampleIncludes includes;
  std::shared_ptr<d3d::Effect> effect;
  std::string errors;
  ASSERT_EQ(d3d::CreateEffect(*device, *source, "data/shaders/water.fx", {}, &includes, nullptr, effect, &errors),
            d3d::Result::Ok)
      << errors;
  const std::shared_ptr<d3d::Texture> reflection = SolidTexture(*device, 0xFFFF0000u);
  ASSERT_NE(reflection, nullptr);
  const d3d::VertexElement elements[] = {{0, 0, d3d::DeclType::Float3, 0, d3d::DeclUsage::Position, 0},
                                         d3d::kDeclarationEnd};
  std::shared_ptr<d3d::VertexDeclaration> declaration;
  ASSERT_EQ(device->CreateVertexDeclaration(elements, declaration), d3d::Result::Ok);
  // The water plane y = 0, far larger than any view of it.
  const float quad[6][3] = {{-100, 0, -100}, {100, 0, -100}, {100, 0, 100},
                            {100, 0, 100},   {-100, 0, 100}, {-100, 0, -100}};
  const auto semantic = [&effect](const char* name) { return effect->GetParameterBySemantic(0, name); };
  effect->SetMatrix(semantic("World"), d3d::MatrixIdentity());
  effect->SetVector(semantic("ColorMultiply"), d3d::Vector4{0.0f, 0.0f, 1.0f, 0.5f});
  effect->SetVector(semantic("GlobalAmbient"), d3d::Vector4{1, 1, 1, 1});
  effect->SetVector(semantic("GlobalDiffuse"), d3d::Vector4{0, 0, 0, 1});
  effect->SetVector(semantic("SunLightDirection"), d3d::Vector4{0, -1, 0, 0});
  effect->SetVector(semantic("FogColor"), d3d::Vector4{1, 1, 1, 0});  // fog off
  effect->SetTexture(semantic("TextureReflection"), reflection);

  // The pixel at the middle of the view from `eye` toward the origin.
  const auto middle = [&](const d3d::Vector3& eye, const d3d::Vector3& up) {
    const d3d::Matrix viewProjection = d3d::MatrixMultiply(d3d::MatrixLookAtLH(eye, d3d::Vector3{0, 0, 0}, up),
                                                           d3d::MatrixPerspectiveFovLH(0.8f, 1.0f, 0.5f, 300.0f));
    effect->SetMatrix(semantic("ViewProjection"), viewProjection);
    effect->SetMatrix(semantic("ReflectViewProjection"), viewProjection);
    effect->SetVector(semantic("CameraPosition"), d3d::Vector4{eye.x, eye.y, eye.z, 1.0f});
    DrawEveryPass(*device, *effect, declaration, quad, 0xFF00FF00u);
    const uint32_t pixel = At(ReadBackBuffer(), kSize / 2, kSize / 2);
    return std::array<int, 3>{static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                              static_cast<int>(pixel & 0xFF)};
  };
  const auto [downRed, downGreen, downBlue] = middle(d3d::Vector3{0, 20, 0}, d3d::Vector3{0, 0, 1});
  const auto [grazingRed, grazingGreen, grazingBlue] = middle(d3d::Vector3{0, 1, -20}, d3d::Vector3{0, 1, 0});
  EXPECT_GT(downGreen, 64) << "the bottom shows through";
  EXPECT_GT(downBlue, 2 * downRed) << "the water's colour leads";
  EXPECT_GT(grazingRed, 2 * grazingBlue) << "the reflection leads";
  EXPECT_LT(grazingGreen, downGreen / 2) << "the bottom hides";
  for (const std::string& record : log) ADD_FAILURE() << record;
}

}  // namespace
