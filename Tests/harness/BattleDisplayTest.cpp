// The sample battle with its display (the dispatcher and the engine back end on the headless
// engine): saved with the display's part and loaded, the display state comes back as it was
// saved and the battle runs on with the checksum rounds of the battle never saved; saved in the
// middle of an air strike or of a destruction, the loaded battle goes on to show exactly what the
// battle never saved shows; a save written without a display and one written with it are each
// refused where the other kind of run loads it, and so is one written without the particle system
// where one runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "dsp/Commands/AircraftCommands.h"
#include "dsp/Commands/CannonCommands.h"
#include "dsp/Commands/DestructionCommands.h"
#include "dsp/Display/CrvInterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Particles/ParticleSystem.h"
#include "engine/StandIn/StandInClassRegistrations.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "harness/HeadlessBattle.h"
#include "logic/Combat/CombatState.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/SavedGame.h"
#include "logic/Units/Prototypes.h"

#include "logic/Units/UnitPrototype.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/harness/SampleBattleOptions.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

constexpr int32_t kSaveMs = 20000;
constexpr int32_t kRunOnMs = 10000;
// By then both guns have gone back to their pose and been destroyed.
constexpr int32_t kGunsMs = 12000;

// One unit entity as the display shows it.
struct ShownUnit {
  std::vector<uint8_t> block0;             // the scratch block 0 ({a, b, heading} once placed)
  std::vector<float> transform;            // the item's transform, 12 floats; empty without an item
  std::map<int32_t, std::string> holders;  // channel -> the holder's class
  bool operator==(const ShownUnit&) const = default;
};

// What the test compares of the display before the save and after the load.
struct DisplayPicture {
  std::map<int32_t, ShownUnit> units;
  std::vector<std::string> pending;  // the classes of the dispatcher's running commands, in order
  // The saved forms of the map-entity records and of the control points, by id.
  std::map<int32_t, std::vector<uint8_t>> mapEntities;
  std::map<int32_t, std::vector<uint8_t>> controlPoints;
  std::vector<uint8_t> forest;       // the forest's saved form, written again
  std::vector<uint8_t> particles;    // the particle system's block, written again
  bool operator==(const DisplayPicture&) const = default;
};

template <class F>
struct Pass {
  F body;
  void Serialize(kv::Archive& ar) { body(ar); }
};

template <class F>
std::vector<uint8_t> Written(F body) {
  kv::kvMemStream stream;
  ArchiveHolder holder;
  Pass<F> root{body};
  EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, root));
  uint32_t size = 0;
  EXPECT_TRUE(stream.GetSize(size));
  std::vector<uint8_t> bytes(size);
  stream.Seek(0, kv::kvSeekBegin);
  uint32_t done = 0;
  if (!bytes.empty()) stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), &done);
  bytes.resize(done);
  return bytes;
}

DisplayPicture Picture() {
  DisplayPicture picture;
  dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  EXPECT_NE(dispatcher, nullptr);
  if (dispatcher == nullptr) return picture;
  dispatcher->ForEachUnitEntity([&](dsp::UnitEntity& unit) {
    ShownUnit& shown = picture.units[unit.m_logicalID];
    if (const uint8_t* block = unit.GetSimpleData(0)) shown.block0.assign(block, block + unit.GetSimpleDataSize(0));
    const crvMat34* m = unit.GetItemController() != nullptr ? unit.GetItemController()->GetItemTransform() : nullptr;
    if (m != nullptr) {
      for (const crvVec3* v : {&m->x, &m->y, &m->z, &m->translation}) shown.transform.insert(shown.transform.end(), {v->x, v->y, v->z});
    }
    for (const auto& [channel, holder] : unit.GetChannels())
      if (holder) shown.holders[channel] = typeid(*holder).name();
  });
  for (const dsp::CmdBase* command = dispatcher->GetFirstPending(); command != nullptr; command = command->m_pNext)
    picture.pending.push_back(typeid(*command).name());
  dispatcher->ForEachMapEntity([&](int32_t id, dsp::MapEntityData& record) {
    picture.mapEntities[id] = Written([&](kv::Archive& ar) { record.Serialize(ar); });
  });
  dispatcher->ForEachControlPointEntity([&](dsp::ControlPointEntity& point) {
    picture.controlPoints[point.id] = Written([&](kv::Archive& ar) { point.Serialize(ar); });
  });
  auto* graphics = dynamic_cast<dsp::CrvInterfaceGraphic*>(dsp::InterfaceGraphic::Instance());
  EXPECT_NE(graphics, nullptr);
  if (graphics != nullptr && graphics->GetForest() != nullptr)
    picture.forest = Written([&](kv::Archive& ar) { graphics->GetForest()->Serialize(ar); });
  picture.particles = Written([](kv::Archive& ar) { crv::PS_SerializeState(ar); });
  return picture;
}

