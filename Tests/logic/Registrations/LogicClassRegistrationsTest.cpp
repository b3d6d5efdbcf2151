// The logic's class registrations: which key an archive stores, and which keys load.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "dsp/Commands/UnitCommands.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "logic/Combat/PeriodicEvaluations.h"
#include "logic/Core/Evaluation.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Lockstep/CalcCRC.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "logic/Units/AirStrikeUnit.h"
#include "logic/Units/DamageData.h"
#include "logic/Units/InfantryFireplace.h"
#include "logic/Units/Unit.h"
#include "tests/logic/Combat/SampleBattle.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/StringId.h"

namespace {

// Saves the root to a binary archive and loads the bytes into the other; true when both passes
// succeed.
template <class T>
bool RoundTrip(T& saved, T& loaded) {
  // One holder makes both archives: the CreateBinary call for saving and the one for loading each
  // ask it for an archive of its own, so no state passes from one to the other except through the
  // bytes.
  ArchiveHolder holder;
  kv::kvMemStream stream;
  // A failed save returns before the load, so the target object stays as the caller made it.
  // Callers wrap the result in ASSERT_TRUE because their next lines read the loaded pointers.
  if (!kv::SaveRoot(*holder.CreateBinary(), stream, saved)) return false;
  auto bytes = stream.ToBytes();
  // The bytes are declared before this stream and so are destroyed after it; the pointer given
  // here stays valid for the whole load.
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  return kv::LoadRoot(*holder.CreateBinary(), in, loaded);
}

TEST(LogicClassRegistrations, EveryRowRegisters) { EXPECT_TRUE(logic::RegisterLogicClasses()); }

// The factories are shared by the whole process, so the test compares record counts with each
// other instead of with fixed numbers that other tests could change.
TEST(LogicClassRegistrations, ASecondCallRegistersNothingAgainAndGivesTheSameAnswer) {
  auto& units = kv::PatternFactory<logic::Unit>::getInstance();
  auto& evaluations = kv::PatternFactory<logic::Evaluation>::getInstance();
  // The counts are taken before the calls, so the classes have to be registered by now: a call
  // that added records would raise the sizes and fail the comparison.
  const size_t unitRecords = units.Records().size();
  const size_t evaluationRecords = evaluations.Records().size();
  EXPECT_TRUE(logic::RegisterLogicClasses());
  EXPECT_TRUE(logic::RegisterLogicClasses());
  EXPECT_EQ(units.Records().size(), unitRecords);
  EXPECT_EQ(evaluations.Records().size(), evaluationRecords);
  logic::Unit unit;
  // Looking up by object gives the key that a save would use. It has to be the short key still,
  // whatever the repeated calls did.
  EXPECT_EQ(*units.GetFactoryInfoOf(&unit)->GetId(), StringId::Of("logic::Unit"));
}

// Saving goes from object to record to first key; loading goes from key to new object. Both ways
// are checked for a base class and two derived ones.
TEST(LogicClassRegistrations, AUnitSavesUnderItsFirstKeyAndLoadsUnderEither) {
  auto& units = kv::PatternFactory<logic::Unit>::getInstance();
  logic::Unit unit;
  logic::InfantryFireplace fireplace;
  logic::AirStrikeUnit aircraft;
  const struct {
    // The objects are held as base pointers, so the lookup has to find the record from the dynamic
    // type: the fireplace must not come out as a plain unit.
    const logic::Unit* object;
    const char* key;
  } rows[] = {{&unit, "logic::Unit"}, {&fireplace, "logic::InfantryFireplace"}, {&aircraft, "logic::AirStrikeUnit"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    const auto* saved = units.GetFactoryInfoOf(row.object);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(*saved->GetId(), StringId::Of(row.key));
    // For the second row the loop tries "logic::InfantryFireplace" and then "class
    // logic::InfantryFireplace"; both ids must make the same class.
    for (const std::string& key : {std::string(row.key), "class " + std::string(row.key)}) {
      // CreateById returns a raw pointer and the caller owns the object; the unique_ptr frees it
      // at the end of each pass.
      std::unique_ptr<logic::Unit> loaded(units.CreateById(StringId::Of(key.c_str())));
      ASSERT_NE(loaded, nullptr) << key;
      // Non-null is not enough of a check. Lookups can fall back to a base class record, as a
      // later test shows for evaluations, so the dynamic type is compared too.
      EXPECT_EQ(typeid(*loaded), typeid(*row.object)) << key;
    }
  }
}

TEST(LogicClassRegistrations, TheScenarioTrackersRepeaterSavesUnderItsKeyAndLoadsUnderEither) {
  auto& evaluations = kv::PatternFactory<logic::Evaluation>::getInstance();
  logic::ScenarioTracker tracker;
  // The repeater keeps to a tracker declared before it, which is therefore destroyed after it.
  logic::eval::Repeater<logic::ScenarioTracker> repeater(&tracker);
  const auto* saved = evaluations.GetFactoryInfoOf(&repeater);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(*saved->GetId(), StringId::Of("Repeater_ScenarioTracker"));
  // The short key here is not the type name without "class ", as it is for units, so the two keys
  // are written out in full.
  for (const char* key : {"Repeater_ScenarioTracker", "class logic::eval::Repeater<class logic::ScenarioTracker>"}) {
    std::unique_ptr<logic::Evaluation> loaded(evaluations.CreateById(StringId::Of(key)));
    ASSERT_NE(loaded, nullptr) << key;
    EXPECT_EQ(typeid(*loaded), typeid(repeater)) << key;
  }
}

TEST(LogicClassRegistrations, TheTypeNameFindsAClassRegisteredOnlyUnderItsShortName) {
  // The text asked for differs from the registered key: the full type name goes in and the record
  // named "Default" comes out. Checking the name and the exact type rules out a fallback to the
  // base class.
  const auto* record = kv::PatternFactory<logic::order::OrderBase>::getInstance().GetFactoryInfo("class logic::order::Default");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetName(), "Default");
  EXPECT_EQ(record->ExactType(), typeid(logic::order::Default));
}

// A missed lookup gives a usable record instead of null. Code that must tell a hit from a miss has
// to compare the record's name or type, as the tests here do.
TEST(LogicClassRegistrations, UnknownNamesAndIdsFallBackToTheBaseClass) {
  auto& evaluations = kv::PatternFactory<logic::Evaluation>::getInstance();
  for (const auto* record : {evaluations.GetFactoryInfo("NoSuchEvaluation"), evaluations.GetFactoryInfoById(0x1234567u)}) {
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetName(), "Evaluation");
  }
}

