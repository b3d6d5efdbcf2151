// The shared AI data: zones and paths, the zone table, the damage hooks and the archive form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "logic/AI/CommonAIData.h"
#include "logic/Combat/CombatState.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/BattleFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

// The head of a zone table without its cells.
struct TableHead {
  // The struct carries the real table's type name because the bytes saved from it are later read
  // back as a logic::ZoneTable.
  static constexpr const char* kTypeName = "struct logic::ZoneTable";
  int32_t w, h;
  void Serialize(kv::Archive& ar) {
    // The archive names are W and H, unlike the lower-case fields, and no cells are written after
    // them, so the sizes promise more than the bytes hold.
    ar.Member("W", w);
    ar.Member("H", h);
  }
};

class CommonAIDataTest : public testing::Test {
 protected:
  // A zone of the points; its index.
  int32_t Zone(std::initializer_list<common::PointT<float>> points) {
    // The points go in as listed and the zone is left open; a test that asks IsPointInZone has to
    // call FinalizeZones first.
    const int32_t zone = data->CreateZone();
    for (const common::PointT<float>& p : points) data->AddPointToZone(zone, p.x, p.y);
    return zone;
  }
  // Nothing here hands cs to data, yet damage raised on cs reaches the hooks in data.
  logic::CombatState cs;
  // Held by pointer so that a test can destroy it while cs lives on and still raises damage.
  std::unique_ptr<logic::CommonAIData> data = std::make_unique<logic::CommonAIData>();
};

TEST_F(CommonAIDataTest, PointsAreTruncatedTowardZeroAndUnknownIndicesDropThem) {
  // Truncation is not rounding down: -3.7 becomes -3, where a floor would give -4.
  const int32_t zone = Zone({{12.9f, -3.7f}});
  EXPECT_EQ(data->GetZone(zone).front(), (common::PointT<float>{12.0f, -3.0f}));
  const int32_t path = data->CreatePath();
  data->AddToPath(path, -0.5f, 7.99f);
  EXPECT_EQ(data->GetPath(path).front(), (common::PointT<float>{0.0f, 7.0f}));
  // Zone 5 and path -1 were never created; adding to them must not create them, and reading them
  // gives an empty list.
  data->AddPointToZone(5, 1.0f, 1.0f);
  data->AddToPath(-1, 1.0f, 1.0f);
  EXPECT_TRUE(data->GetZone(5).empty());
  EXPECT_TRUE(data->GetPath(-1).empty());
  // An unknown zone has no centre, so the answer is the point (-10000, -10000), far off the map,
  // and not (0, 0), which could be a real place.
  const common::PointT<float> none = data->GetZoneCenter(7);
  EXPECT_EQ(none, (common::PointT<float>{-10000.0f, -10000.0f}));
}

TEST_F(CommonAIDataTest, PointsThatAreNotMapPointsAreDroppedWithARecord) {
  const int32_t zone = data->CreateZone();
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  data->AddPointToZone(zone, std::numeric_limits<float>::quiet_NaN(), 1.0f);
  data->AddPointToZone(zone, 1.0f, std::numeric_limits<float>::infinity());
  // This value is finite but larger than 2147483647, the most a 32-bit integer holds, so a check
  // for NaN and infinity alone would let it through.
  data->AddPointToZone(zone, 3e9f, 1.0f);
  data->AddPointToZone(zone, 2.0f, 2.0f);
  EXPECT_EQ(data->GetZone(zone).size(), 1u);
  EXPECT_EQ(file.Lines().size(), 3u);
}

TEST_F(CommonAIDataTest, FinalizingClosesAnOpenZoneOnceAndLeavesAClosedOneAlone) {
  const int32_t triangle = Zone({{0, 0}, {40, 0}, {0, 40}});
  // The last point truncates to (0, 0) and so equals the first: this zone counts as closed and
  // keeps its 4 points, while the triangle gains a copy of its first point, 3 + 1 = 4.
  const int32_t square = Zone({{0, 0}, {10, 0}, {10, 10}, {0.01f, 0.01f}});
  data->FinalizeZones(100, 100, 5);
  EXPECT_EQ(data->GetZone(triangle).size(), 4u);
  EXPECT_EQ(data->GetZone(square).size(), 4u);
  data->FinalizeZones(100, 100, 5);
  EXPECT_EQ(data->GetZone(triangle).size(), 4u);
  EXPECT_TRUE(data->IsPointInZone({3.0f, 3.0f}, triangle));
  // (38, 38) lies within the triangle's bounding box but beyond its slanted side, where x + y =
  // 40, so a box test alone would wrongly accept it.
  EXPECT_FALSE(data->IsPointInZone({38.0f, 38.0f}, triangle));
}

