// The render point of the model particles: its capacity and overflow reports, the engine event it
// raises, where in the batch drawing it draws, and that a frame which does not draw it forgets
// what was registered.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/crvEventHandler.h"
#include "engine/Particles/PS_RenderPoint.h"
#include "engine/Particles/tPS_3D_ModelController.h"
#include "engine/Particles/tPS_Shaders.h"
#include "engine/Particles/tPS_main.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Particles/ParticleFixture.h"

namespace {

using namespace test;

// A model particle that counts its draws.
class CountingModel : public crv::tPS_3D_ModelController {
 public:
  // Uses neither argument, which lets the tests draw with a null camera and a null renderer.
  void DrawModel(crv::Camera1*, crv::Renderer*) override { ++draws; }
  int draws = 0;
};

// Counts events of kind 23 and ignores the others. The tests never register it: constructing one
// is enough to receive events, and its scope limits what it counts.
class EventCounter : public crvEventHandler {
 public:
  void handleEvent(int32_t kind, int32_t, void*) override { count += kind == 23 ? 1 : 0; }
  int count = 0;
};

class RenderPoint : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    MakeRoot();
    point = new crv::PS_renderpoint();
    // The slot takes the address of the fixture's pointer, so the particle system reaches the
    // point through it while the fixture keeps ownership.
    crv::PS_SetRenderPointSlot(&point);
    crv::PS_SetRenderPointOverflowCounter(crv::PS_renderpoint::kOverflowStart);
  }
  void TearDown() override {
    // The slot is cleared before the point is deleted, so the particle system is never left with a
    // way to a dead point. Index and counter are process-wide and go back to their start values
    // for the next test.
    crv::PS_SetRenderPointSlot(nullptr);
    crv::PS_SetRenderPointIndex(-1);
    crv::PS_SetRenderPointOverflowCounter(crv::PS_renderpoint::kOverflowStart);
    delete point;
    ParticleTest::TearDown();
  }
  size_t OverflowReports() const {
    size_t n = 0;
    // Adds 1 for each matching line. The total runs from the start of the test, so later checks
    // expect it to grow.
    for (const std::u16string& line : records.Lines()) n += line.find(u"excessive number of 3D particles") != line.npos;
    return n;
  }
  void Frame() { root->Render(device.get(), nullptr, nullptr, 0); }

  crv::PS_renderpoint* point = nullptr;
  LogCapture records;
};

TEST_F(RenderPoint, ThePointHolds4096ModelsAFrameAndReportsTheFirstOverflowThenEvery126th) {
  CountingModel model;
  for (uint32_t i = 0; i < crv::PS_renderpoint::kCapacity; ++i) point->Add(&model);
  EXPECT_EQ(OverflowReports(), 0u);
  // This is overflow number 1, which is reported. The next 125 bring the count to 126 in silence,
  // and number 127 gives the second report.
  point->Add(&model);
  EXPECT_EQ(point->Count(), crv::PS_renderpoint::kCapacity) << "the 4097th is dropped";
  EXPECT_EQ(OverflowReports(), 1u) << "the first overflow of the run is reported at once";
  for (int i = 0; i < 125; ++i) point->Add(&model);
  EXPECT_EQ(OverflowReports(), 1u);
  point->Add(&model);
  EXPECT_EQ(OverflowReports(), 2u) << "126 overflows after the first";

  point->Draw();
  // One model added 4096 times is drawn 4096 times: the point does not merge duplicates.
  EXPECT_EQ(model.draws, static_cast<int>(crv::PS_renderpoint::kCapacity));
  EXPECT_EQ(point->Count(), 0u);
}

TEST_F(RenderPoint, EveryDrawRaisesEvent23OnceAndResetEmpties) {
  EventCounter events;
  CountingModel model;
  point->Draw();
  EXPECT_EQ(events.count, 1) << "even with nothing to draw";
  point->Add(&model);
  point->Draw();
  EXPECT_EQ(events.count, 2);
  EXPECT_EQ(model.draws, 1);
  point->Add(&model);
  point->Reset(0);
  // The model registered before Reset must not be drawn, so its count stays at 1.
  point->Draw();
  EXPECT_EQ(model.draws, 1);
}

TEST_F(RenderPoint, TheIndexChoosesTheBatchBeforeWhichTheModelsAreDrawn) {
  crv::PS_RegisterShader(u"Data/Shaders/a.fx", u"a.dds");
  crv::PS_RegisterShader(u"Data/Shaders/b.fx", u"b.dds");
  ASSERT_EQ(root->Shaders().Count(), 2u);
  struct Case {
    int32_t index;
    int draws;
  };
  // With two batches only 0 and 1 name a batch to draw before. -1, 2 (equal to the count) and 7
  // draw nothing and raise no event.
  for (const Case c : {Case{-1, 0}, Case{0, 1}, Case{1, 1}, Case{2, 0}, Case{7, 0}}) {
    EventCounter events;
    CountingModel model;
    crv::PS_SetRenderPointIndex(c.index);
    point->Add(&model);
    Frame();
    EXPECT_EQ(model.draws, c.draws) << c.index;
    EXPECT_EQ(events.count, c.draws) << c.index;
    EXPECT_EQ(point->Count(), 0u) << c.index << ": a frame that did not draw keeps no entries";
  }
}

TEST_F(RenderPoint, AtIndexZeroTheModelsComeBeforeTheFirstBatch) {
  crv::PS_RegisterShader(u"Data/Shaders/a.fx", u"a.dds");
  crv::PS_SetRenderPointIndex(0);
  // The models are drawn while no batch has drawn yet in this frame.
  using Kind = platform::d3d9::RecordingExecutor::Record::Kind;
  // Notes how many device draws were recorded at the moment the model is drawn, which gives its
  // place in the frame.
  class OrderModel : public crv::tPS_3D_ModelController {
   public:
    explicit OrderModel(const platform::d3d9::RecordingExecutor& device) : m_device(device) {}
    void DrawModel(crv::Camera1*, crv::Renderer*) override { drawsBefore = static_cast<int>(m_device.CountOf(Kind::Draw)); }
    // -1 tells a model that was never drawn from one drawn before any device draw, which would
    // give 0.
    int drawsBefore = -1;

   private:
    const platform::d3d9::RecordingExecutor& m_device;
  };
  OrderModel model(*recorder);
  const size_t before = Draws();
  point->Add(&model);
  Frame();
  EXPECT_EQ(model.drawsBefore, static_cast<int>(before));
}

TEST_F(RenderPoint, WithoutAPointTheBatchesDrawAlone) {
  crv::PS_SetRenderPointSlot(nullptr);
  crv::PS_RegisterShader(u"Data/Shaders/a.fx", u"a.dds");
  // Index 0 would raise the event if there were a point, so the count of 0 below is due to the
  // empty slot alone.
  crv::PS_SetRenderPointIndex(0);
  EventCounter events;
  Frame();
  EXPECT_EQ(events.count, 0);
}

}  // namespace
