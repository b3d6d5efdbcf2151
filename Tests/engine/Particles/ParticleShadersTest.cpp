// The batch shaders: ids, registration by names and by object, the per-frame batch, drawing with
// and without fog, the defines, includes and the texture cache.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Particles/ParticleSystem.h"
#include "tests/engine/Particles/ParticleFixture.h"

namespace {

using crv::tPS_ShaderFx;

// A batch effect as the sample's, with its fog parameters behind the define and one of them left
// out when NO_FOG_FAR is given; the constants come from an include.
constexpr const char* kIncludeCommon = "#include \"shaders/ps_common.fxh\"\n";
// PS_TINT is not defined in this text, so it compiles only with the include line put in front.
// That makes each successful build also a proof that the include was found.
constexpr const char* kBatchEffect = R"(// batch
float4x4 mWorldViewProjection;
texture ColorTexture;
#ifdef PS_USE_FOG
float4 FogColor : FOGCOLOR;
float FogNear : FOG_NEAR_DIST;
#ifndef NO_FOG_FAR
float FogFar : FOG_FAR_DIST;
#endif
#endif
sampler ColorSampler = sampler_state { Texture = <ColorTexture>; MinFilter = LINEAR; };
float4 MainVS(float4 p : POSITION) : POSITION { return mul(p, mWorldViewProjection); }
float4 MainPS(float2 uv : TEXCOORD0) : COLOR { return tex2D(ColorSampler, uv) * PS_TINT; }
technique RenderVS
{
    pass P0
    {
        AlphaBlendEnable = TRUE;
        ZWriteEnable = FALSE;
        VertexShader = compile vs_2_0 MainVS();
        PixelShader = compile ps_2_0 MainPS();
    }
}
)";

// A 1 x 1 uncompressed 32-bit TGA.
std::string OnePixelTga() {
  // The header is 18 bytes: byte 2 gives the image type, bytes 12 and 14 the low halves of width
  // and height, byte 16 the bits per pixel. One four-byte pixel follows, 22 bytes in all; its
  // explicit length keeps it independent of string termination.
  std::string tga(18, '\0');
  tga[2] = 2;
  tga[12] = 1;
  tga[14] = 1;
  tga[16] = 32;
  tga[17] = 0x28;
  tga += std::string("\x10\x20\x30\x40", 4);
  return tga;
}

// The shader sources, their include and the texture are in place before the root is made, so a
// test can register a pair at once.
class ParticleShaders : public test::ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    CatchSinks();
    PutFile(u"shaders/ps_batch.fx", std::string(kIncludeCommon) + kBatchEffect);
    // The define stands before the effect text because the preprocessor has to know it when it
    // reaches the #ifndef around FogFar.
    PutFile(u"shaders/ps_nofar.fx", std::string("#define NO_FOG_FAR 1\n") + kIncludeCommon + kBatchEffect);
    PutFile(u"shaders/ps_common.fxh", "#define PS_TINT 1.0\n");
    PutFile(u"textures/smoke.tga", OnePixelTga());
    MakeRoot();
  }
  // Registers by names and looks the id up, which gives the object the root owns. Tests check the
  // pointer for null before using it.
  tPS_ShaderFx* Register(const char16_t* shader, const char16_t* texture = u"textures/smoke.tga") {
    return root->Shaders().ById(crv::PS_RegisterShader(shader, texture));
  }
  // One frame of `quads` quads into the shader, then the draw.
  void Frame(tPS_ShaderFx& shader, uint32_t quads) {
    // Quads are accepted only between BeginFrame and EndFrame, and the draw follows once the batch
    // is closed. The records are cleared just before it, so Draws() counts this frame alone. The
    // fill byte 0x11 makes the data recognisable in the vertex buffer.
    root->Shaders().BeginFrame();
    const std::vector<uint8_t> quad(tPS_ShaderFx::kQuadBytes, 0x11);
    for (uint32_t i = 0; i < quads; ++i) shader.AppendQuad(quad.data());
    root->Shaders().EndFrame();
    recorder->ClearRecords();
    device->BeginScene();
    root->Render(device.get(), nullptr, nullptr, 0);
    device->EndScene();
  }
};