class BattleDisplay : public test::TempHomeTest {
 protected:
  // The headless engine's classes, as the program registers its back end's.
  static void SetUpTestSuite() { ASSERT_TRUE(crv::RegisterStandInClasses()); }
  // The error records of the log that the battle without a display does not write.
  static std::vector<std::u16string> DisplayErrors(const std::vector<std::u16string>& lines,
                                                   const std::vector<std::u16string>& headless) {
    // What the sample's trees write on this display: the harness's engine has no device to make
    // the forest's effect.
    const std::u16string_view expected[] = {u"No Direct3D device to make Data/Shaders/SpeedTree/SpeedTree.fx"};
    std::vector<std::u16string> errors;
    for (const std::u16string& line : lines) {
      if (line.find(u"ERROR") == std::u16string::npos || std::find(headless.begin(), headless.end(), line) != headless.end())
        continue;
      const auto known = [&](std::u16string_view part) { return line.find(part) != std::u16string::npos; };
      if (!std::any_of(std::begin(expected), std::end(expected), known)) errors.push_back(line);
    }
    return errors;
  }
  static logic::HeadlessBattleOptions Options(int32_t endTimeMs, bool display) {
    logic::HeadlessBattleOptions options = test::SampleBattleOptions(u"sample_field", endTimeMs, 2000);
    options.display = display;
    return options;
  }
  static bool Save(const char16_t* name) {
    logic::GAME_INFO info;
    return logic::GetCurrentGame()->FillSaveInfo(info) && logic::SaveGameArchive(name, info);
  }
  static size_t Partners(const std::vector<logic::ChecksumRound>& rounds, const std::vector<logic::ChecksumRound>& reference,
                         int32_t after) {
    size_t partners = 0;
    for (const logic::ChecksumRound& round : rounds) {
      if (round.time <= after) continue;
      const auto same = std::find_if(reference.begin(), reference.end(), [&](const auto& r) { return r.time == round.time; });
      if (same == reference.end()) continue;
      ++partners;
      EXPECT_EQ(round.checksum, same->checksum) << "round at game time " << round.time;
    }
    return partners;
  }
};

TEST_F(BattleDisplay, TheSampleBattleShowsItsUnitsAndSavesAndLoadsWithItsDisplay) {
  test::WorkingFolder inHome(Home());
  std::vector<std::u16string> headless;
  logic::HeadlessBattleResult reference;
  {
    test::LogCapture log;
    reference = RunHeadlessBattle(Options(kSaveMs + kRunOnMs, false));
    ASSERT_TRUE(reference.ran);
    headless = log.Lines();
  }

  test::LogCapture log;
  DisplayPicture before;
  logic::HeadlessBattleOptions saving = Options(kSaveMs, true);
  saving.atEnd = [&] {
    before = Picture();
    ASSERT_TRUE(Save(u"save/shown.simple"));
  };
  const logic::HeadlessBattleResult saved = RunHeadlessBattle(saving);
  ASSERT_TRUE(saved.ran);
  // By 20 s the battle has killed some of its 24 units, and a dead unit's entity goes with its
  // death (a body or wreck lives on as its own record).
  EXPECT_GE(before.units.size(), 10u) << "the units still alive have their entities";
  EXPECT_FALSE(before.pending.empty());
  EXPECT_GT(before.particles.size(), 8u);
  size_t placed = 0;
  for (const auto& [id, unit] : before.units) placed += unit.transform.empty() ? 0 : 1;
  EXPECT_EQ(placed, before.units.size()) << "and its item";
  EXPECT_EQ(Partners(saved.rounds, reference.rounds, 0), saved.rounds.size()) << "the display changes nothing of the battle";

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "loaded" : "loaded again, after a scene clean-up and another battle");
    if (pass == 1) {
      ASSERT_TRUE(RunHeadlessBattle(Options(3000, true)).ran);
    }
    DisplayPicture after;
    logic::HeadlessBattleOptions loading = Options(kSaveMs + kRunOnMs, true);
    loading.load = u"save/shown.simple";
    loading.loaded = [&] { after = Picture(); };
    const logic::HeadlessBattleResult loaded = RunHeadlessBattle(loading);
    ASSERT_TRUE(loaded.ran);
    EXPECT_EQ(after.units, before.units);
    // A loaded list runs in its saved order.
    EXPECT_EQ(after.pending, before.pending) << "the running commands";
    EXPECT_TRUE(after.forest == before.forest) << "the forest";
    EXPECT_TRUE(after.mapEntities == before.mapEntities) << "the map-entity records";
    EXPECT_TRUE(after.controlPoints == before.controlPoints) << "the control points";
    EXPECT_TRUE(after.particles == before.particles) << "the particle block";
    EXPECT_GE(Partners(loaded.rounds, reference.rounds, kSaveMs), 8u);
  }
  for (const std::u16string& line : DisplayErrors(log.Lines(), headless)) ADD_FAILURE() << kv::kvString(line).ToUtf8();
}

