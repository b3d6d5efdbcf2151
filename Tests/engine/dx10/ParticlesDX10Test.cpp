// The Direct3D 10 build's particle effect shaders: the effect read through the engine file system
// and compiled with the shared defines, the fog variables by semantic, batches in the one dynamic
// buffer drawn once per pass (the recorder counts the draws), the texture cache, the define list.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/Facade/FacadeEngine.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/PS_Log.h"
#include "engine/Particles/PS_ShaderDefines.h"
#include "engine/Particles/ParticleSystem.h"
#include "engine/Particles/tPS_Emitter.h"
#include "engine/Particles/tPS_interface.h"
#include "engine/Particles/tPS_Shaders.h"
#include "engine/Particles/tPS_main.h"
#include "engine/dx10/ParticleBatchDrawingDX10.h"
#include "engine/dx10/ParticleShaderDX10.h"
#include "engine/dx10/ParticleTexturesDX10.h"
#include "platform/D3D10/D3D10Device.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "tests/engine/dx10/RecordedDeviceDX10.h"
#include "tests/engine/dx10/ResourcesDX10Fixture.h"

namespace {

namespace d3d9 = platform::d3d9;
namespace d3d10 = platform::d3d10;

// Both paths double as keys of the fixture's Files() map, so a test supplies, replaces or removes
// what the engine reads by writing to or erasing that key.
constexpr char16_t kShader[] = u"shaders/particles/batch.fx";
constexpr char16_t kTexture[] = u"textures/particles/smoke.bmp";

// A particle effect of `passes` passes of "RenderVS" (a second technique first, so that the name
// is what finds it), with or without the three fog semantics.
std::string ParticleEffect(bool fog, int passes = 1) {
  // The effect binds its picture and matrix by plain variable names, ColorTexture and
  // mWorldViewProjection; just the fog variables added below carry semantics.
  std::string text = R"(
float4x4 mWorldViewProjection;
Texture2D ColorTexture;
SamplerState Linear { Filter = MIN_MAG_MIP_LINEAR; };
)";
  // Neither program reads the fog variables, so the effect compiles alike with and without them
  // and the sole difference is whether the semantics can be found.
  if (fog) text += "float4 FogColour : FOGCOLOR;\nfloat FogFar : FOG_FAR_DIST;\nfloat FogNear : FOG_NEAR_DIST;\n";
  text += R"(
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; float4 colour : COLOR0; };
VSOut VS(float4 pos : POSITION, float3 corner : NORMAL, float2 uv : TEXCOORD0, float2 p : TEXCOORD1,
         float4 colour : COLOR0) {
  VSOut o; o.pos = mul(float4(pos.xyz + corner, 1), mWorldViewProj_); o.uv = uv; o.colour = colour; return o;
}
float4 PS(VSOut i) : SV_Target { return ColorTexture.Sample(Linear, i.uv) * i.colour; }
technique10 Other { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetPixelShader(CompileShader(ps_4_0, PS())); } }
technique10 RenderVS {
)";
  // Every pass holds the same two programs, which makes the draw count of a batch equal to the
  // pass count: `passes` = 2 gives P0 and P1, hence two draws. Technique "Other" keeps its single
  // pass, so drawing with the wrong technique would show up as one draw.
  for (int i = 0; i < passes; ++i) {
    text += "  pass P" + std::to_string(i) +
            " { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL); "
            "SetPixelShader(CompileShader(ps_4_0, PS())); }\n";
  }
  text += "}\n";
  // The vertex program names the matrix by its variable.
  const std::string placeholder = "mWorldViewProj_";
  // Replaces a single occurrence, which is enough because the placeholder stands once in the text.
  // The declaration of mWorldViewProjection does not match, since the placeholder ends in an
  // underscore. If the placeholder were removed from the text, find would give npos and replace
  // would throw.
  text.replace(text.find(placeholder), placeholder.size(), "mWorldViewProjection");
  return text;
}