TEST_F(ParticleShaders, OneIdServesTheSameNamesInAnyLetterCase) {
  const int32_t id = crv::PS_RegisterShader(u"shaders/ps_batch.fx", u"textures/smoke.tga");
  EXPECT_EQ(id, 0);
  EXPECT_EQ(crv::PS_RegisterShader(u"SHADERS/PS_Batch.fx", u"Textures/Smoke.TGA"), id);
  // A new id, since the shader and texture names count as a pair: the same shader with another
  // texture is a separate batch.
  EXPECT_EQ(crv::PS_RegisterShader(u"shaders/ps_batch.fx", u"textures/other.tga"), 1);
  // By object, letter case counts.
  EXPECT_EQ(root->Shaders().Register(std::make_unique<tPS_ShaderFx>(u"shaders/ps_batch.fx", u"textures/smoke.tga")),
            id);
  EXPECT_EQ(root->Shaders().Register(std::make_unique<tPS_ShaderFx>(u"Shaders/ps_batch.fx", u"textures/smoke.tga")),
            2);
  EXPECT_EQ(root->Shaders().Count(), 3u);
}

TEST_F(ParticleShaders, The33rdPairIsRefusedAlsoAfterClearAll) {
  for (int i = 0; i < 31; ++i) {
    // Counting up from 'A' gives 31 names that stay distinct when letter case is ignored: the
    // last, 'A' + 30, is '_'. From i = 32 on, the lower-case letters would repeat the first names.
    const std::u16string texture = u"t" + std::u16string(1, static_cast<char16_t>(u'A' + i)) + u".tga";
    ASSERT_EQ(crv::PS_RegisterShader(u"missing.fx", texture.c_str()), i);
  }
  crv::PS_ClearAll();
  EXPECT_EQ(root->Shaders().Count(), 0u);
  // The ids 0 to 30 are used up although the list is empty, so this pair gets 31, the last of the
  // 32 ids. After that both ways of registering answer -1.
  EXPECT_EQ(crv::PS_RegisterShader(u"missing.fx", u"last.tga"), 31) << "ids are never reused";
  EXPECT_EQ(crv::PS_RegisterShader(u"missing.fx", u"one_more.tga"), -1);
  EXPECT_EQ(root->Shaders().Register(std::make_unique<tPS_ShaderFx>(u"x.fx", u"y.tga")), -1);
}

TEST_F(ParticleShaders, OneQuadIsDrawnNoneIsNotAndTheBufferStopsAtItsLimit) {
  tPS_ShaderFx* shader = Register(u"shaders/ps_batch.fx");
  ASSERT_NE(shader, nullptr);
  ASSERT_TRUE(shader->HasEffect());
  EXPECT_FALSE(shader->IsLost());
  // The buffer is created at its full size on registration and not grown as quads arrive, so this
  // number changes with the vertex size or the quad limit.
  EXPECT_EQ(Side(*shader).GetVertexBuffer()->GetLength(), 0x540000u);
  Frame(*shader, 0);
  EXPECT_EQ(Draws(), 0u);
  Frame(*shader, 1);
  ASSERT_EQ(Draws(), 1u);
  // A quad is two triangles with six vertices of their own, without an index buffer; the vertex
  // count below relies on the same factor of 6.
  EXPECT_EQ(recorder->Records().back().draw.primitiveCount, 2u);
  EXPECT_EQ(recorder->Records().back().draw.streams[0].stride, tPS_ShaderFx::kVertexBytes);
  EXPECT_EQ(Side(*shader).GetVertexBuffer()->Bytes()[0], 0x11);
  // One quad too many is dropped silently: the count stays at the limit and the rest of the batch
  // is kept.
  Frame(*shader, tPS_ShaderFx::kMaxQuads + 1);
  EXPECT_EQ(shader->QuadCount(), tPS_ShaderFx::kMaxQuads);
  EXPECT_EQ(shader->VertexCount(), 6 * tPS_ShaderFx::kMaxQuads);
  shader->AppendQuad(std::vector<uint8_t>(tPS_ShaderFx::kQuadBytes).data());
  EXPECT_EQ(shader->QuadCount(), tPS_ShaderFx::kMaxQuads) << "a closed batch takes nothing";
}

