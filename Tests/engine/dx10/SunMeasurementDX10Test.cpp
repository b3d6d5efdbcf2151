// The sun's visibility measured by the started Direct3D 10 renderer on the OpenGL executor: the
// copy target follows engine flag 1024, a disc drawn inside the sun's square gives its pixels over
// the square's area, the scene's depth hides it, a sun partly off screen is counted inside the
// screen only, and one wholly off screen (or with the flag cleared) leaves the visibility as it
// was. The copy effect is the sample's own "data/shaders/sun_copy_rt.fx".
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "engine/Renderer/tB_Sun.h"
#include "engine/Scene/Camera1.h"
#include "engine/dx10/SunCopyTargetDX10.h"
#include "platform/D3D10/SampleFramework10.h"
#include "tests/engine/dx10/OpenGlDX10.h"
#include "tests/engine/dx10/ResourcesDX10Fixture.h"

namespace {

namespace d3d10 = platform::d3d10;

constexpr uint32_t kSunVisibility = 1024;
constexpr float kSunSize = 100.0f;

// The sun's disc: white inside the circle its texture coordinates span, depth tested, no depth
// written.
const char* const kDiscEffect = R"(
float4x4 Wvp : WorldViewProjection;
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VSOut VS(float3 pos : POSITION, float2 uv : TEXCOORD0) { VSOut o; o.pos = mul(float4(pos, 1), Wvp); o.uv = uv; return o; }
float4 PS(VSOut i) : SV_Target { float2 d = i.uv - 0.5; clip(0.25 - dot(d, d)); return float4(1, 1, 1, 1); }
RasterizerState Faces { CullMode = NONE; };
DepthStencilState Tested { DepthEnable = TRUE; DepthWriteMask = ZERO; DepthFunc = LESS_EQUAL; };
technique10 Disc { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
  SetPixelShader(CompileShader(ps_4_0, PS())); SetRasterizerState(Faces); SetDepthStencilState(Tested, 0); } }
)";

