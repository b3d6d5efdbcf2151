// The sample's shared-parameter effect ("DATA/SHADERS/globals.fx"): it compiles into an effect pool
// and shares every parameter the renderer writes with the other effects of the pool.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/RecordingExecutor.h"

namespace {

namespace d3d = platform::d3d9;

// Compiles the sample's effect file on a device with a recording executor and checks, by name,
// that the parameters are shared and have the expected size. A second, tiny effect in the same
// pool then shows that a value set through one effect is read through the other. The effects must
// be made with the same pool object, as that is where shared parameters meet.
TEST(SampleGlobalsEffect, CompilesIntoAPoolAndSharesWhatTheRendererWrites) {
  std::ifstream file(std::string(FIELDRUN_SAMPLE_DATA) + "/shaders/globals.fx", std::ios::binary);
  ASSERT_TRUE(file);
  const std::string source{std::istreambuf_iterator<char>(file), {}};

  // Silences the log for the test; the earlier sink is kept so that it can be put back at the end.
  const d3d::LogSink previous = d3d::SetLogSink([](std::string_view) {});
  d3d::Direct3D9 direct3d(d3d::DefaultAdapterConfiguration());
  d3d::PresentParameters present;
  present.backBufferWidth = 64;
  present.backBufferHeight = 32;
  std::unique_ptr<d3d::Device> device;
  ASSERT_EQ(direct3d.CreateDevice(0, 0, present, device, std::make_unique<d3d::RecordingExecutor>()), d3d::Result::Ok);
  d3d::EffectPool pool;
  std::shared_ptr<d3d::Effect> effect;
  std::string errors;
  ASSERT_EQ(d3d::CreateEffect(*device, source, "DATA/SHADERS/globals.fx", {}, nullptr, &pool, effect, &errors),
            d3d::Result::Ok)
      << errors;
  ASSERT_NE(effect, nullptr);

  const char* const names[] = {"ShadowProjMatrix", "ShadowScaleMatrix", "CameraProjectedPosition",
                               "SunLightDirection", "GlobalAmbient", "GlobalShadowAmbient",
                               "GlobalDiffuse", "CloudShiftVec", "CloudsParams"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const d3d::EffectHandle handle = effect->GetParameterByName(0, name);
    ASSERT_NE(handle, 0u);
    d3d::EffectParameterDesc desc;
    ASSERT_EQ(effect->GetParameterDesc(handle, desc), d3d::Result::Ok);
    EXPECT_TRUE(desc.shared);
    // A matrix is 4 x 4 floats of 4 bytes, so 64; the others are four-float vectors, so 16.
    EXPECT_EQ(desc.bytes, std::string_view(name).ends_with("Matrix") ? 64u : 16u);
  }
  // A second effect of the pool reads what the first one's parameter holds.
  std::shared_ptr<d3d::Effect> other;
  // One declaration is enough: the pool matches shared parameters by name.
  ASSERT_EQ(d3d::CreateEffect(*device, "shared float4 GlobalAmbient;\n", "other.fx", {}, nullptr, &pool, other),
            d3d::Result::Ok);
  const d3d::Vector4 ambient{0.2f, 0.3f, 0.4f, 1.0f};
  ASSERT_EQ(effect->SetVector(effect->GetParameterByName(0, "GlobalAmbient"), ambient), d3d::Result::Ok);
  d3d::Vector4 seen{};
  ASSERT_EQ(other->GetVector(other->GetParameterByName(0, "GlobalAmbient"), seen), d3d::Result::Ok);
  EXPECT_EQ(seen.y, 0.3f);
  // Effects go before the device they were made on, and the log sink is restored last, so that
  // messages from the teardown stay silent too.
  other.reset();
  effect.reset();
  device.reset();
  d3d::SetLogSink(previous);
}

}  // namespace