class ParticlesDX10 : public test::ResourcesDX10Test {
 protected:
  // The base set-up comes first because it makes the engine and the file map used below. The
  // define list, the texture cache and the error list are shared by the whole process, so each is
  // put into a known state before the test body runs.
  void SetUp() override {
    ResourcesDX10Test::SetUp();
    // The particle system reads its files through the engine the facade holds.
    crv::facade::EnginePointer() = engine.get();
    // Must be read before the reset on the next line, which overwrites the mask that TearDown puts
    // back.
    m_definesWere = crv::PS_ShaderDefines().Mask();
    crv::ResetParticleDefinesDX10();
    crv::ParticleSystemDX10::ReleaseTextures();
    Errors().clear();
    // Both sinks: missing shader files are information, other failures errors.
    crv::PS_SetErrorCallback([](const char* text) { Errors().emplace_back(text); });
    // Both lambdas capture nothing and write to one list, so a test can look for a message without
    // knowing which sink received it.
    crv::PS_SetLogCallback([](const char* text) { Errors().emplace_back(text); });
    // This device is separate from the renderer's: the recorder sees nothing but what a test draws
    // on it directly.
    drawn = std::make_unique<test::RecordedDeviceDX10>();
    device = drawn->device.get();
    recorder = drawn->recorder;
    // A 4 x 4 picture of one grey, present by default; a test that needs the texture to be missing
    // erases the key before it loads the shader.
    Files()[kTexture] = GreyPicture(4, 4, [](uint32_t, uint32_t) { return uint8_t{200}; });
  }
  // Undoes SetUp from the inside out. The cached textures hold views of the device in `drawn`, so
  // the cache is emptied before that device goes, and the facade lets go of the engine before the
  // base class tears down.
  void TearDown() override {
    crv::ParticleSystemDX10::ReleaseTextures();
    drawn.reset();
    crv::PS_ResetLog();
    Errors().clear();
    crv::facade::EnginePointer() = nullptr;
    crv::PS_ShaderDefines().Clear();
    // The list was cleared just above, so each of these two bits comes back only if the saved mask
    // had it. Any define added to the list later must be added here too, or it is lost after the
    // first test.
    for (uint32_t bit : {crv::PS_ShaderDefineList::kUseFog, crv::PS_ShaderDefineList::kDirectX10}) {
      if ((m_definesWere & bit) != 0) crv::PS_ShaderDefines().Add(bit);
    }
    ResourcesDX10Test::TearDown();
  }
  // A static list, because the capture-free sinks have no fixture object to write to. It outlives
  // the test, which is why SetUp and TearDown both clear it.
  static std::vector<std::string>& Errors() {
    static std::vector<std::string> errors;
    return errors;
  }
  static bool Reported(const std::string& part) {
    for (const std::string& e : Errors()) {
      if (e.find(part) != std::string::npos) return true;
    }
    return false;
  }
  // Batches `count` particles and draws them; the recorder's draws of that.
  std::vector<d3d9::DrawCall> DrawBatch(crv::ParticleShaderDX10& shader, uint32_t count) {
    // Clearing first leaves only this batch's draws in the result, so one test can call this
    // several times and compare counts. The shader must have been reloaded on `device`, the same
    // device that draws here.
    recorder->ClearRecords();
    shader.beginBatch();
    crv::PS_BatchQuad quad{};
    // All vertices are equal, so the triangles have no area. That does not matter here: the
    // recorder counts draw calls, not pixels.
    for (auto& v : quad) v = {0, 0, 0, 1, 0.5f, 0.5f, 0, 0.5f, 0.5f, 0, 1, 1, 1, 1};
    const crv::PS_BatchParticleDX10 particle = crv::ToBatchParticleDX10(quad);
    // Appends `count` times without asking whether there is room or whether the shader is enabled;
    // dropping what cannot be taken is left to appendParticle, and the tests rely on that.
    for (uint32_t i = 0; i < count; ++i) shader.appendParticle(particle);
    shader.endBatch();
    shader.draw(*device);
    return drawn->Draws();
  }

