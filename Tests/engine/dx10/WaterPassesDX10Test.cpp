// The Direct3D 10 renderer's water passes on the recorder: the screen-sized targets (kept as the
// same objects when the screen changes, so that the effects holding them sample the new ones),
// each pass only when switched on, its clears, matrices and event, and everything put back after.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/Pointer.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/crvWaterGeometry.h"
#include "engine/Scene/CameraWater.h"
#include "engine/dx10/TextureDX9.h"
#include "platform/D3D10/D3D10Device.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "tests/engine/Core/PassEvents.h"
#include "tests/engine/dx10/ResourcesDX10Fixture.h"

namespace {

namespace d3d9 = platform::d3d9;
namespace d3d10 = platform::d3d10;
using Slot = crv::Renderer::TextureSlot;

// Runs the water passes on a device whose calls are recorded, and judges them by those records, by
// the engine events heard and by the state left on the device and the camera. A test installs a
// water camera, sets its two switches, where true means off, and calls the passes directly or
// through a whole frame. Records pile up on the recorder, so a test that inspects them clears them
// before the calls it measures.
constexpr Slot kWaterTargets[] = {Slot::kReflectionTarget, Slot::kRefractionTarget, Slot::kHazeTarget,
                                  Slot::kWaterDepthTexture};

class WaterPassesDX10 : public test::ResourcesDX10Test {
 protected:
  // A water main camera over a surface at height 0, looking down from 20 above it.
  crv::CameraWater& InstallWaterCamera() {
    crv::Pointer<crv::CameraWater> water(new crv::CameraWater());
    m_geometry = crv::Pointer<crv::crvWaterGeometry>(new crv::crvWaterGeometry());
    water->setWaterGeometry(m_geometry.get(), 0.0f, false);
    water->setTransformation(crvMat34{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, 20, 0}});
    Renderer().setMainCamera(water.get());
    Renderer().setCurrentCamera(water.get());
    // The local Pointer ends here, so the returned reference is good only while the renderer holds
    // on to the camera it was given.
    return *water;
  }
  // Gives null for an empty slot and for a texture of another class. Desc copes with null; Clears
  // needs a filled slot.
  crv::TextureDX9* Target(Slot slot) { return dynamic_cast<crv::TextureDX9*>(Renderer().rendererTexture(slot)); }
  d3d10::Texture2DDesc Desc(Slot slot) {
    crv::TextureDX9* texture = Target(slot);
    const std::shared_ptr<d3d10::Texture2D> resource = texture != nullptr ? texture->getD3DResource() : nullptr;
    // Without a device texture the descriptor is a default one, so the caller's comparison decides
    // instead of a null access.
    return resource != nullptr ? resource->GetDesc() : d3d10::Texture2DDesc{};
  }
  d3d9::RecordingExecutor& Recorder() {
    // The cast is unchecked: it holds only while the fixture's device runs on a RecordingExecutor.
    return static_cast<d3d9::RecordingExecutor&>(Renderer().device()->Core().Executor());
  }
  // The colour clears the recorder saw of the target's picture since the last ClearRecords.
  int Clears(Slot slot) {
    const std::shared_ptr<d3d10::Texture2D> resource = Target(slot)->getD3DResource();
    // The surface pointer serves as an identity to compare with the recorded target and is not
    // dereferenced. Without a resource it is null and the count is 0.
    const d3d9::Surface* surface = resource != nullptr ? resource->CoreLevel(0).get() : nullptr;
    return static_cast<int>(std::count_if(Recorder().Records().begin(), Recorder().Records().end(), [&](const auto& r) {
      // Flags are tested by bit, so a clear of colour and depth together counts, while a clear of
      // depth alone does not.
      return r.kind == d3d9::RecordingExecutor::Record::Kind::Clear && surface != nullptr && r.clear.target == surface &&
             (r.clear.flags & d3d9::ClearFlags::Target) != 0;
    }));
  }

 private:
  crv::Pointer<crv::crvWaterGeometry> m_geometry;
};