// The commands that run across the save keep their clock: the loaded battle shows, 3 s on, what
// the battle never saved shows then, to the last float of every unit's item. A shaking wreck
// jumps by the display's random draws, which no save keeps (each client draws its own): it
// still shakes, under the same command, but where it is is its own.
TEST_F(BattleDisplay, ASaveInTheMiddleOfAnAirStrikeOrADestructionGoesOnExactly) {
  test::WorkingFolder inHome(Home());
  struct Case {
    const char* name;
    int32_t saveMs;
    bool (*runs)(const dsp::CmdBase&);  // a command the save must catch running
  };
  const auto shakes = [](const dsp::CmdBase& c) { return dynamic_cast<const dsp::cmd::DestroyWithVibration*>(&c) != nullptr; };
  const Case cases[] = {
      {"the air strike's aircraft in flight, infantry dying", 7000,
       [](const dsp::CmdBase& c) {
         return dynamic_cast<const dsp::CmdAircraft2*>(&c) != nullptr ||
                dynamic_cast<const dsp::cmd::pvt_InfantryDeathHelper*>(&c) != nullptr;
       }},
      {"a wreck shaking", 30000, shakes},
  };
  const std::string shaking = typeid(dsp::cmd::DestroyWithVibration).name();
  constexpr int32_t kOnMs = 3000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayPicture never;
    logic::HeadlessBattleOptions reference = Options(c.saveMs + kOnMs, true);
    reference.atEnd = [&] { never = Picture(); };
    ASSERT_TRUE(RunHeadlessBattle(reference).ran);

    bool caught = false;
    logic::HeadlessBattleOptions saving = Options(c.saveMs, true);
    saving.atEnd = [&] {
      for (const dsp::CmdBase* command = dsp::CmdDispatcher::Instance()->GetFirstPending(); command != nullptr;
           command = command->m_pNext)
        caught = caught || c.runs(*command);
      ASSERT_TRUE(Save(u"save/midway.simple"));
    };
    ASSERT_TRUE(RunHeadlessBattle(saving).ran);
    EXPECT_TRUE(caught) << "the save is taken while the command runs";

    DisplayPicture after;
    logic::HeadlessBattleOptions loading = Options(c.saveMs + kOnMs, true);
    loading.load = u"save/midway.simple";
    loading.atEnd = [&] { after = Picture(); };
    ASSERT_TRUE(RunHeadlessBattle(loading).ran);
    ASSERT_EQ(after.units.size(), never.units.size());
    for (const auto& [id, unit] : never.units) {
      const auto shown = after.units.find(id);
      ASSERT_NE(shown, after.units.end()) << "unit " << id;
      const bool drawn = std::any_of(unit.holders.begin(), unit.holders.end(), [&](const auto& h) { return h.second == shaking; });
      if (!drawn) {
        EXPECT_EQ(shown->second.transform, unit.transform) << "unit " << id;
      }
      EXPECT_EQ(shown->second.block0, unit.block0) << "unit " << id;
      EXPECT_EQ(shown->second.holders, unit.holders) << "unit " << id;
    }
    EXPECT_EQ(after.pending, never.pending);
    EXPECT_TRUE(after.mapEntities == never.mapEntities);
    EXPECT_TRUE(after.controlPoints == never.controlPoints);
    EXPECT_TRUE(after.particles == never.particles) << "the particle block";
  }
}

