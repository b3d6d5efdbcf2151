#pragma once
// The sample's field for pictures of units: the engine started on an offscreen OpenGL context
// (skipped without one, except when CI=true), the sample field loaded, game time in fixed steps
// of a tenth of a second, a fixed camera, the engine graphics back end and a dispatcher of the
// test's own; units placed at logic points and the commands run to their end.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Display/CrvInterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Core/EngineMessages.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMatrix.h"
#include "tests/engine/dx9/ProgramFrameFixture.h"

namespace test {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

class UnitsPictureTest : public ProgramFrameTest {
 protected:
  UnitsPictureTest() : ProgramFrameTest(platform::d3d9::DrawBackEnd::OpenGl) {}

  void SetUp() override {
    // Messages an earlier engine of the process left posted (a console test's landscape text
    // lines) would reach this engine's handlers and show in the picture: sent off before it starts.
    crv::flushPostedMessages();
    ProgramFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    dsp::CmdQueue::getInstance()->Clear();
    ASSERT_TRUE(corvidEngInsertItemFromFile(u"data/scenes/sample_field.lua"));
    corvidEngInvokeEvent(18, 0, nullptr);
    corvidEngInvokeEvent(12, 0, nullptr);
    // Game time in fixed steps, so that the commands and the clips run the same on every machine.
    corvidEngSetTimeMode(10, 1.0f);
    LookAt({6.0f, 9.0f, -7.0f}, {7.0f, 0.0f, 5.0f});
  }
  void TearDown() override {
    dispatcher.DestroyEntities();
    dsp::CmdQueue::getInstance()->Clear();
    corvidEngSetTimeMode(0, 1.0f);
    ProgramFrameTest::TearDown();
  }

  // A unit of the model at the logic point, facing the logic heading, under the id.
  dsp::BaseController* Place(int32_t id, const char16_t* model, float x, float y, float heading,
                             int32_t prototype = -1) {
    dsp::ItemCreateInfo info;
    info.m_szModel = model;
    dsp::BaseController* item = graphics.CreateItem(&info);
    EXPECT_NE(item, nullptr) << kv::kvString(model).ToUtf8();
    if (item == nullptr) return nullptr;
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = 1;
    entity->m_logicalID = id;
    entity->m_prototypeID = prototype;
    dsp::UnitEntity* stored = dispatcher.AddUnitEntity(std::move(entity), id);
    delete stored->SetItemController(item);
    item->SetPosition2D(y, x, kHalfPi - heading, 0);
    return item;
  }
  // Frames of game time until no command runs (at most `limit`).
  void RunCommands(int limit = 200) {
    for (int frame = 0; frame < limit; ++frame) {
      crv::getEngineTimer()->update();
      dispatcher.ProcessCommands();
      if (dispatcher.HasNoPendingCommands() && dsp::CmdQueue::getInstance()->GetCount() == 0) return;
    }
    ADD_FAILURE() << "the commands did not finish";
  }
  uint32_t At(const std::vector<uint32_t>& frame, const crvVec3& screen) const {
    const auto x = static_cast<uint32_t>(screen.x);
    const auto y = static_cast<uint32_t>(screen.y);
    EXPECT_LT(x, kWidth);
    EXPECT_LT(y, kHeight);
    if (x >= kWidth || y >= kHeight || frame.size() != static_cast<size_t>(kWidth) * kHeight) return 0;
    return frame[static_cast<size_t>(y) * kWidth + x];
  }
  dsp::CrvInterfaceGraphic graphics;
  dsp::CmdDispatcher dispatcher;
};

}  // namespace test