  std::unique_ptr<test::RecordedDeviceDX10> drawn;
  // Both raw pointers look into `drawn`, which owns the device and, through it, the recorder; they
  // dangle once TearDown has reset it.
  d3d10::Device* device = nullptr;
  d3d9::RecordingExecutor* recorder = nullptr;

 private:
  uint32_t m_definesWere = 0;
};

TEST_F(ParticlesDX10, AMissingShaderFileIsReportedAndItsParticlesDrawNothing) {
  // The path starts with a slash, while the message expected below has none: the name is reported
  // in its normalised form.
  crv::ParticleShaderDX10 shader(u"/shaders/particles/none.fx", kTexture);
  shader.reload(device);
  EXPECT_TRUE(Reported("Shaders not found :<shaders/particles/none.fx>"));
  EXPECT_FALSE(shader.IsEnabled());
  EXPECT_TRUE(DrawBatch(shader, 10).empty());
  EXPECT_EQ(shader.ParticleCount(), 0u);
}

TEST_F(ParticlesDX10, AnEffectThatDoesNotCompileReportsTheCompilerAndStaysDisabled) {
  // The vertex program calls a function, Missing, that is declared nowhere, so the file is found
  // and read but its compilation fails.
  Files()[kShader] = Text("technique10 RenderVS { pass P { SetVertexShader(CompileShader(vs_4_0, Missing())); } }");
  crv::ParticleShaderDX10 shader(kShader, kTexture);
  shader.reload(device);
  EXPECT_FALSE(shader.IsEnabled());
  // An assertion rather than an expectation, because back() on an empty list in the next line
  // would be undefined.
  ASSERT_FALSE(Errors().empty());
  EXPECT_LE(Errors().back().size(), 260u);
  EXPECT_TRUE(DrawBatch(shader, 3).empty());
}

TEST_F(ParticlesDX10, FogIsAvailableOnlyWithAllThreeSemantics) {
  for (const bool fog : {true, false}) {
    SCOPED_TRACE(fog);
    // The file is rewritten before each round's new shader object reads it, so the second round
    // cannot see the first one's fog variables.
    Files()[kShader] = Text(ParticleEffect(fog));
    crv::ParticleShaderDX10 shader(kShader, kTexture);
    shader.reload(device);
    EXPECT_TRUE(shader.IsEnabled());
    EXPECT_EQ(shader.FogAvailable(), fog);
    EXPECT_EQ(DrawBatch(shader, 1).size(), 1u);
  }
}

TEST_F(ParticlesDX10, BatchesDrawOncePerPassAndHoldAtMost16384Particles) {
  Files()[kShader] = Text(ParticleEffect(true, 2));
  crv::ParticleShaderDX10 shader(kShader, kTexture);
  shader.reload(device);
  ASSERT_TRUE(shader.IsEnabled());
  EXPECT_TRUE(DrawBatch(shader, 0).empty());

  // One particle more than fits. Each particle takes 6 vertices (two triangles), so the 16384 kept
  // make 16384 * 6 = 98304 vertices, or 32768 triangles, and the last one is dropped without
  // spoiling the batch. Both passes draw the whole buffer from vertex 0.
  const std::vector<d3d9::DrawCall> draws = DrawBatch(shader, 16385);
  EXPECT_EQ(shader.ParticleCount(), 16384u);
  EXPECT_EQ(shader.VertexCount(), 98304u);
  ASSERT_EQ(draws.size(), 2u);
  for (const d3d9::DrawCall& draw : draws) {
    EXPECT_FALSE(draw.indexed);
    EXPECT_EQ(draw.primitiveCount * 3, 98304u);
    EXPECT_EQ(draw.startVertex, 0u);
  }
  // The next batch starts empty again.
  EXPECT_EQ(DrawBatch(shader, 2).size(), 2u);
  // 2 particles * 6 vertices = 12: beginBatch has put the count back to zero after the full batch.
  EXPECT_EQ(shader.VertexCount(), 12u);
}