TEST_F(ParticleShaders, FogIsSetOnlyWhenTheShaderHasAllThreeSemantics) {
  crv::PS_SetFogDistances(150.0f, 900.0f);
  // Added before registering, so both shaders are built with the fog parameters in their source
  // from the start.
  crv::PS_ShaderDefines().Add(crv::PS_ShaderDefineList::kUseFog);
  tPS_ShaderFx* full = Register(u"shaders/ps_batch.fx");
  tPS_ShaderFx* lacking = Register(u"shaders/ps_nofar.fx");
  ASSERT_NE(full, nullptr);
  ASSERT_NE(lacking, nullptr);
  EXPECT_TRUE(full->FogValid());
  EXPECT_FALSE(lacking->FogValid());
  Frame(*lacking, 1);
  EXPECT_EQ(Draws(), 1u) << "only the lacking shader holds a quad, and it draws";
  // The shader has this parameter, so it could take the 150 set above. Reading 0 shows that a
  // shader missing one of the three semantics gets none of the fog values.
  float nearDistance = 0.0f;
  const auto effect = Side(*lacking).GetEffect();
  effect->GetFloat(effect->GetParameterBySemantic(0, "FOG_NEAR_DIST"), nearDistance);
  EXPECT_EQ(nearDistance, 0.0f) << "no fog values were set";
  // The same sequence as Frame, now with the quad in the complete shader; the values are set while
  // it draws, so they are read back after Render.
  root->Shaders().BeginFrame();
  const std::vector<uint8_t> quad(tPS_ShaderFx::kQuadBytes);
  full->AppendQuad(quad.data());
  root->Shaders().EndFrame();
  device->BeginScene();
  root->Render(device.get(), nullptr, nullptr, 0);
  device->EndScene();
  Side(*full).GetEffect()->GetFloat(Side(*full).GetEffect()->GetParameterBySemantic(0, "FOG_FAR_DIST"), nearDistance);
  EXPECT_EQ(nearDistance, 900.0f);
}

TEST_F(ParticleShaders, TheScriptFunctionAddsTheFogDefineOnceAndRebuilds) {
  tPS_ShaderFx* shader = Register(u"shaders/ps_batch.fx");
  ASSERT_NE(shader, nullptr);
  EXPECT_FALSE(shader->FogValid());
  lua_State* state = luaL_newstate();
  crv::OpenParticleScriptPackage(state);
  // Two calls in one chunk: the second finds the define already there, so the macro list keeps a
  // single entry. A result of 0 means that the script ran without error.
  ASSERT_EQ(luaL_dostring(state, "PS_enableFogShaders() PS_enableFogShaders()"), 0);
  lua_close(state);
  EXPECT_EQ(crv::PS_ShaderDefines().Macros().size(), 1u);
  EXPECT_EQ(crv::PS_ShaderDefines().Macros()[0].name, "PS_USE_FOG");
  EXPECT_EQ(crv::PS_ShaderDefines().Macros()[0].definition, "1");
  EXPECT_TRUE(shader->FogValid()) << "rebuilt with the define";
  root->SetPaused(true, false);
  // Emptied first, so that a mask of 0 afterwards shows that the paused call added nothing.
  crv::PS_ShaderDefines().Clear();
  crv::PS_enableFogShaders();
  EXPECT_EQ(crv::PS_ShaderDefines().Mask(), 0u) << "nothing while paused";
}

// Add answers false both for a define already in the list and for a bit it does not know, such as
// 0x80. Removing one define leaves the other with its macro and its mask bit.
TEST_F(ParticleShaders, DefinesAreBoundedAndRemovable) {
  crv::PS_ShaderDefineList list;
  EXPECT_TRUE(list.Add(crv::PS_ShaderDefineList::kDirectX10));
  EXPECT_TRUE(list.Add(crv::PS_ShaderDefineList::kUseFog));
  EXPECT_FALSE(list.Add(crv::PS_ShaderDefineList::kUseFog));
  EXPECT_FALSE(list.Add(0x80));
  list.Remove(crv::PS_ShaderDefineList::kDirectX10);
  ASSERT_EQ(list.Macros().size(), 1u);
  EXPECT_EQ(list.Macros()[0].name, "PS_USE_FOG");
  EXPECT_EQ(list.Mask(), crv::PS_ShaderDefineList::kUseFog);
}

TEST_F(ParticleShaders, MissingFilesLeaveTheShaderInertAndAreReported) {
  PutFile(u"shaders/none.fx", "");  // the fixture would otherwise serve an effect under any ".fx" name
  // The leading slash is dropped before the lookup, as the reported name shows. A missing shader
  // file is reported as information, a missing texture as an error.
  tPS_ShaderFx* shader = Register(u"/shaders/none.fx", u"textures/none.tga");
  ASSERT_NE(shader, nullptr);
  EXPECT_FALSE(shader->HasEffect());
  EXPECT_TRUE(shader->IsLost());
  EXPECT_EQ(test::SinkTexts().infos, (std::vector<std::string>{"Shaders not found :<shaders/none.fx>"}));
  EXPECT_EQ(test::SinkTexts().errors, (std::vector<std::string>{"texture not found :<textures/none.tga>"}));
  // Quads can still be appended to a shader without an effect; they are just not drawn, so callers
  // need no check of their own.
  Frame(*shader, 1);
  EXPECT_EQ(Draws(), 0u);
  // The file exists but its technique is not closed, so the failure comes from building the
  // effect. The texture is found this time, which makes this the second error, at index 1.
  PutFile(u"shaders/broken.fx", "technique RenderVS { pass P0 { ");
  tPS_ShaderFx* broken = Register(u"shaders/broken.fx");
  ASSERT_NE(broken, nullptr);
  EXPECT_FALSE(broken->HasEffect());
  EXPECT_EQ(test::SinkTexts().errors.at(1), "PS:: ERROR : D3DXCreateEffectEx (shaders/broken.fx)");
}