// The sample's two guns (one a side) are shown with their crews: each gun's item carries two
// gunners on its root, whose model holds the gun's clips once per gunner (each played in step from
// his own place); the guns go back to their idle pose, and each destroyed gun hands its two
// gunners over as bodies. Each gun fires once at the other (at about 2.6 and 2.8 s: the firing
// stance taken, with both gunners on it) before the tanks destroy both within 8 s; the sample
// weapon aims and recovers in no time, so the shot's command runs in one frame and only its stance
// is left to see at the turn. What the display shows is looked at every turn.
TEST_F(BattleDisplay, TheSampleGunsStandWithTheirGunnersFireIdleAndDieWithThem) {
  test::WorkingFolder inHome(Home());
  constexpr int32_t kGunnersGroup = 4;  // the gun's root carries them
  struct Gun {
    size_t gunners = 0;        // the most seen at once
    bool clipsForEach = true;  // every gunner's model holds the gun's clips once per gunner
    bool idled = false, destroyed = false;
    int32_t firedAt = -1;         // the turn the firing stance was first seen; -1 never
    size_t gunnersAtFire = 0;     // the gunners on the gun then
  };
  std::map<int32_t, Gun> guns;
  std::set<dsp::BaseController*> gunners;
  std::set<dsp::BaseController*> bodies;
  const logic::UnitPrototype* prototype = nullptr;
  logic::HeadlessBattleOptions options = Options(kGunsMs, true);
  options.inTurn = [&](int32_t gameTime) {
    dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
    if (dispatcher == nullptr) return;
    if (prototype == nullptr) prototype = logic::GetUnitPrototype(kv::kvString(u"Gun"), false);
    if (prototype == nullptr) return;
    dispatcher->ForEachUnitEntity([&](dsp::UnitEntity& unit) {
      if (unit.m_prototypeID != prototype->prototypeID) return;
      Gun& gun = guns[unit.m_logicalID];
      auto* group = dynamic_cast<dsp::MultiUnitController*>(unit.GetItemController());
      if (group == nullptr) return;
      size_t count = 0;
      const auto at = [&](size_t n) { return group->GetAttachedUnit(kGunnersGroup, static_cast<int32_t>(n), nullptr); };
      while (dsp::BaseController* gunner = at(count)) {
        gunners.insert(gunner);
        auto* actor = dynamic_cast<dsp::ActorController*>(gunner);
        gun.clipsForEach = gun.clipsForEach && actor != nullptr && group->GetAnimationCount() > 0 &&
                           actor->GetAnimationCount() == 2 * group->GetAnimationCount();
        ++count;
      }
      gun.gunners = std::max(gun.gunners, count);
      if (gun.firedAt < 0 && unit.m_FireState.isFiring) {
        gun.firedAt = gameTime;
        gun.gunnersAtFire = count;
      }
    });
    for (const dsp::CmdBase* command = dispatcher->GetFirstPending(); command != nullptr; command = command->m_pNext) {
      if (const auto* idle = dynamic_cast<const dsp::cmd::IdleCannon*>(command)) guns[idle->m_LogicalID].idled = true;
      if (const auto* death = dynamic_cast<const dsp::cmd::DestroyCannon*>(command))
        guns[death->m_zLogicalID].destroyed = true;
      if (const auto* body = dynamic_cast<const dsp::cmd::pvt_InfantryDeathHelper*>(command);
          body != nullptr && gunners.count(body->m_pItemController) != 0)
        bodies.insert(body->m_pItemController);
    }
  };
  ASSERT_TRUE(RunHeadlessBattle(options).ran);
  ASSERT_NE(prototype, nullptr);
  // Only guns have these commands: every id seen is a gun's.
  ASSERT_EQ(guns.size(), 2u);
  for (const auto& [id, gun] : guns) {
    SCOPED_TRACE("gun " + std::to_string(id));
    EXPECT_EQ(gun.gunners, 2u);
    EXPECT_TRUE(gun.clipsForEach);
    EXPECT_TRUE(gun.idled);
    EXPECT_TRUE(gun.destroyed);
    EXPECT_GT(gun.firedAt, 0) << "the gun never fired";
    EXPECT_LT(gun.firedAt, 4000);
    EXPECT_EQ(gun.gunnersAtFire, 2u) << "it fires with its crew";
  }
  EXPECT_EQ(gunners.size(), 4u);
  EXPECT_EQ(bodies, gunners) << "each gunner lies as a body of his own";
}