TEST(LogicClassRegistrations, ATakenKeyKeepsItsFirstRecordAndASecondKeyAddsAnId) {
  auto& units = kv::PatternFactory<logic::Unit>::getInstance();
  // Register reports a taken key by returning false, and the earlier record stays in force.
  EXPECT_FALSE(units.Register<logic::Unit>("logic::Unit"));
  EXPECT_FALSE(units.Register<logic::Unit>());  // its type name is taken by the first record
  // Registrations last for the process: each repetition of the test adds a key of its own.
  static int repetition = 0;
  // The first run uses "test::ThirdUnitKey0", the next in the same process "test::ThirdUnitKey1".
  // With a fixed key the second run would find it taken and Register would return false.
  const std::string key = "test::ThirdUnitKey" + std::to_string(repetition++);
  EXPECT_TRUE(units.Register<logic::Unit>(key.c_str()));
  EXPECT_EQ(units.GetFactoryInfo("class logic::Unit")->GetName(), "logic::Unit");
  // The new key is good for loading at once, while the two checks around it show that lookups by
  // type name and by object still lead to the first record.
  std::unique_ptr<logic::Unit> loaded(units.CreateById(StringId::Of(key.c_str())));
  EXPECT_NE(loaded, nullptr);
  logic::Unit unit;
  EXPECT_EQ(*units.GetFactoryInfoOf(&unit)->GetId(), StringId::Of("logic::Unit"));
}