TEST_F(ParticleShaders, TexturesAreCachedByNameAndReleasedAtShutdown) {
  auto first = crv::ParticleSystemDX9::LoadTexture(u"textures/smoke.tga", device.get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width, 1u);
  EXPECT_EQ(first->height, 1u);
  // With the file gone, the second load can only succeed from the cache, and it gives the very
  // same texture object.
  Files().erase(u"textures/smoke.tga");
  auto second = crv::ParticleSystemDX9::LoadTexture(u"textures/smoke.tga", device.get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->texture, first->texture);
  EXPECT_EQ(crv::ParticleSystemDX9::LoadTexture(u"textures/other.tga", nullptr), nullptr);
  // Both results are still held here, yet the count drops to 0: Shutdown empties the cache without
  // waiting for its users.
  root->Shutdown();
  EXPECT_EQ(crv::ParticleSystemDX9::CachedTextureCount(), 0u);
}

// The shader object survives the loss, and only its device side is released. The pointer taken
// before stays usable after the restore, and the frame stepped in between has to cope with a batch
// that has no effect.
TEST_F(ParticleShaders, DeviceLossReleasesTheBatchesAndRestoreRebuildsThem) {
  tPS_ShaderFx* shader = Register(u"shaders/ps_batch.fx");
  ASSERT_NE(shader, nullptr);
  root->InvalidateDeviceObjects();
  EXPECT_FALSE(shader->HasEffect());
  EXPECT_TRUE(shader->IsLost());
  root->FrameMove(0.1f, nullptr, nullptr);
  root->RestoreDeviceObjects(device.get());
  EXPECT_TRUE(shader->HasEffect());
  Frame(*shader, 1);
  EXPECT_EQ(Draws(), 1u);
}

// The sample's batch effect builds with and without fog, its include read through the particle
// system's reader.
TEST_F(ParticleShaders, TheSampleBatchEffectBuildsWithAndWithoutFog) {
  for (const char* name : {"ps_batch.fx", "ps_common.fxh"}) {
    std::ifstream file(std::string(FIELDRUN_SAMPLE_DATA) + "/shaders/particles/" + name, std::ios::binary);
    ASSERT_TRUE(file) << name;
    // Under the names the package gives them, which the sample's effects and the include use.
    const std::string path = std::string("data/shaders/particles/") + name;
    PutFile(std::u16string(path.begin(), path.end()), std::string(std::istreambuf_iterator<char>(file), {}));
  }
  tPS_ShaderFx* shader = Register(u"data/shaders/particles/ps_batch.fx");
  ASSERT_NE(shader, nullptr);
  // The last error is printed on failure, because it names the step that failed for a shader read
  // from the sample data.
  ASSERT_TRUE(shader->HasEffect()) << (test::SinkTexts().errors.empty() ? "" : test::SinkTexts().errors.back());
  EXPECT_FALSE(shader->FogValid());
  // Rebuilds the registered shader in place, so the same pointer now has valid fog parameters.
  crv::PS_enableFogShaders();
  ASSERT_TRUE(shader->HasEffect());
  EXPECT_TRUE(shader->FogValid());
  Frame(*shader, 2);
  ASSERT_EQ(Draws(), 1u);
  // Two quads of two triangles each, drawn in a single call.
  EXPECT_EQ(recorder->Records().back().draw.primitiveCount, 4u);
}

// With no root the pair is queued and the caller gets -1, the same answer as for a refusal. The
// new root empties the queue and gives the first pair id 0, so the id has to be asked for again
// later.
TEST_F(ParticleShaders, PairsRegisteredBeforeTheRootWaitForIt) {
  root.reset();
  EXPECT_EQ(crv::PS_RegisterShader(u"shaders/ps_batch.fx", u"textures/smoke.tga"), -1);
  EXPECT_EQ(crv::PS_QueuedShaderCount(), 1u);
  MakeRoot();
  EXPECT_EQ(crv::PS_QueuedShaderCount(), 0u);
  ASSERT_NE(root->Shaders().ById(0), nullptr);
  EXPECT_TRUE(root->Shaders().ById(0)->HasEffect());
}

}  // namespace