TEST_F(WaterPassesDX10, TheTargetsAreScreenSizedAndFollowTheScreenInTheSameObjects) {
  const uint32_t width = Renderer().getScreenWidth();
  const uint32_t height = Renderer().getScreenHeight();
  ASSERT_GT(width, 0u);
  std::vector<crv::Texture*> objects;
  for (Slot slot : kWaterTargets) {
    SCOPED_TRACE(static_cast<int>(slot));
    ASSERT_NE(Target(slot), nullptr);
    EXPECT_TRUE(Target(slot)->isLoaded());
    EXPECT_EQ(Desc(slot).width, width);
    EXPECT_EQ(Desc(slot).height, height);
    // Remembers the object's address, not its device texture: after the resize the address must be
    // the same while the descriptor reports the new size.
    objects.push_back(Target(slot));
  }
  EXPECT_EQ(Desc(Slot::kReflectionTarget).format, d3d10::DxgiFormat::R8G8B8A8_Unorm);
  EXPECT_EQ(Desc(Slot::kReflectionTarget).bindFlags, d3d10::BindFlag::RenderTarget | d3d10::BindFlag::ShaderResource);
  EXPECT_EQ(Desc(Slot::kWaterDepthTexture).format, d3d10::DxgiFormat::D24_Unorm_S8_Uint);

  // Installed before the resize, because the camera's inverse scales must follow the screen too,
  // to 1/128 and 1/96.
  crv::CameraWater& water = InstallWaterCamera();
  Renderer().setScreenSize(128, 96);
  Renderer().fitSnapshotTargets();
  for (size_t i = 0; i < std::size(kWaterTargets); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Target(kWaterTargets[i]), objects[i]);
    EXPECT_EQ(Desc(kWaterTargets[i]).width, 128u);
    EXPECT_EQ(Desc(kWaterTargets[i]).height, 96u);
  }
  EXPECT_FLOAT_EQ(water.invScaleU(), 1.0f / 128.0f);
  EXPECT_FLOAT_EQ(water.invScaleV(), 1.0f / 96.0f);
}

