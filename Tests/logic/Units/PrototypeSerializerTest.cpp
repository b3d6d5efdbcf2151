// The store in a saved game: references saved in one run load as the same named prototypes in a
// run that asked for its prototypes in another order; forged counts fail the load at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "logic/Units/PrototypeSerializer.h"
#include "logic/Units/Prototypes.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Units/PrototypeTestData.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using Bytes = std::vector<uint8_t>;
using prototype_test::PrototypeTest;

// A saved game in small: the store first, then records that refer to prototypes by index and by
// pointer.
struct SavedGame {
  logic::PrototypeSerializer store;
  int32_t unitIndex = -1;
  int32_t weaponIndex = -1;
  int32_t noneIndex = -1;
  logic::UnitPrototype* unit = nullptr;
  logic::WeaponSetInfo* mount = nullptr;
  void Serialize(kv::Archive& ar) {
    ar.Member("logic::PrototypeSerializer()", store)
        .Member("ProtoID(unitIndex)", logic::ProtoID(unitIndex))
        .Member("ProtoID(weaponIndex)", logic::ProtoID(weaponIndex))
        .Member("ProtoID(noneIndex)", logic::ProtoID(noneIndex))
        .Member("Cross(m_pPrototype)", kv::Cross(unit))
        .Member("Cross(pWeaponSet)", kv::Cross(mount));
  }
};

Bytes Save(SavedGame& game) {
  ArchiveHolder holder;
  kv::kvMemStream stream;
  if (!kv::SaveRoot(*holder.CreateBinary(), stream, game)) return {};
  return stream.ToBytes();
}

template <class T>
bool Load(const Bytes& bytes, T& root) {
  Bytes copy = bytes;
  kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), true);
  ArchiveHolder holder;
  return kv::LoadRoot(*holder.CreateBinary(), stream, root);
}

constexpr const char* kSaveToVariable = "FIELDRUN_PROTOTYPE_TEST_SAVE_TO";

// Runs in a child process of this test program: its store asks for Squad, MG and Cannon before
// Tank, so its indexes differ from the parent's, and it saves a game to the file the parent names.
TEST_F(PrototypeTest, DISABLED_SavesAGameForAnotherRun) {
  const char* path = std::getenv(kSaveToVariable);
  if (path == nullptr) GTEST_SKIP() << "run by AStoreSavedInOneRunLoadsInARunThatAskedInAnotherOrder";
  logic::GetUnitPrototype(u"Squad", false);
  logic::GetWeaponPrototype(u"MG");
  logic::GetWeaponPrototype(u"Cannon");
  SavedGame game;
  auto* tank = const_cast<logic::UnitPrototype*>(logic::GetUnitPrototype(u"Tank", false));
  game.unit = tank;
  game.mount = &tank->m_states[1].m_weapons[0];
  game.unitIndex = tank->prototypeID;
  game.weaponIndex = logic::GetWeaponPrototype(u"MG")->prototypeID;
  const Bytes bytes = Save(game);
  ASSERT_FALSE(bytes.empty());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// The bytes the child run saved; empty when it failed.
Bytes SaveInAnotherRun() {
  // A name of this run's own: test runs of other checkouts share the temporary folder.
  const std::string path =
      testing::TempDir() + "prototype_store_other_run_" + std::to_string(std::random_device{}()) + ".bin";
  std::remove(path.c_str());
  setenv(kSaveToVariable, path.c_str(), 1);
  test::ChildProcess::Redirects quiet;
  quiet.standardOutput = "/dev/null";
  test::ChildProcess child(std::filesystem::read_symlink("/proc/self/exe").string(),
                           {"--gtest_also_run_disabled_tests", "--gtest_filter=PrototypeTest.DISABLED_SavesAGameForAnotherRun"},
                           quiet);
  const int result = child.Wait();
  unsetenv(kSaveToVariable);
  if (result != 0) return {};
  std::ifstream in(path, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return bytes;
}

TEST_F(PrototypeTest, AStoreSavedInOneRunLoadsInARunThatAskedInAnotherOrder) {
  // This run asks for Tank first (and with it its weapons), the saving run asked for it last.
  const logic::UnitPrototype* tank = logic::GetUnitPrototype(u"Tank", false);
  const Bytes bytes = SaveInAnotherRun();
  ASSERT_FALSE(bytes.empty());

  SavedGame loaded;
  loaded.noneIndex = 5;
  ASSERT_TRUE(Load(bytes, loaded));
  EXPECT_EQ(loaded.unitIndex, tank->prototypeID);
  EXPECT_EQ(loaded.weaponIndex, logic::GetWeaponPrototype(u"MG")->prototypeID);
  EXPECT_EQ(loaded.noneIndex, -1);
  EXPECT_EQ(loaded.unit, tank);
  EXPECT_EQ(loaded.mount, &tank->m_states[1].m_weapons[0]);
  EXPECT_NE(logic::GetUnitPrototype(u"Squad", false), nullptr);
}

TEST_F(PrototypeTest, AStoreSavesAndLoadsInTheSameRunWithRemovedCopiesAsKindZero) {
  const logic::UnitPrototype* squad = logic::GetUnitPrototype(u"Squad", false);
  logic::CloneStatus status{};
  std::unique_ptr<logic::UnitPrototype> copy(logic::CloneUnitPrototype(squad, u"Squad+gone", status));
  const int32_t goneIndex = logic::RegisterUnitPrototype(std::move(copy))->prototypeID;
  logic::RemoveModifiedPrototypes();

  SavedGame game;
  game.unit = const_cast<logic::UnitPrototype*>(squad);
  game.unitIndex = goneIndex;                                 // removed: saved as kind 0
  game.weaponIndex = static_cast<int32_t>(1u << 30);          // outside the table: kind 0
  game.noneIndex = squad->prototypeID;
  const Bytes bytes = Save(game);
  ASSERT_FALSE(bytes.empty());
  SavedGame loaded;
  ASSERT_TRUE(Load(bytes, loaded));
  EXPECT_EQ(loaded.unitIndex, -1);
  EXPECT_EQ(loaded.weaponIndex, -1);
  EXPECT_EQ(loaded.noneIndex, squad->prototypeID);
  EXPECT_EQ(loaded.unit, squad);
}

// The store's saved shape with counts of the forger's choosing.
struct ForgedStore {
  static constexpr const char* kTypeName = "class logic::PrototypeSerializer";
  uint32_t counts[4] = {0, 0, 0, 0};
  void Serialize(kv::Archive& ar) {
    for (uint32_t& count : counts) ar.Member("count", count);
  }
};
struct ForgedGame {
  ForgedStore store;
  void Serialize(kv::Archive& ar) { ar.Member("logic::PrototypeSerializer()", store); }
};
struct StoreOnly {
  logic::PrototypeSerializer store;
  void Serialize(kv::Archive& ar) { ar.Member("logic::PrototypeSerializer()", store); }
};

TEST_F(PrototypeTest, ACountLargerThanTheBytesLeftFailsTheLoadAtOnce) {
  for (const uint32_t which : {0u, 3u}) {
    ForgedGame forged;
    forged.store.counts[which] = 0xFFFFFFF0u;
    ArchiveHolder holder;
    kv::kvMemStream stream;
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, forged));
    test::LogCapture log;
    StoreOnly loaded;
    EXPECT_FALSE(Load(stream.ToBytes(), loaded)) << "count " << which;
    EXPECT_FALSE(log.Lines().empty());
  }
}

}  // namespace
