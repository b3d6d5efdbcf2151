// The sample mission with its display (the dispatcher and the engine back end on the headless
// engine): the crossroads control point shows its ring and flag from the start, and when the allies
// take it the ring fills with their colour and their flag climbs the staff to the top. Both sides
// are computer players, so no HUD gives the display its colour profile: the test hands the
// dispatcher the allies' one, as their HUD would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Controllers/CrvController.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Entities/ControlPointEntity.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Scene/ControlPointItem.h"
#include "engine/Scene/ItemController.h"
#include "engine/StandIn/StandInClassRegistrations.h"
#include "harness/HeadlessBattle.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Fortification/LFortification.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Game/CombatProfile.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/harness/SampleBattleOptions.h"
#include "zorez/Text/CodePage.h"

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

// The game time in ms of the first report line holding the part ("Battle: [12.3 s] ..."), -1 for
// none; each line's text after the stamp lands in `text`.
int32_t ReportedAt(const std::vector<std::u16string>& lines, const std::u16string& part, std::string* text = nullptr) {
  for (const std::u16string& line : lines) {
    if (line.rfind(u"Battle: [", 0) != 0 || line.find(part) == std::u16string::npos) continue;
    const std::string narrow = kv::WideToNarrow(line);
    if (text != nullptr) *text = narrow.substr(narrow.find("] ") + 2);
    return static_cast<int32_t>(std::lround(std::stod(narrow.substr(9)) * 1000.0));
  }
  return -1;
}

// The mission's second rifle company starts in the trucks, rides to a point west of the house, gets
// off, takes the house and fires on the axis machine guns from its windows; then a truck tows a gun
// up. The battle's account names each moment with its game time, the house's before the crossroads
// fall.
TEST_F(SampleMissionDisplay, TheReportNamesTheTrucksRideTheUnloadingAndTheHouseTheRiflemenFireFrom) {
  test::WorkingFolder inHome(Home());
  test::LogCapture log;
  logic::HeadlessBattleOptions options = test::SampleBattleOptions(u"sample_mission", 52000, 4000);
  options.display = true;
  int32_t firepointCompany = -1, lastWindowShot = 0;
  std::vector<int32_t> axisLosses;  // game times at which an axis unit was found dead
  size_t axisLiving = 3;
  options.inTurn = [&](int32_t gameTime) {
    const logic::CombatState* state = logic::GetCurrentCombatState();
    if (state == nullptr || state->m_poFortificationManager == nullptr) return;
    for (const auto& [entity, house] : state->m_poFortificationManager->m_DecorationFortHouse) {
      if (house == nullptr || house->m_nFirepointCompanyID < 0) continue;
      firepointCompany = house->m_nFirepointCompanyID;
      const logic::Company* windows = state->GetCompany(firepointCompany);
      if (windows == nullptr) continue;
      for (int32_t id : windows->m_units)
        if (const logic::Unit* unit = state->GetUnit(id); unit != nullptr && !unit->m_WeaponsData.empty())
          lastWindowShot = std::max(lastWindowShot, unit->m_WeaponsData.front().lastShotTime);
    }
    size_t living = 0;
    for (const auto& [id, company] : state->m_companies)
      if (company != nullptr && company->m_combatantID == 1) living += company->m_units.size();
    if (living < axisLiving) axisLosses.push_back(gameTime);
    axisLiving = living;
  };
  const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
  ASSERT_TRUE(result.ran);
  const std::vector<std::u16string> lines = log.Lines();
  std::string boards, unloads, occupies;
  const int32_t boarded = ReportedAt(lines, u" boards vehicle ", &boards);
  const int32_t unloaded = ReportedAt(lines, u" unloads from vehicle ", &unloads);
  const int32_t occupied = ReportedAt(lines, u" occupies house ", &occupies);
  const int32_t won = ReportedAt(lines, u"side 0 won");
  // Created aboard at the start; off at the point after a 22-m drive; in the house once the riflemen
  // have walked to its door under the machine guns' fire.
  EXPECT_EQ(boards, "company 1001 of side 0 boards vehicle 12");
  EXPECT_EQ(unloads, "company 1001 of side 0 unloads from vehicle 12");
  EXPECT_EQ(occupies, "company 1001 of side 0 occupies house 0");
  EXPECT_EQ(boarded, 0);
  EXPECT_GT(unloaded, 2000) << "the trucks drive before the riflemen get off";
  EXPECT_LT(unloaded, 10000);
  EXPECT_GT(occupied, unloaded);
  EXPECT_LT(occupied, 28000) << "before the crossroads fall";
  EXPECT_GT(won, occupied);
  // Once the house is held, a truck tows the anti-tank gun up behind the riflemen and unhooks it.
  std::string towed, unhooked;
  const int32_t towedAt = ReportedAt(lines, u" is towed by vehicle ", &towed);
  const int32_t unhookedAt = ReportedAt(lines, u" is unhooked from vehicle ", &unhooked);
  EXPECT_EQ(towed, "company 1005 of side 0 is towed by vehicle 20");
  EXPECT_EQ(unhooked, "company 1005 of side 0 is unhooked from vehicle 20");
  EXPECT_GE(towedAt, occupied);
  EXPECT_GT(unhookedAt, towedAt + 1000) << "the truck drives the gun before it unhooks it";
  EXPECT_LT(unhookedAt, won);
  // The house's windows are manned and fire, and an axis gunner falls while the house is held.
  ASSERT_GE(firepointCompany, 0) << "no company mans the house's windows";
  EXPECT_GT(lastWindowShot, occupied) << "the windows never fired";
  EXPECT_TRUE(std::any_of(axisLosses.begin(), axisLosses.end(), [&](int32_t at) { return at > occupied; }));
}

