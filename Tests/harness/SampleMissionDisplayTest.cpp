// The sample mission with its display (the dispatcher and the engine back end on the headless
// engine): the crossroads control point shows its ring and flag from the start, and when the allies
// take it the ring fills with their colour and their flag climbs the staff to the top. Both sides
// are computer players, so no HUD gives the display its colour profile: the test hands the
// dispatcher the allies' one, as their HUD would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/Controllers/CrvController.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/ControlPointEntity.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Scene/ControlPointItem.h"
#include "engine/Scene/ItemController.h"
#include "engine/StandIn/StandInClassRegistrations.h"
#include "harness/HeadlessBattle.h"
#include "logic/Combat/CombatState.h"
#include "logic/Game/CombatProfile.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/harness/SampleBattleOptions.h"

namespace {

// The capture of the crossroads comes at about 30 s of game time.
constexpr int32_t kEndMs = 40000;

// The crossroads point as the display shows it in one turn.
struct PointSample {
  int32_t time = 0;
  float ring = -1.0f;        // the ring's progress constant, 4 x the capture's progress
  uint32_t capturer = 0;     // the ring's first colour
  float flagHeight = -1.0f;  // the flag above the ground
  bool flagShown = false;
  std::string flagTexture;
};

uint32_t Argb(const crv::ShaderParametersSet::Constant& c) {
  const auto byte = [](float v) { return static_cast<uint32_t>(v * 255.0f + 0.5f); };
  return byte(c.w) << 24 | byte(c.x) << 16 | byte(c.y) << 8 | byte(c.z);
}

// The one control point's engine item, or null.
const crv::ControlPointItem* ShownPoint(const dsp::ControlPointEntity** entityOut) {
  const dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  if (dispatcher == nullptr) return nullptr;
  const crv::ControlPointItem* item = nullptr;
  dispatcher->ForEachControlPointEntity([&](const dsp::ControlPointEntity& entity) {
    auto* controller = dynamic_cast<dsp::CrvControlPointController*>(entity.itemCtrl);
    if (controller == nullptr || controller->GetItemController() == nullptr) return;
    item = dynamic_cast<const crv::ControlPointItem*>(controller->GetItemController()->getItem());
    *entityOut = &entity;
  });
  return item;
}

class SampleMissionDisplay : public test::TempHomeTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(crv::RegisterStandInClasses()); }
};

TEST_F(SampleMissionDisplay, TheCrossroadsRingShowsAndFillsAndTheAlliesFlagClimbsWhenTheyTakeIt) {
  test::WorkingFolder inHome(Home());
  test::LogCapture log;
  std::unique_ptr<logic::CombatProfile> profile;
  std::vector<PointSample> samples;
  logic::HeadlessBattleOptions options = test::SampleBattleOptions(u"sample_mission", kEndMs, 4000);
  options.display = true;
  options.inTurn = [&](int32_t gameTime) {
    dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
    const logic::CombatState* state = logic::GetCurrentCombatState();
    if (dispatcher == nullptr || state == nullptr) return;
    if (profile == nullptr) profile = std::make_unique<logic::CombatProfile>(0, state->m_scenarioNodeId);
    dispatcher->SetCombatProfile(profile.get());
    const dsp::ControlPointEntity* entity = nullptr;
    const crv::ControlPointItem* item = ShownPoint(&entity);
    if (item == nullptr) return;
    PointSample sample;
    sample.time = gameTime;
    if (const crv::GeometryBody* body = item->ringBody(); body != nullptr && body->parameters &&
                                                         body->parameters->constants().size() == 3) {
      sample.ring = body->parameters->constants()[2].x;
      sample.capturer = Argb(body->parameters->constants()[0]);
    }
    sample.flagHeight = item->flagHeight();
    sample.flagShown = !item->flagHidden();
    sample.flagTexture = entity->flagTexture.ToUtf8();
    samples.push_back(sample);
  };
  options.atEnd = [] { dsp::CmdDispatcher::Instance()->SetCombatProfile(nullptr); };
  const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
  ASSERT_TRUE(result.ran);
  ASSERT_FALSE(samples.empty()) << "the crossroads point has no ring";
  const PointSample& first = samples.front();
  EXPECT_LT(first.time, 5000) << "the ring shows from the start";
  EXPECT_FLOAT_EQ(first.ring, 0.0f) << "a neutral point's ring is its holder's colour only";
  EXPECT_TRUE(first.flagShown);
  EXPECT_FLOAT_EQ(first.flagHeight, crv::FLAG_BOTTOM_HEIGHT) << "no holder: the neutral flag at the bottom";
  EXPECT_NE(first.flagTexture.find("mle016_Flag_neutral"), std::string::npos) << first.flagTexture;

  // While the allies take it, the ring fills with their colour and their flag climbs, never back.
  const auto allies = static_cast<uint32_t>(profile->GetControlPointColor(0));
  size_t between = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    const PointSample& s = samples[i];
    EXPECT_GE(s.ring, samples[i - 1].ring) << "at " << s.time;
    EXPECT_GE(s.flagHeight, samples[i - 1].flagHeight) << "at " << s.time;
    if (s.ring > 0.0f && s.ring < 4.0f) {
      ++between;
      EXPECT_EQ(s.capturer, allies) << std::hex << s.capturer << " at " << std::dec << s.time;
      EXPECT_GT(s.flagHeight, crv::FLAG_BOTTOM_HEIGHT - 1e-3f);
      EXPECT_LT(s.flagHeight, crv::FLAG_TOP_HEIGHT);
      EXPECT_NE(s.flagTexture.find("mle016_Flag_allies"), std::string::npos) << s.flagTexture;
    }
  }
  EXPECT_GE(between, 3u) << "the ring fills over several turns";
  const PointSample& last = samples.back();
  EXPECT_FLOAT_EQ(last.ring, 4.0f) << "the ring full";
  EXPECT_EQ(last.capturer, allies) << std::hex << last.capturer;
  EXPECT_TRUE(last.flagShown);
  EXPECT_FLOAT_EQ(last.flagHeight, crv::FLAG_TOP_HEIGHT) << "the allies' flag at the top";
  EXPECT_NE(last.flagTexture.find("mle016_Flag_allies"), std::string::npos) << last.flagTexture;
}

}  // namespace