TEST_F(ParticlesDX10, WithoutItsColourTextureAnEffectDrawsNothing) {
  Files()[kShader] = Text(ParticleEffect(false));
  Files().erase(kTexture);
  crv::ParticleShaderDX10 shader(kShader, kTexture);
  shader.reload(device);
  // Being enabled speaks for the compiled effect alone. The missing texture is a separate
  // condition, and it is what stops the draw below.
  EXPECT_TRUE(shader.IsEnabled());
  EXPECT_FALSE(shader.HasColourTexture());
  EXPECT_TRUE(Reported("texture not found :<textures/particles/smoke.bmp>"));
  EXPECT_TRUE(DrawBatch(shader, 4).empty());
}

TEST_F(ParticlesDX10, ATextureRequestedTwiceIsReadOnce) {
  const auto first = crv::ParticleSystemDX10::GetTexture(kTexture, device);
  ASSERT_TRUE(first && first->view);
  EXPECT_EQ(first->width, 4u);
  // The file is gone: only the cache can answer now.
  Files().erase(kTexture);
  const auto second = crv::ParticleSystemDX10::GetTexture(kTexture, device);
  ASSERT_TRUE(second && second->view);
  // Equal view pointers show that the second answer shares the first one's view and is not a fresh
  // copy.
  EXPECT_EQ(second->view, first->view);
  EXPECT_EQ(crv::ParticleSystemDX10::CachedTextureCount(), 1u);
  EXPECT_FALSE(Reported("texture not found"));
  // Without a device or with an empty file nothing is made.
  EXPECT_EQ(crv::ParticleSystemDX10::GetTexture(u"textures/other.bmp", nullptr), nullptr);
}

TEST_F(ParticlesDX10, ReleaseAndReloadGiveTheShaderBackAndTheDefinesAreOnlyDirectX10) {
  // Fog is switched on first so that the reset has something to remove; the list must then hold
  // one macro, not two.
  crv::PS_ShaderDefines().Add(crv::PS_ShaderDefineList::kUseFog);
  crv::ResetParticleDefinesDX10();
  ASSERT_EQ(crv::PS_ShaderDefines().Macros().size(), 1u);
  EXPECT_EQ(crv::PS_ShaderDefines().Macros()[0].name, "DIRECTX_10");
  EXPECT_EQ(crv::PS_ShaderDefines().Macros()[0].definition, "1");
  EXPECT_EQ(crv::PS_ShaderDefines().Mask(), crv::PS_ShaderDefineList::kDirectX10);

  // The effect sees the define: without it the file does not compile.
  Files()[kShader] = Text("#ifndef DIRECTX_10\n#error needs the define\n#endif\n" + ParticleEffect(false));
  crv::ParticleShaderDX10 shader(kShader, kTexture);
  shader.reload(device);
  ASSERT_TRUE(shader.IsEnabled());
  // Taken while the effect is loaded, so the lower count after release() shows that device objects
  // were really given back, not just that the shader was marked disabled.
  const int64_t live = device->LiveObjectCount();
  shader.release();
  EXPECT_FALSE(shader.IsEnabled());
  EXPECT_LT(device->LiveObjectCount(), live);
  EXPECT_TRUE(DrawBatch(shader, 1).empty());
  shader.reload(device);
  EXPECT_TRUE(shader.IsEnabled());
  EXPECT_EQ(DrawBatch(shader, 1).size(), 1u);
}