// The computer plays both sides of the mission through its group actions, and the battle's account
// says when a group took one: the allies' march and the trucks' ride from the start, the axis
// machine guns turning on the riflemen who fire at them (their damage hook) once those are off the
// trucks.
TEST_F(SampleMissionDisplay, TheReportNamesTheActionsTheComputerGroupsOfBothSidesTake) {
  test::WorkingFolder inHome(Home());
  test::LogCapture log;
  logic::HeadlessBattleOptions options = test::SampleBattleOptions(u"sample_mission", 52000, 4000);
  options.display = true;
  ASSERT_TRUE(RunHeadlessBattle(options).ran);
  const std::vector<std::u16string> lines = log.Lines();
  std::string march, ride, axis;
  const int32_t marched = ReportedAt(lines, u"(company 1000) takes an action: move", &march);
  const int32_t rode = ReportedAt(lines, u"(company 1001) takes an action: unload", &ride);
  const int32_t answered = ReportedAt(lines, u"computer group of side 1 ", &axis);
  EXPECT_EQ(march, "computer group of side 0 (company 1000) takes an action: move to (32, 32)");
  EXPECT_EQ(ride, "computer group of side 0 (company 1001) takes an action: unload to (38, 52)");
  EXPECT_EQ(axis, "computer group of side 1 (company 1003) takes an action: attack company 1001");
  EXPECT_GE(marched, 0);
  EXPECT_LT(marched, 2000) << "the first steps send both";
  EXPECT_EQ(rode, marched);
  EXPECT_GT(answered, ReportedAt(lines, u" unloads from vehicle ")) << "the riflemen fire once they are off";
  EXPECT_LT(answered, ReportedAt(lines, u"company 1003 of side 1 destroyed"));
  // An action the group already took is not said again, though its guard runs every step.
  size_t axisLines = 0;
  for (const std::u16string& line : lines)
    if (line.find(u"computer group of side 1 ") != std::u16string::npos) ++axisLines;
  EXPECT_GE(axisLines, 1u);
  EXPECT_LE(axisLines, 4u);
}