TEST_F(CommonAIDataTest, TwoPointZonesNeverMatch) {
  const int32_t line = Zone({{0, 0}, {100, 100}});
  data->FinalizeZones(100, 100, 5);
  // Steps of 2.5 sample each cell of size 5 at its corner and its middle, and include points on
  // the line itself, such as (50, 50).
  for (float x = 0.0f; x < 100.0f; x += 2.5f)
    for (float y = 0.0f; y < 100.0f; y += 2.5f) EXPECT_FALSE(data->IsPointInZone({x, y}, line));
}

TEST_F(CommonAIDataTest, TheTableIsSizedFromTheExtentsAndCellsAreFoundByTruncation) {
  data->FinalizeZones(1000, 500, 5);
  // Extents are divided by the cell size: 1000 / 5 = 200 columns and 500 / 5 = 100 rows.
  EXPECT_EQ(data->GetZoneTable().W, 200);
  EXPECT_EQ(data->GetZoneTable().H, 100);
  // 1 / 5 is 0 in whole numbers, but the table keeps at least one column.
  data->FinalizeZones(1, 1, 5);
  EXPECT_EQ(data->GetZoneTable().W, 1);

  // The zone reaches past the map's edge on purpose: -2 / 5 = -0.4 truncates to column 0 and is
  // found, while -5 / 5 = -1 has no column, although the polygon covers it.
  const int32_t corner = Zone({{-10, -10}, {20, -10}, {20, 20}, {-10, 20}});
  data->FinalizeZones(100, 100, 5);
  EXPECT_TRUE(data->IsPointInZone({-2.0f, 1.0f}, corner));   // column 0
  EXPECT_FALSE(data->IsPointInZone({-5.0f, 1.0f}, corner));  // outside
  // Neither 1e30 nor NaN converts to a cell index, so both must be refused before the table is
  // read.
  EXPECT_FALSE(data->IsPointInZone({1.0f, 1e30f}, corner));
  EXPECT_FALSE(data->IsPointInZone({std::numeric_limits<float>::quiet_NaN(), 1.0f}, corner));
  EXPECT_FALSE(data->IsPointInZone({1.0f, 1.0f}, corner + 1));
}

TEST_F(CommonAIDataTest, DamageReachesOnlyHookedCompaniesOnceAndUnhookingStopsIt) {
  data->HookEvent(1000, 0, "first");
  // A second hook on the same company and event adds no second delivery: one event waits below,
  // not two.
  data->HookEvent(1000, 0, "second");
  // Damage is filed under event 0, so a hook on event 3 leaves company 1001 without any.
  data->HookEvent(1001, 3, "ignored");
  cs.onDamageCompany(1000, 25, 1002, 7);
  cs.onDamageCompany(1000, 25, 1002, 7);  // the same shot: folded into the one waiting
  cs.onDamageCompany(1001, 25, -1, 8);
  const auto& events = data->GetEventsManager().GetEvents(1000, 0);
  ASSERT_EQ(events.size(), 1u);
  auto* damage = dynamic_cast<logic::DamageEvent*>(events.front().get());
  ASSERT_NE(damage, nullptr);
  EXPECT_EQ(damage->attackerID, 1002);
  // Both calls carry damage id 7, so their amounts add up in one event: 25 + 25 = 50.
  EXPECT_EQ(damage->nDamage, 50);
  EXPECT_EQ(damage->lDamageID, 7);
  EXPECT_TRUE(data->GetEventsManager().GetEvents(1001, 0).empty());

  data->UnhookEvent(1000, 0);
  // Id 9 differs from the waiting 7, so a live hook would have queued a second event; unhooking
  // stops new ones but keeps the one already waiting.
  cs.onDamageCompany(1000, 30, 1002, 9);
  EXPECT_EQ(data->GetEventsManager().GetEvents(1000, 0).size(), 1u);

  // Gone with the object: raising again must not reach it.
  data.reset();
  cs.onDamageCompany(1000, 30, 1002, 10);
}