TEST_F(WaterPassesDX10, EachPassRunsOnlyWhenSwitchedOnAndEverythingComesBack) {
  struct Case {
    bool underwaterOff;
    bool reflectionOff;
    int underwaterEvents;
    int reflectionEvents;
  };
  crv::CameraWater& water = InstallWaterCamera();
  test::PassEvents heard;
  d3d10::Device& device = *Renderer().device();
  // The bindings are read once, before the first case, and compared after every case, so a pass
  // that leaves its own target bound fails.
  const std::shared_ptr<d3d10::RenderTargetView> target = device.OMGetRenderTarget(0);
  const std::shared_ptr<d3d10::DepthStencilView> depth = device.OMGetDepthStencil();
  // An off-origin, small viewport, so that one reset to the whole screen cannot pass for the
  // restored one.
  const d3d10::ViewportDesc viewport{2, 3, 40, 30, 0.0f, 1.0f};
  device.RSSetViewports(1, &viewport);
  // The flags say off and the counts say how often the event is heard: {false, true, 1, 0} leaves
  // the underwater pass on and expects its event once and no reflection event.
  for (const Case c : {Case{true, true, 0, 0}, Case{false, true, 1, 0}, Case{true, false, 0, 1}, Case{false, false, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.underwaterOff << c.reflectionOff);
    water.switchPassA(c.underwaterOff);
    water.switchPassB(c.reflectionOff);
    // The four cases share one camera. Without emptying both matrices, the underwater matrix
    // written in the second case would still be there in the third, where that pass is off.
    water.setUnderwaterMatrix({});
    water.setReflectionMatrix({});
    heard.codes.clear();
    // Cleared right before the call, so that the empty list expected with both passes off speaks
    // for renderWaterPasses alone.
    Recorder().ClearRecords();
    Renderer().renderWaterPasses(crvMain::pSceneManager);
    EXPECT_EQ(heard.count(crv::EngineEvent::kWaterHazeDrawn), c.underwaterEvents);
    EXPECT_EQ(heard.count(crv::EngineEvent::kWaterReflectionDrawn), c.reflectionEvents);
    // A matrix differs from the empty value exactly when its pass ran, which ties the matrix to
    // the event.
    EXPECT_EQ(water.underwaterMatrix() != crv::CameraWater::Matrix{}, c.underwaterEvents == 1);
    EXPECT_EQ(water.reflectionMatrix() != crv::CameraWater::Matrix{}, c.reflectionEvents == 1);
    // The reflection target starts from the clear colour; the underwater picture is drawn only
    // for an effect that samples it, and no effect here does.
    EXPECT_EQ(Clears(Slot::kReflectionTarget), c.reflectionEvents);
    EXPECT_EQ(Clears(Slot::kHazeTarget), 0);
    if (c.underwaterOff && c.reflectionOff) {
      EXPECT_TRUE(Recorder().Records().empty());
    }
    EXPECT_EQ(device.OMGetRenderTarget(0), target);
    EXPECT_EQ(device.OMGetDepthStencil(), depth);
    EXPECT_EQ(device.RSGetViewport().topLeftX, 2);
    EXPECT_EQ(device.RSGetViewport().width, 40u);
    EXPECT_EQ(Renderer().getCurrentCamera(), &water);
    EXPECT_EQ(Renderer().renderPass(), 0);
    EXPECT_EQ(water.getPassType(), crv::SHT_DEFAULT);
  }
  // Relies on the last case having both passes on, so that both matrices are filled; keep that
  // case last. The camera stands at height 20 over a surface at 0, so its mirror image is at -20
  // and the two matrices cannot agree.
  EXPECT_NE(water.underwaterMatrix(), water.reflectionMatrix()) << "the reflection is seen from the mirrored camera";
}

TEST_F(WaterPassesDX10, WithoutAWaterCameraOrTheDepthTextureNothingIsDrawn) {
  test::PassEvents heard;
  // Cleared once for both calls below: the checks at the end cover the call without a water camera
  // and the one without the depth texture.
  Recorder().ClearRecords();
  Renderer().renderWaterPasses(crvMain::pSceneManager);
  InstallWaterCamera();
  // The slot keeps its texture object and loses only what the device holds for it, so the passes
  // must look further than a non-null slot.
  Target(Slot::kWaterDepthTexture)->setRecord(crv::rSpecCreated{});
  Target(Slot::kWaterDepthTexture)->releaseDeviceTexture();
  Renderer().renderWaterPasses(crvMain::pSceneManager);
  EXPECT_TRUE(Recorder().Records().empty());
  EXPECT_TRUE(heard.codes.empty());
}

TEST_F(WaterPassesDX10, AFrameDrawsBothPassesBeforeTheScene) {
  crv::CameraWater& water = InstallWaterCamera();
  // False switches a pass on; both are needed for the order to be checked.
  water.switchPassA(false);
  water.switchPassB(false);
  test::PassEvents heard;
  Renderer().frame();
  const auto at = [&heard](int32_t code) {
    // Gives the index of the first such event, or the list's length when there is none. A missing
    // event on the right of a comparison would therefore pass, as 0 < 3 does in a list of three,
    // which is why the counts are asserted first.
    return std::find(heard.codes.begin(), heard.codes.end(), code) - heard.codes.begin();
  };
  ASSERT_EQ(heard.count(crv::EngineEvent::kWaterHazeDrawn), 1);
  ASSERT_EQ(heard.count(crv::EngineEvent::kWaterReflectionDrawn), 1);
  ASSERT_EQ(heard.count(crv::EngineEvent::kScenePassesDone), 1);
  EXPECT_LT(at(crv::EngineEvent::kWaterHazeDrawn), at(crv::EngineEvent::kWaterReflectionDrawn));
  EXPECT_LT(at(crv::EngineEvent::kWaterReflectionDrawn), at(crv::EngineEvent::kScenePassesDone));
}

}  // namespace