// The particle system's own batch shaders, as the engine makes and draws them: the back end hands
// each its Direct3D 10 side, which draws on the renderer's device.
class ParticleRootDX10 : public ParticlesDX10 {
 protected:
  void SetUp() override {
    ParticlesDX10::SetUp();
    // A root is made only when none exists yet, so `m_own` may stay empty. `root` does not own the
    // object in either case.
    if (crv::PS_Root() == nullptr) m_own = std::make_unique<crv::tPS_main>(nullptr, nullptr, 0);
    root = crv::PS_Root();
    ASSERT_NE(root, nullptr);
    Files()[kShader] = Text(ParticleEffect(false));
    Files()[u"shaders/particles/second.fx"] = Text(ParticleEffect(true));
  }
  void TearDown() override {
    // SetUp may have stopped at its assertion with no root, hence the check. Clear runs while the
    // root still exists, that is, before `m_own` gives it up, and both come before the base class
    // takes away the files and devices.
    if (root != nullptr) root->Clear();
    m_own.reset();
    ParticlesDX10::TearDown();
  }
  // Dereferences without a check, so the id must come from a Register call that the test has
  // already asserted to be at least 0.
  crv::tPS_ShaderFx& Shader(int32_t id) { return *root->Shaders().ById(id); }
  d3d9::RecordingExecutor& RendererRecorder() {
    // These shaders draw on the renderer's device, not on the one in `drawn`, so their draws must
    // be read from the renderer's own executor. The cast is unchecked and holds only while the
    // fixture gives the renderer a RecordingExecutor.
    return static_cast<d3d9::RecordingExecutor&>(Renderer().device()->Core().Executor());
  }
  // One frame of `count` particles into the shader, then the root's drawing; the draws.
  std::vector<d3d9::DrawCall> Frame(crv::tPS_ShaderFx& shader, uint32_t count) {
    root->Shaders().BeginFrame();
    for (uint32_t i = 0; i < count; ++i) {
      // A null place means that the shader takes no more quads, as when the batch is full; the
      // particle is then skipped and the loop goes on.
      if (uint8_t* place = shader.ReserveQuad()) {
        crv::PS_FillQuad(place, {0, 0, 0}, {}, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
      }
    }
    root->Shaders().EndFrame();
    // Cleared after the batch is filled and right before Render, so the records hold what the
    // root's drawing does and nothing of the set-up.
    RendererRecorder().ClearRecords();
    root->Render(nullptr, nullptr, nullptr, 0);
    std::vector<d3d9::DrawCall> draws;
    for (const auto& record : RendererRecorder().Records()) {
      if (record.kind == d3d9::RecordingExecutor::Record::Kind::Draw) draws.push_back(record.draw);
    }
    return draws;
  }

  crv::tPS_main* root = nullptr;

 private:
  std::unique_ptr<crv::tPS_main> m_own;
};

TEST_F(ParticleRootDX10, EveryBatchShaderDrawsThroughTheBackEndsSideAtMost16384ParticlesAFrame) {
  const int32_t id = root->Shaders().Register(kShader, kTexture);
  ASSERT_GE(id, 0);
  crv::tPS_ShaderFx& shader = Shader(id);
  ASSERT_NE(dynamic_cast<crv::ParticleBatchDrawingDX10*>(shader.Drawing()), nullptr);
  EXPECT_FALSE(shader.IsLost());
  EXPECT_TRUE(Frame(shader, 0).empty()) << "an empty batch draws nothing";
  // The effect has one pass here, so the 16384 quads kept of 16385 come out as a single draw of
  // 98304 vertices.
  const std::vector<d3d9::DrawCall> draws = Frame(shader, 16385);
  EXPECT_EQ(shader.QuadCount(), 16384u);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].primitiveCount * 3, 98304u);
  EXPECT_EQ(draws[0].streams[0].stride, crv::ParticleShaderDX10::kVertexBytes);
}

TEST_F(ParticleRootDX10, AMissingShaderFileIsReportedAndItsParticlesDrawNothing) {
  const int32_t id = root->Shaders().Register(u"shaders/particles/none.fx", kTexture);
  // Registering succeeds even though the file is missing: the shader keeps its id and is marked
  // lost, so callers holding the id need no special case.
  ASSERT_GE(id, 0);
  EXPECT_TRUE(Reported("Shaders not found :<shaders/particles/none.fx>"));
  EXPECT_TRUE(Shader(id).IsLost());
  EXPECT_TRUE(Frame(Shader(id), 3).empty());
}