TEST_F(CommonAIDataTest, AnArchiveRoundTripKeepsZonesPathsTableAndHooks) {
  const int32_t zone = Zone({{0, 0}, {30, 0}, {0, 30}});
  data->AddToPath(data->CreatePath(), 4.0f, 5.0f);
  data->FinalizeZones(50, 40, 5);
  data->HookEvent(1000, 0, "onHit");
  // This leaves one event waiting, so the archive has to carry undelivered events as well as the
  // hooks.
  cs.onDamageCompany(1000, 3, -1, 1);
  kv::kvMemStream stream;
  ArchiveHolder holder;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, *data));
  std::vector<uint8_t> bytes = stream.ToBytes();

  auto loaded = std::make_unique<logic::CommonAIData>();
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), in, *loaded));
  EXPECT_EQ(loaded->GetZone(zone), data->GetZone(zone));
  EXPECT_EQ(loaded->GetPath(0), data->GetPath(0));
  EXPECT_EQ(loaded->GetZoneTable().W, 10);
  EXPECT_EQ(loaded->GetZoneTable().cells, data->GetZoneTable().cells);
  // No FinalizeZones is called on the loaded object: the answer comes from the cells in the
  // archive.
  EXPECT_TRUE(loaded->IsPointInZone({2.0f, 2.0f}, zone));
  EXPECT_TRUE(loaded->GetEventsManager().IsHooked(1000, 0));
  EXPECT_EQ(loaded->GetEventsManager().GetEvents(1000, 0).size(), 1u);

  kv::kvMemStream again;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), again, *loaded));
  // Saving the loaded object must give the same bytes, which also covers fields not compared
  // above.
  EXPECT_EQ(again.ToBytes(), bytes);
}

// In 32 bits, 65536 * 65536 wraps to 0, so a narrow check would take this for a table that needs
// no cells and accept it.
TEST_F(CommonAIDataTest, ALoadedTableWhoseSizeTheBytesCannotHoldFailsTheLoad) {
  // 2^32 cells: the product needs 64 bits.
  TableHead forged{65536, 65536};
  kv::kvMemStream stream;
  ArchiveHolder holder;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, forged));
  std::vector<uint8_t> bytes = stream.ToBytes();
  logic::ZoneTable loaded;
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  EXPECT_FALSE(kv::LoadRoot(*holder.CreateBinary(), in, loaded));
  // A refused load leaves the table empty, without the forged width, so no later lookup can index
  // cells that are not there.
  EXPECT_EQ(loaded.W, 0);
  EXPECT_TRUE(loaded.cells.empty());
}

class ScenarioZones : public combat_test::BattleTest {};

TEST_F(ScenarioZones, NamedZonesAndPathsComeFromTheScenarioAndQuotedNamesFindNothing) {
  logic::Combat* battle = MakeBattle(LoadTree(Scenario(
      "<objects><zones><zone name=\"north\"><points><point x=\"12.9\" y=\"-3.7\"/><point x=\"4\" y=\"5\"/>"
      "</points></zone></zones><pathes><path name=\"road\"><points><point x=\"1.5\" y=\"2.5\"/></points></path>"
      "</pathes></objects>")));
  ASSERT_TRUE(started);
  logic::CommonAIData& ai = *battle->GetCommonAIData();
  const int32_t north = ai.CreateZone("north");
  ASSERT_EQ(ai.GetZone(north).size(), 2u);
  EXPECT_EQ(ai.GetZone(north).front(), (common::PointT<float>{12.0f, -3.0f}));
  const int32_t road = ai.CreatePath("road");
  EXPECT_EQ(ai.GetPath(road).front(), (common::PointT<float>{1.0f, 2.0f}));
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  // Placed between the quotes of a name test, this text would close them and match north as well.
  // The call still creates a zone with the next index, but an empty one.
  const int32_t forged = ai.CreateZone("x' or @name='north");
  EXPECT_EQ(forged, north + 1);
  EXPECT_TRUE(ai.GetZone(forged).empty());
  EXPECT_TRUE(ai.GetZone(ai.CreateZone("nowhere")).empty());
}

}  // namespace