// The skirmish the sample's skirmish page offers: the side the computer leads guards the field
// between the points, so its companies take actions against the other side's from the start (a
// guard's action is an attack on the nearest enemy in its zone); the player's side, which runs the
// same script, takes none.
TEST_F(SampleMissionDisplay, InTheSkirmishTheComputersSideTakesActionsAgainstThePlayers) {
  test::WorkingFolder inHome(Home());
  test::LogCapture log;
  logic::HeadlessBattleOptions options = test::SampleBattleOptions(u"sample_skirmish", 8000, 1000);
  options.params.modes.erase(1);
  options.display = true;
  ASSERT_TRUE(RunHeadlessBattle(options).ran);
  const std::vector<std::u16string> lines = log.Lines();
  std::string first;
  const int32_t at = ReportedAt(lines, u"computer group of side 0 ", &first);
  EXPECT_GE(at, 0) << "no computer group took an action";
  EXPECT_LT(at, 8000);
  EXPECT_NE(first.find(") takes an action: guard zone 0"), std::string::npos) << first;
  EXPECT_EQ(ReportedAt(lines, u"computer group of side 1 "), -1) << "the player's side is no computer's";
}

}  // namespace

namespace {

// At difficulty 2 the axis field gun by its point fires on the allied riflemen as they come (its
// shell hurts infantry with a direct hit as well as with its splash): the display shows the firing
// stance on the gun while its two gunners stand on it, and the logic's shots go at riflemen.
TEST_F(SampleMissionDisplay, AtDifficulty2TheAxisFieldGunFiresOnTheRiflemenWithItsCrew) {
  test::WorkingFolder inHome(Home());
  logic::HeadlessBattleOptions options = test::SampleBattleOptions(u"sample_mission", 20000, 4000);
  options.params.difficulty = 2;
  options.display = true;
  constexpr int32_t kGunnersGroup = 4;  // the gun's root carries them
  int32_t gunID = -1, firedAt = -1, shots = 0, lastShot = 0;
  size_t gunnersAtFire = 0;
  bool atRiflemen = true;
  options.inTurn = [&](int32_t gameTime) {
    const logic::CombatState* state = logic::GetCurrentCombatState();
    if (state == nullptr) return;
    for (const auto& [id, company] : state->m_companies) {
      if (company == nullptr || company->m_combatantID != 1) continue;
      for (int32_t uid : company->m_units) {
        const logic::Unit* unit = state->GetUnit(uid);
        if (unit == nullptr || unit->m_WeaponsData.empty() || unit->getPrototype()->name != kv::kvString(u"Gun")) continue;
        gunID = uid;
        const auto& weapon = unit->m_WeaponsData.front();
        if (weapon.lastShotTime == lastShot) continue;
        lastShot = weapon.lastShotTime;
        ++shots;
        const logic::Unit* target = state->GetUnit(weapon.targetID);
        atRiflemen = atRiflemen && target != nullptr && target->getPrototype()->name == kv::kvString(u"Rifleman");
      }
    }
    dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
    if (dispatcher == nullptr || gunID < 0 || firedAt >= 0) return;
    dsp::UnitEntity* gun = dispatcher->GetUnitEntity(gunID);
    if (gun == nullptr || !gun->m_FireState.isFiring) return;
    firedAt = gameTime;
    if (auto* group = dynamic_cast<dsp::MultiUnitController*>(gun->GetItemController()))
      while (group->GetAttachedUnit(kGunnersGroup, static_cast<int32_t>(gunnersAtFire), nullptr) != nullptr)
        ++gunnersAtFire;
  };
  ASSERT_TRUE(RunHeadlessBattle(options).ran);
  ASSERT_GE(gunID, 0) << "no axis gun";
  EXPECT_GE(shots, 2) << "its reload is 8 s";
  EXPECT_TRUE(atRiflemen);
  EXPECT_GT(firedAt, 0) << "the display never showed it firing";
  EXPECT_LT(firedAt, 5000);
  EXPECT_EQ(gunnersAtFire, 2u) << "it fires with its crew";
}

}  // namespace