TEST(LogicClassRegistrations, AChecksumRequestTravelsAndLeavesTheChecksumWithTheClient) {
  logic::CombatState state;
  combat_test::FillSampleBattle(state);
  // The client is not handed to the evaluation or to the state, yet the result ends up in it. It
  // must therefore exist before Run is called and outlive it.
  logic::GameClient client;
  struct Holder {
    // The member is a pointer to the base class, so the archive has to carry a key from which
    // loading can pick the Executer again.
    std::unique_ptr<logic::Evaluation> evaluation;
    // Saving and loading both go through this one function, so the two directions cannot disagree
    // on the member's name.
    void Serialize(kv::Archive& ar) { ar.Member("evaluation", evaluation); }
  } saved{std::make_unique<logic::eval::Executer<CalcCRC>>(std::make_unique<CalcCRC>(CalcCRC::kFlagCalculate))}, loaded;
  // The loaded holder starts with a null pointer; a non-null one afterwards can come only from the
  // archive.
  ASSERT_TRUE(RoundTrip(saved, loaded));
  ASSERT_NE(loaded.evaluation, nullptr);
  loaded.evaluation->Run(state);
  // The state's checksum is computed again after the run. The two agree only if the run used an
  // equivalent request and changed nothing that the checksum covers.
  EXPECT_EQ(client.GetLastCRC(), state.CalcCRC(15));
  EXPECT_EQ(client.GetLastCRCTime(), state.GetTime());
}

TEST(LogicClassRegistrations, ShotsUpdatersAndWeaponHitCommandsComeBackFromAnArchive) {
  // Fields are set before the objects move into the holder: after std::move these local pointers
  // are null, which is why the checks below compare with literal values.
  auto shot = std::make_unique<logic::DamageData>(-1);
  shot->timeDeparture = 10;
  shot->timeArrival = 250;
  shot->targetID = 4;
  shot->shotPoint = {3.0f, 4.0f};
  auto hit = std::make_unique<dsp::cmd::WeaponHitME>();
  hit->m_zLogicalID = 12;
  hit->m_Health = 0.25f;
  hit->m_isDeadBody = true;
  struct Holder {
    std::list<std::unique_ptr<logic::DamageData>> shots;
    std::unique_ptr<logic::Evaluation> saver;
    std::unique_ptr<logic::Evaluation> idle;
    std::unique_ptr<dsp::CmdBase> command;
    void Serialize(kv::Archive& ar) {
      // One chain covers a list of owned objects and three single pointers of different base
      // classes, so one round trip goes through several factories.
      ar.Member("shots", shots).Member("saver", saver).Member("idle", idle).Member("command", command);
    }
  } saved, loaded;
  saved.shots.push_back(std::move(shot));
  saved.saver = std::make_unique<logic::eval::pvt_CombatStateSaver>(5000);
  saved.idle = std::make_unique<logic::eval::IDLEUpdater>();
  saved.command = std::move(hit);
  ASSERT_TRUE(RoundTrip(saved, loaded));
  ASSERT_EQ(loaded.shots.size(), 1u);
  EXPECT_EQ(loaded.shots.front()->timeArrival, 250);
  EXPECT_EQ(loaded.shots.front()->targetID, 4);
  // 3, 4 and the 0.25 below are exact in binary floating point, so plain equality is enough for a
  // value that is stored and read back.
  EXPECT_EQ(loaded.shots.front()->shotPoint, (common::PointT<float>{3.0f, 4.0f}));
  // The cast gives null for another class, including a base class made by a fallback, so the
  // assertion also proves that the right key was stored.
  auto* saver = dynamic_cast<logic::eval::pvt_CombatStateSaver*>(loaded.saver.get());
  ASSERT_NE(saver, nullptr);
  EXPECT_EQ(saver->m_NextRun, 5000);
  // The test sets no object id itself; the expected one has to come from the class or through the
  // archive.
  EXPECT_EQ(saver->GetObjectID(), logic::Evaluation::MakeTypeId(0, -10));
  EXPECT_NE(dynamic_cast<logic::eval::IDLEUpdater*>(loaded.idle.get()), nullptr);
  auto* command = dynamic_cast<dsp::cmd::WeaponHitME*>(loaded.command.get());
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->m_zLogicalID, 12);
  EXPECT_EQ(command->m_Health, 0.25f);
  EXPECT_TRUE(command->m_isDeadBody);
  for (const char* key : {"WeaponHitUnit", "WeaponHitME", "WeaponExplosion"}) {
    const auto* record = kv::PatternFactory<dsp::CmdBase>::getInstance().GetFactoryInfo(key);
    ASSERT_NE(record, nullptr) << key;
    // The name is compared because a lookup that missed could still return a record, that of the
    // base class.
    EXPECT_EQ(record->GetName(), std::string(key));
  }
}