class SunMeasurementDX10 : public test::ResourcesDX10Test {
 protected:
  void SetUp() override {
    if (!test::OpenGlDX10::Available()) GTEST_SKIP() << "no offscreen OpenGL context on this machine";
    ResourcesDX10Test::SetUp();
    m_flaresWere = crv::SunFlaresEnabled();
    crv::SetSunFlaresEnabled(true);
    crv::Camera1* camera = Renderer().getMainCamera();
    ASSERT_NE(camera, nullptr);
    camera->setTransformation(crvMat34{});
    const float aspect = static_cast<float>(Renderer().getScreenWidth()) / static_cast<float>(Renderer().getScreenHeight());
    camera->setPerspective(90.0f, aspect, 1.0f, 1000.0f);
    Renderer().setCurrentCamera(camera);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Renderer().getSun().setup(u"sun.bmp", kSunSize, white, 0.0f);
    ASSERT_NE(Renderer().getSun().occluderNode(), nullptr);
  }
  void TearDown() override {
    if (engine) {
      engine->clearDebugFlag(kSunVisibility);
      Renderer().getSun().clear();
    }
    crv::SetSunFlaresEnabled(m_flaresWere);
    engine.reset();
    m_gl.Restore();
    ResourcesDX10Test::TearDown();
  }
  void BeforeStart() override {
    m_gl.Install();
    for (const char16_t* name : {u"data\\shaders\\sun.fx", u"data\\shaders\\sun_oq.fx"}) Files()[name] = Text(kDiscEffect);
    Files()[u"sun.bmp"] = GreyPicture(4, 4, [](uint32_t, uint32_t) { return 255; });
  }
  // The sun at (x, 0, 100) before the camera, facing it.
  void PlaceSun(float x) {
    crv::tB_Sun& sun = Renderer().getSun();
    sun.place({x, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 100.0f + kSunSize);
    sun.update(Renderer().getCurrentCamera(), 0.04f);
    ASSERT_TRUE(sun.inView());
  }
  // The back buffer and its depth bound, the depth cleared to `depth`, then one measurement.
  float Measure(float depth = 1.0f) {
    d3d10::SampleFramework10& framework = Renderer().framework();
    const std::shared_ptr<d3d10::RenderTargetView> back = framework.GetD3D10RenderTargetView();
    const std::shared_ptr<d3d10::DepthStencilView> depthView = framework.GetD3D10DepthStencilView();
    EXPECT_EQ(Renderer().device()->OMSetRenderTargets(1, &back, depthView), platform::d3d9::Result::Ok);
    Renderer().device()->ClearDepthStencilView(*depthView, d3d10::ClearFlag::Depth, depth, 0);
    Renderer().measureSunVisibility(nullptr);
    return Renderer().sunVisibility();
  }

  test::OpenGlDX10 m_gl;

 private:
  bool m_flaresWere = false;
};

TEST_F(SunMeasurementDX10, TheCopyTargetFollowsFlag1024) {
  EXPECT_FALSE(Renderer().sunCopyTarget().ready());
  PlaceSun(0.0f);
  EXPECT_EQ(Measure(), 0.0f) << "no target, no measurement";
  engine->setDebugFlag(kSunVisibility);
  ASSERT_TRUE(Renderer().sunCopyTarget().ready());
  const d3d10::Texture2DDesc desc = Renderer().sunCopyTarget().copyTexture()->GetDesc();
  EXPECT_EQ(desc.format, d3d10::DxgiFormat::R8_Unorm);
  EXPECT_EQ(desc.width, Renderer().getScreenWidth());
  EXPECT_EQ(desc.height, Renderer().getScreenHeight());
  EXPECT_EQ(desc.bindFlags, d3d10::BindFlag::RenderTarget | d3d10::BindFlag::ShaderResource);
  engine->clearDebugFlag(kSunVisibility);
  EXPECT_FALSE(Renderer().sunCopyTarget().ready());
  EXPECT_EQ(Renderer().sunCopyTarget().copyTexture(), nullptr);
}

TEST_F(SunMeasurementDX10, ADrawnDiscGivesItsPixelsOverTheSquaresAreaAndTheSceneDepthHidesIt) {
  engine->setDebugFlag(kSunVisibility);
  ASSERT_TRUE(Renderer().sunCopyTarget().ready());
  PlaceSun(0.0f);
  // The disc fills a quarter circle's share of the square.
  EXPECT_NEAR(Measure(), std::numbers::pi_v<float> / 4.0f, 0.02f);
  EXPECT_EQ(LoggedPart(u"loadDXEffectFromFile"), 0u);
  // The rectangle read back: the square's bounds (its side in pixels: the projection's scale
  // times half the screen's height), widened to multiples of 4.
  const float side = kSunSize / 100.0f * Renderer().projectionMatrix().m[5] * static_cast<float>(Renderer().getScreenHeight()) / 2.0f;
  const d3d10::Texture2DDesc read = Renderer().sunCopyTarget().occlusionTexture()->GetDesc();
  EXPECT_EQ(read.width % 4, 0u);
  EXPECT_EQ(read.width, read.height);
  EXPECT_GE(static_cast<float>(read.width), side);
  EXPECT_LE(static_cast<float>(read.width), side + 8.0f);
  EXPECT_EQ(Measure(0.0f), 0.0f) << "the scene stands before the sun";
}

TEST_F(SunMeasurementDX10, OnlyTheSunsPartOnScreenCountsAndASunOffScreenLeavesTheVisibility) {
  engine->setDebugFlag(kSunVisibility);
  PlaceSun(0.0f);
  const float whole = Measure();
  // The square's centre at the screen's left edge: the disc's half on screen is counted over the
  // whole square's projected area (turned to face the camera, it projects wider than it is).
  PlaceSun(-100.0f / Renderer().projectionMatrix().m[0]);
  const float half = Measure();
  EXPECT_GT(half, 0.1f);
  EXPECT_LT(half, 0.55f * whole);
  PlaceSun(-400.0f);
  EXPECT_EQ(Measure(), half) << "wholly off screen: nothing measured";
  engine->clearDebugFlag(kSunVisibility);
  PlaceSun(0.0f);
  EXPECT_EQ(Measure(), half) << "flag cleared: nothing measured";
}

// A multisampled back buffer: the copy target takes its samples and is read through a resolve.
class SunMeasurementMultisampledDX10 : public SunMeasurementDX10 {
 protected:
  void BeforeStart() override {
    SunMeasurementDX10::BeforeStart();
    adapter.multisampleTypes = {{platform::d3d9::MultisampleType::Samples4, 2}};
    params.multisampling = 4;
  }
};

TEST_F(SunMeasurementMultisampledDX10, TheCopyTargetTakesTheBackBuffersSamplesAndIsReadThroughAResolve) {
  ASSERT_EQ(Renderer().framework().GetBackBufferSurfaceDesc().sampleDesc.count, 4u);
  engine->setDebugFlag(kSunVisibility);
  ASSERT_TRUE(Renderer().sunCopyTarget().ready());
  const d3d10::Texture2DDesc desc = Renderer().sunCopyTarget().copyTexture()->GetDesc();
  EXPECT_EQ(desc.sampleDesc.count, 4u);
  EXPECT_EQ(desc.bindFlags, d3d10::BindFlag::RenderTarget);
  PlaceSun(0.0f);
  EXPECT_NEAR(Measure(), std::numbers::pi_v<float> / 4.0f, 0.02f);
}

}  // namespace