TEST_F(BattleDisplay, ASaveIsRefusedWhereTheDisplayIsNotAsItWasSaved) {
  test::WorkingFolder inHome(Home());
  struct Case {
    const char* name;
    bool savedWithDisplay;
    const char16_t* reason;
  };
  const Case cases[] = {
      {"saved headless, loaded with the display", false, u"holds no display part: it cannot be loaded where the battle is shown"},
      {"saved with the display, loaded headless", true, u"holds the display's part, but no display runs here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logic::HeadlessBattleOptions saving = Options(3000, c.savedWithDisplay);
    saving.atEnd = [] { ASSERT_TRUE(Save(u"save/other.simple")); };
    ASSERT_TRUE(RunHeadlessBattle(saving).ran);
    test::LogCapture log;
    logic::HeadlessBattleOptions loading = Options(6000, !c.savedWithDisplay);
    loading.load = u"save/other.simple";
    const logic::HeadlessBattleResult loaded = RunHeadlessBattle(loading);
    EXPECT_FALSE(loaded.started);
    EXPECT_EQ(logic::GetCurrentGame(), nullptr) << "nothing half-loaded stays";
    EXPECT_NE(log.Text().find(c.reason), std::u16string::npos) << kv::kvString(log.Text()).ToUtf8();
  }
}

// The particle part of a saved game is there only where a particle system ran: a save made with
// one (as the program always runs one) loads where one runs, its particle state comes back and the
// battle plays on with the rounds of the battle never saved; a save made without one is misread
// where one runs, and fails whole, nothing half-loaded.
TEST_F(BattleDisplay, ASaveWithTheParticleSystemLoadsWhereOneRunsAndOneWithoutItDoesNot) {
  test::WorkingFolder inHome(Home());
  const logic::HeadlessBattleResult reference = RunHeadlessBattle(Options(6000, false));
  ASSERT_TRUE(reference.ran);
  for (const bool savedWithParticles : {true, false}) {
    SCOPED_TRACE(savedWithParticles ? "saved with the particle system" : "saved without it");
    std::vector<uint8_t> before;
    logic::HeadlessBattleOptions saving = Options(3000, true);
    saving.particles = savedWithParticles;
    // Written again after the save, which marks the effects that the scene's effect nodes hold.
    saving.atEnd = [&before] {
      ASSERT_TRUE(Save(u"save/particles.simple"));
      before = Written([](kv::Archive& ar) { crv::PS_SerializeState(ar); });
    };
    ASSERT_TRUE(RunHeadlessBattle(saving).ran);
    test::LogCapture log;
    std::vector<uint8_t> after;
    logic::HeadlessBattleOptions loading = Options(6000, true);
    loading.particles = true;
    loading.load = u"save/particles.simple";
    loading.loaded = [&after] { after = Written([](kv::Archive& ar) { crv::PS_SerializeState(ar); }); };
    const logic::HeadlessBattleResult loaded = RunHeadlessBattle(loading);
    const size_t misread = log.Text().find(u"PS:Error load");
    if (savedWithParticles) {
      ASSERT_TRUE(loaded.ran);
      EXPECT_EQ(misread, std::u16string::npos);
      // Effects played at a place among them (shots, hits): each comes back with its effects.
      EXPECT_TRUE(after == before) << "the particle state";
      EXPECT_GE(Partners(loaded.rounds, reference.rounds, 3000), 2u);
    } else {
      EXPECT_FALSE(loaded.started);
      EXPECT_NE(misread, std::u16string::npos) << kv::kvString(log.Text()).ToUtf8();
      EXPECT_EQ(logic::GetCurrentGame(), nullptr) << "nothing half-loaded stays";
    }
  }
}

}  // namespace