TEST_F(ParticleRootDX10, LossAndResetReloadEveryShaderAndResetTheDefines) {
  const int32_t first = root->Shaders().Register(kShader, kTexture);
  const int32_t second = root->Shaders().Register(u"shaders/particles/second.fx", kTexture);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  // Looks the shader up again on each call, so every check sees its state at that moment, before
  // or after the loss. The cast is unchecked and relies on the back end having made the drawing
  // side.
  const auto side = [&](int32_t id) { return static_cast<const crv::ParticleBatchDrawingDX10*>(Shader(id).Drawing()); };
  EXPECT_TRUE(side(first)->shader().IsEnabled() && side(second)->shader().HasColourTexture());

  // Adds a define by hand so that the mask check below proves that the loss resets the list; the
  // same is done again before the restore.
  crv::PS_ShaderDefines().Add(crv::PS_ShaderDefineList::kUseFog);
  root->InvalidateDeviceObjects();
  EXPECT_FALSE(side(first)->shader().IsEnabled() || side(second)->shader().IsEnabled());
  EXPECT_FALSE(side(first)->shader().HasColourTexture());
  EXPECT_EQ(crv::PS_ShaderDefines().Mask(), crv::PS_ShaderDefineList::kDirectX10);

  crv::PS_ShaderDefines().Add(crv::PS_ShaderDefineList::kUseFog);
  root->RestoreDeviceObjects(nullptr);
  EXPECT_TRUE(side(first)->shader().IsEnabled() && side(second)->shader().IsEnabled());
  // Fog is available although the mask holds no fog define, because this test effect declares its
  // three variables unconditionally.
  EXPECT_TRUE(side(second)->shader().FogAvailable());
  EXPECT_EQ(crv::PS_ShaderDefines().Mask(), crv::PS_ShaderDefineList::kDirectX10);
  EXPECT_EQ(Frame(Shader(first), 1).size(), 1u);
}

// The particle system as the engine starts it: the renderer's frame draws the batches after the
// scene passes, and a device loss and reset of the renderer reach the batch shaders.
class StartedParticlesDX10 : public ParticlesDX10 {
 protected:
  void SetUp() override {
    ParticlesDX10::SetUp();
    Files()[kShader] = Text(ParticleEffect(false));
    crv::PS_Startup();
    ASSERT_NE(crv::PS_Root(), nullptr);
  }
  void TearDown() override {
    crv::PS_Shutdown();
    crv::PS_ResetGlobals();
    ParticlesDX10::TearDown();
  }
  // The renderer's draws of vertices of `stride` bytes during one frame.
  size_t DrawsOfOneFrame(uint32_t stride) {
    // Hides the fixture's `recorder` on purpose: the renderer's frame draws on the renderer's
    // device.
    auto& recorder = static_cast<d3d9::RecordingExecutor&>(Renderer().device()->Core().Executor());
    recorder.ClearRecords();
    Renderer().frame();
    size_t n = 0;
    for (const auto& record : recorder.Records()) {
      // The condition adds 1 or 0. Filtering by stride separates the particle batches from the
      // other draws of the frame; a scene draw with the same stride in stream 0 would be counted
      // too.
      n += record.kind == d3d9::RecordingExecutor::Record::Kind::Draw && record.draw.streams[0].stride == stride;
    }
    return n;
  }
  // Two particles into the shader, as a frame's step writes them.
  static void Batch(crv::tPS_ShaderFx& shader) {
    // Begin and End act on this one shader, where the other fixture's Frame opens and closes the
    // batches of the whole list.
    shader.Begin();
    for (int i = 0; i < 2; ++i) {
      if (uint8_t* place = shader.ReserveQuad()) crv::PS_FillQuad(place, {0, 0, 0}, {}, 0.0f, 1, 1, 1, 1);
    }
    shader.End();
  }
};

