// The wire records of map data in an archive: an item's declarations with its loose wires come
// back as they were, and loose wires that break the masses' rules fail the load instead of
// reaching the simulation.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Landscape/crvWireFactory.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace {

using Data = crv::crvPhysWireNode::PhysWireData_t;

// Sends an item's wire record through an archive and back, in memory. One embedded function serves
// both directions, so saving takes a non-const reference too, and Saved and Load differ only in
// the pass they run it in. The masses' rules are enforced while loading, so the tests can save a
// record that breaks them and then watch Load answer false.
std::vector<uint8_t> Saved(crv::ItemWireData_t& record) {
  return test::SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, record); });
}

bool Load(const std::vector<uint8_t>& bytes, crv::ItemWireData_t& record) {
  return test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, record); });
}

TEST(WireRecordsArchive, AnItemsDeclarationsAndLooseWiresComeBackAsTheyWere) {
  crv::ItemWireData_t record;
  record.wires.push_back({{0.05f, 0.02f, 1.5f}, {1.0f, 2.0f, 3.0f}});
  record.wires.push_back({{0.1f, 0.0f, 2.0f}, {-4.0f, 0.0f, 8.0f}});
  // The wire entry names its masses by first index and count: first 0, count 2, which covers both
  // masses of the list.
  record.phys = new Data{true, {{{1, 2, 3}, {0, -1, 0}}, {{4, 5, 6}, {}}}, {{0.05f, 0, 2, 0.7f, 8}}};
  const std::vector<uint8_t> bytes = Saved(record);

  crv::ItemWireData_t loaded;
  loaded.phys = new Data{};  // a held record is replaced
  ASSERT_TRUE(Load(bytes, loaded));
  ASSERT_EQ(loaded.wires.size(), 2u);
  EXPECT_EQ(loaded.wires[1].point, (crvVec3{-4.0f, 0.0f, 8.0f}));
  EXPECT_EQ(loaded.wires[0].params.segmentLength, 1.5f);
  ASSERT_NE(loaded.phys, nullptr);
  EXPECT_TRUE(loaded.phys->resting);
  ASSERT_EQ(loaded.phys->masses.size(), 2u);
  EXPECT_EQ(loaded.phys->masses[0].velocity, (crvVec3{0, -1, 0}));
  ASSERT_EQ(loaded.phys->wires.size(), 1u);
  EXPECT_EQ(loaded.phys->wires[0].restLength, 0.7f);
  // Saving the loaded record again must give the same bytes. That covers the saved fields that are
  // not compared one by one above.
  EXPECT_EQ(Saved(loaded), bytes);

  crv::ItemWireData_t none;
  crv::ItemWireData_t back;
  // A record without loose wires comes back with a null pointer and not with an empty record.
  ASSERT_TRUE(Load(Saved(none), back));
  EXPECT_EQ(back.phys, nullptr);
}

TEST(WireRecordsArchive, LooseWiresBreakingTheMassRulesFailTheLoad) {
  test::EngineLogCapture log;
  // Each list is paired with three masses. In the first, 1 + 3 = 4 runs past them, and in the
  // second, mass 1 belongs to both wires.
  const std::vector<crv::crvPhysWireNode::WireInfo_t> hostile[] = {
      {{0.1f, 1, 3, 1.0f, 8}},                           // past the end
      {{0.1f, 0, 2, 1.0f, 8}, {0.1f, 1, 2, 1.0f, 9}},    // overlapping
      {{0.1f, 0, 0, 1.0f, 8}},                           // no mass
  };
  for (const auto& wires : hostile) {
    crv::ItemWireData_t record;
    record.phys = new Data{false, std::vector<crv::crvPhysWireNode::MassInfo_t>(3), wires};
    crv::ItemWireData_t loaded;
    log.Clear();
    EXPECT_FALSE(Load(Saved(record), loaded));
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines().front().find(u"crvPhysWireNode::PhysWireData_t::serialize: the wire data is refused"),
              std::u16string::npos);
    // A failed load may leave a record behind, but then it has to be empty, so that no refused
    // wire can be used by a caller that goes on.
    if (loaded.phys != nullptr) {
      EXPECT_TRUE(loaded.phys->wires.empty());
      EXPECT_TRUE(loaded.phys->masses.empty());
    }
  }
}

}  // namespace
