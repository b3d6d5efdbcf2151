// The logic's class registrations: which key an archive stores, and which keys load.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "logic/Combat/Evaluation.h"
#include "logic/Combat/LogicClassRegistrations.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Lockstep/CalcCRC.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Units/Unit.h"
#include "tests/logic/Combat/SampleBattle.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/StringId.h"

namespace {

// Checks the factories that turn a stored class key into an object and an object back into its
// key. The tests share the process-wide factory instances, and a key that one test adds is not
// taken out again. A class may have several keys: saving uses the first one registered, loading
// accepts the others too, and an unknown key leads to the base class's record. The last test takes
// the same path through a real archive, where an evaluation is held by a base pointer and run
// after loading.
TEST(LogicClassRegistrations, EveryRowRegisters) { EXPECT_TRUE(logic::LogicClassesRegistered()); }

TEST(LogicClassRegistrations, AUnitSavesUnderItsFirstKeyAndLoadsUnderEither) {
  auto& units = kv::PatternFactory<logic::Unit>::getInstance();
  logic::Unit unit;
  const auto* saved = units.GetFactoryInfoOf(&unit);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(*saved->GetId(), StringId::Of("logic::Unit"));
  for (const char* key : {"logic::Unit", "class logic::Unit"}) {
    std::unique_ptr<logic::Unit> loaded(units.CreateById(StringId::Of(key)));
    ASSERT_NE(loaded, nullptr) << key;
    EXPECT_EQ(typeid(*loaded), typeid(logic::Unit)) << key;
  }
}

// The record's own name is "Default", so the long name can match only through the type name that
// the factory keeps beside it.
TEST(LogicClassRegistrations, TheTypeNameFindsAClassRegisteredOnlyUnderItsShortName) {
  const auto* record = kv::PatternFactory<logic::order::OrderBase>::getInstance().GetFactoryInfo("class logic::order::Default");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetName(), "Default");
  EXPECT_EQ(record->ExactType(), typeid(logic::order::Default));
}

TEST(LogicClassRegistrations, UnknownNamesAndIdsFallBackToTheBaseClass) {
  auto& evaluations = kv::PatternFactory<logic::Evaluation>::getInstance();
  // Neither lookup gives null, so a caller cannot detect an unknown class by a null check; it has
  // to look at the record's name.
  for (const auto* record : {evaluations.GetFactoryInfo("NoSuchEvaluation"), evaluations.GetFactoryInfoById(0x1234567u)}) {
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetName(), "Evaluation");
  }
}

TEST(LogicClassRegistrations, ATakenKeyKeepsItsFirstRecordAndASecondKeyAddsAnId) {
  auto& units = kv::PatternFactory<logic::Unit>::getInstance();
  EXPECT_FALSE(units.Register<logic::Unit>("logic::Unit"));
  EXPECT_FALSE(units.Register<logic::Unit>());  // its type name is taken by the first record
  EXPECT_TRUE(units.Register<logic::Unit>("test::ThirdUnitKey"));
  EXPECT_EQ(units.GetFactoryInfo("class logic::Unit")->GetName(), "logic::Unit");
  std::unique_ptr<logic::Unit> loaded(units.CreateById(StringId::Of("test::ThirdUnitKey")));
  EXPECT_NE(loaded, nullptr);
  logic::Unit unit;
  EXPECT_EQ(*units.GetFactoryInfoOf(&unit)->GetId(), StringId::Of("logic::Unit"));
}

TEST(LogicClassRegistrations, AChecksumRequestTravelsAndLeavesTheChecksumWithTheClient) {
  logic::CombatState state;
  combat_test::FillSampleBattle(state);
  logic::GameClient client;
  struct Holder {
    std::unique_ptr<logic::Evaluation> evaluation;
    // The member's declared type is the base class, so the archive has to store the executer's key
    // for loading to build the right class.
    void Serialize(kv::Archive& ar) { ar.Member("evaluation", evaluation); }
  } saved{std::make_unique<logic::eval::Executer<CalcCRC>>(std::make_unique<CalcCRC>(CalcCRC::kFlagCalculate))}, loaded;
  ArchiveHolder holder;
  kv::kvMemStream stream;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, saved));
  auto bytes = stream.ToBytes();
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), in, loaded));
  ASSERT_NE(loaded.evaluation, nullptr);
  // The client is passed to nothing here: the run has to find it by itself, so it must exist
  // before this call.
  loaded.evaluation->Run(state);
  EXPECT_EQ(client.m_lastCRC, state.CalcCRC(15));
  EXPECT_EQ(client.m_lastCRCTime, state.GetTime());
}

}  // namespace