TEST_F(StartedParticlesDX10, TheRenderersFrameDrawsTheBatchesAndItsDeviceLossAndResetReachThem) {
  const int32_t id = crv::PS_RegisterShader(kShader, kTexture);
  ASSERT_GE(id, 0);
  crv::tPS_ShaderFx& shader = *crv::PS_Root()->Shaders().ById(id);
  ASSERT_FALSE(shader.IsLost());
  Batch(shader);
  EXPECT_EQ(DrawsOfOneFrame(crv::ParticleShaderDX10::kVertexBytes), 1u);

  // The event goes straight to the particle system's binding, so the renderer's device itself
  // stays alive and can draw again after the reset event.
  crv::PS_Binding()->handleEvent(crv::EngineEvent::kDeviceLost, 0, nullptr);
  EXPECT_TRUE(shader.IsLost());
  EXPECT_EQ(crv::PS_ShaderDefines().Mask(), crv::PS_ShaderDefineList::kDirectX10);
  crv::PS_Binding()->handleEvent(crv::EngineEvent::kDeviceReset, 0, nullptr);
  EXPECT_FALSE(shader.IsLost());
  Batch(shader);
  EXPECT_EQ(DrawsOfOneFrame(crv::ParticleShaderDX10::kVertexBytes), 1u);

  // A device that goes takes the cached texture views with it: none outlives its device.
  EXPECT_EQ(crv::ParticleSystemDX10::CachedTextureCount(), 1u);
  crv::PS_Binding()->handleEvent(crv::EngineEvent::kDeviceDestroyed, 0, nullptr);
  EXPECT_EQ(crv::ParticleSystemDX10::CachedTextureCount(), 0u);
}

// The sample's batch effect has its Direct3D 10 section: it loads, with fog and without.
TEST_F(ParticleRootDX10, TheSampleBatchEffectLoadsWithAndWithoutFog) {
  for (const char* name : {"ps_batch.fx", "ps_common.fxh"}) {
    std::ifstream file(std::string(FIELDRUN_SAMPLE_DATA) + "/shaders/particles/" + name, std::ios::binary);
    ASSERT_TRUE(file) << name;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Widens the name one char at a time, which is right only for ASCII names such as these two.
    // Both files are needed in the map: the effect and the common header.
    Files()[u"shaders/particles/" + std::u16string(name, name + std::strlen(name))] = Text(text);
  }
  for (const bool fog : {false, true}) {
    crv::ResetParticleDefinesDX10();
    // The define is the only difference between the rounds, and it must be added after the reset,
    // which would drop it, and before reload, which compiles with the list.
    if (fog) crv::PS_ShaderDefines().Add(crv::PS_ShaderDefineList::kUseFog);
    crv::ParticleShaderDX10 shader(u"shaders/particles/ps_batch.fx", kTexture);
    shader.reload(Renderer().device());
    EXPECT_TRUE(shader.IsEnabled()) << fog;
    EXPECT_EQ(shader.FogAvailable(), fog);
  }
}

TEST_F(ParticlesDX10, ASpriteEmitterEmitsNothingInThisBuild) {
  crv::tPS_Emitter emitter;
  // Makes sure that the null below comes from the installed back end and not from an emitter of
  // another kind.
  ASSERT_EQ(emitter.ParticleKind(), crv::ParticleEmitterDesc::kSpriteParticle);
  EXPECT_EQ(emitter.CreateParticle(), nullptr);
  // The same emitter under a back end that draws sprites makes one.
  crv::EngineBackEnd* dx10 = crv::EngineBackEnd::installed();
  crv::EngineBackEnd::install(nullptr);
  const std::unique_ptr<crv::tPS_Element> sprite(emitter.CreateParticle());
  // Put back before the check, so that TearDown and later tests find the Direct3D 10 back end
  // installed whatever the result.
  crv::EngineBackEnd::install(dx10);
  EXPECT_NE(sprite, nullptr);
}

}  // namespace