TEST(LogicClassRegistrations, TheUnitsDisplayCommandsAndCrashShotsComeBackFromAnArchive) {
  auto gone = std::make_unique<dsp::cmd::Disappear>();
  // The values differ from each other and from zero, so a field that was skipped or swapped with
  // another would show up in the checks.
  gone->m_listDisappearingUnits = {4, 9};
  auto turn = std::make_unique<dsp::cmd::RotateWeapon>();
  turn->m_zWeaponID = 2;
  turn->m_bCanFreeze = true;
  turn->m_FreezePoint[1] = 7.5f;
  auto state = std::make_unique<dsp::cmd::ChangeStateBase>();
  state->m_zStateID = 3;
  state->m_bStopNeeded = true;
  auto assign = std::make_unique<dsp::cmd::AssignPrototype>();
  assign->m_unitID = 11;
  assign->m_prototypeID = -1;  // names no prototype: comes back as none
  // The constructor argument 2 is read back below as attackerCombatantID, and the 40 sits in a
  // nested structure, so both a base class field and a nested one are covered.
  auto crash = std::make_unique<logic::DamageAirData>(2);
  crash->m_gridData.ID = 40;
  struct Holder {
    std::list<std::unique_ptr<dsp::CmdBase>> commands;
    std::unique_ptr<logic::DamageData> shot;
    void Serialize(kv::Archive& ar) { ar.Member("commands", commands).Member("shot", shot); }
  } saved, loaded;
  saved.commands.push_back(std::move(gone));
  saved.commands.push_back(std::move(turn));
  saved.commands.push_back(std::move(state));
  saved.commands.push_back(std::move(assign));
  saved.shot = std::move(crash);
  ASSERT_TRUE(RoundTrip(saved, loaded));
  ASSERT_EQ(loaded.commands.size(), 4u);
  auto it = loaded.commands.begin();
  // The checks depend on the list keeping its order. Each it++ moves on by one command, so a
  // command added or removed above needs the same change here.
  const auto* loadedGone = dynamic_cast<const dsp::cmd::Disappear*>((it++)->get());
  ASSERT_NE(loadedGone, nullptr);
  EXPECT_EQ(loadedGone->m_listDisappearingUnits, (std::vector<int32_t>{4, 9}));
  const auto* loadedTurn = dynamic_cast<const dsp::cmd::RotateWeapon*>((it++)->get());
  ASSERT_NE(loadedTurn, nullptr);
  EXPECT_EQ(loadedTurn->m_zWeaponID, 2);
  EXPECT_TRUE(loadedTurn->m_bCanFreeze);
  EXPECT_EQ(loadedTurn->m_FreezePoint[1], 7.5f);
  const auto* loadedState = dynamic_cast<const dsp::cmd::ChangeStateBase*>((it++)->get());
  ASSERT_NE(loadedState, nullptr);
  EXPECT_EQ(loadedState->m_zStateID, 3);
  EXPECT_TRUE(loadedState->m_bStopNeeded);
  const auto* loadedAssign = dynamic_cast<const dsp::cmd::AssignPrototype*>((it++)->get());
  ASSERT_NE(loadedAssign, nullptr);
  EXPECT_EQ(loadedAssign->m_unitID, 11);
  EXPECT_EQ(loadedAssign->m_prototypeID, -1);
  const auto* loadedCrash = dynamic_cast<const logic::DamageAirData*>(loaded.shot.get());
  ASSERT_NE(loadedCrash, nullptr);
  EXPECT_EQ(loadedCrash->attackerCombatantID, 2);
  EXPECT_EQ(loadedCrash->m_gridData.ID, 40);
}

}  // namespace
