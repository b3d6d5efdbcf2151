// The zone commands applied to a battle: what lies wholly inside a destroyed zone goes (units
// vanish, buildings leave the screen at once), what touches its outline stays, the outline blocks
// moves on every passability layer; the playable zone shows only on its combatant's client.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/Commands/MissionCommands.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/PathPlanner.h"
#include "logic/Scenario/Script/ZoneCommands.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/DamageFixture.h"
#include "tests/logic/Scenario/Script/ScriptCommandSupport.h"

namespace {

namespace control = logic::cmd::control;
using script_test::Point;

// A battle on a 200 x 200 grid of 5-unit cells with the zone (40, 40) - (80, 80).
class DestroyAllInZone : public combat_test::DamageTest {
 protected:
  // The half length is 2 and the half width 1, so at heading 0 a unit centred at x has its rear at
  // x - 2. The border cases below are built on that.
  DestroyAllInZone() {
    vehicle.width = 2.0f;   // across the heading: y at heading 0
    vehicle.height = 4.0f;  // along the heading: x from -2 to 2 at heading 0
  }
  // Runs the command directly on the battle with no queue between, so its effects can be checked
  // as soon as this returns.
  void Destroy(const std::vector<Point>& corners) {
    control::DestroyAllInZoneCmd command;
    command.m_zone = script_test::Zone(corners);
    command.Run(cs);
  }
  void DestroyTheSquare() { Destroy({{40, 40}, {80, 40}, {80, 80}, {40, 80}}); }
  // Reads the hit points through the reference that Place returned, so a destroyed unit must still
  // be reachable after the command ran.
  bool Gone(const logic::Unit& unit) const { return unit.m_HP <= 0; }
};

// The rears lie at 38.5, 40.005 and 40.05 for the centres 42.005 and 42.05 and the straddling
// 40.5. A gap of 0.005 to the outline still counts as touching and 0.05 no longer does, so the
// tolerance lies between the two.
TEST_F(DestroyAllInZone, AUnitWhollyInsideVanishesAndOneOnOrAcrossTheBorderSurvives) {
  logic::Unit& inside = Place(vehicle, 60.0f, 60.0f);
  logic::Unit& straddling = Place(vehicle, 40.5f, 60.0f);         // its rear 1.5 outside
  logic::Unit& cornerOnOutline = Place(vehicle, 42.005f, 60.0f);  // its rear 0.005 off x = 40
  logic::Unit& justInside = Place(vehicle, 42.05f, 70.0f);        // 0.05 off: inside
  logic::Unit& outside = Place(vehicle, 100.0f, 100.0f);
  // Turned by 45 degrees, its one rearmost corner (2.1213 behind its centre) 0.005 off x = 40.
  logic::Unit& oneCorner = Place(vehicle, 42.1263f, 50.0f, 0.785398163f);
  DestroyTheSquare();
  EXPECT_TRUE(Gone(inside));
  EXPECT_TRUE(inside.hasFlags(logic::Unit::kDisappearsOnDeath));
  EXPECT_TRUE(Gone(justInside));
  EXPECT_FALSE(Gone(straddling));
  EXPECT_FALSE(Gone(cornerOnOutline));
  EXPECT_FALSE(Gone(outside));
  // At 45 degrees the rearmost corner is (2 + 1) * 0.7071 = 2.1213 behind the centre, at x =
  // 40.005, while the other rear corner is only 0.7071 behind it. One touching corner is enough to
  // keep the unit.
  EXPECT_FALSE(Gone(oneCorner));
  EXPECT_FALSE(straddling.hasFlags(logic::Unit::kDisappearsOnDeath));
  // Each vanished unit gets a command of its own, in the order the units were placed.
  const auto vanished = Take<dsp::cmd::Disappear>();
  ASSERT_EQ(vanished.size(), 2u);
  EXPECT_EQ(vanished[0]->m_listDisappearingUnits, (std::vector<int32_t>{inside.m_unitID}));
  EXPECT_EQ(vanished[1]->m_listDisappearingUnits, (std::vector<int32_t>{justInside.m_unitID}));
}

TEST_F(DestroyAllInZone, AUnitFiledInSeveralCellsIsTestedOnce) {
  logic::Unit& unit = Place(vehicle, 60.0f, 60.0f);
  // Filed in three more cells of the rectangle, as a unit on a cell border may be.
  cs.m_grid->fileUnit(unit.m_unitID, 45.0f, 45.0f);
  // The four positions are at least 15 apart on an axis, so with 5-unit cells they are four
  // different cells, and a walk over the cells of the zone meets the same unit four times.
  cs.m_grid->fileUnit(unit.m_unitID, 75.0f, 45.0f);
  cs.m_grid->fileUnit(unit.m_unitID, 75.0f, 75.0f);
  DestroyTheSquare();
  EXPECT_TRUE(Gone(unit));
  EXPECT_EQ(Take<dsp::cmd::Disappear>().size(), 1u);  // one death, not four
}

TEST_F(DestroyAllInZone, ABuildingWhollyInsideGoesAtOnceOnScreenAndInTheBattleAndOnePartlyInsideStays) {
  const int32_t house = Entity(60.0f, 60.0f, 50, 0);
  // The centre is only 0.5 inside the outline, so the footprint reaches across x = 40.
  const int32_t onBorder = Entity(40.5f, 60.0f, 50, 0);
  const int32_t ruin = Entity(70.0f, 70.0f, 50, 0);
  Record(ruin).HP = -1;  // destroyed before: skipped
  DestroyTheSquare();
  EXPECT_FALSE(cs.m_grid->hasMapEntity(house));
  EXPECT_TRUE(cs.m_grid->hasMapEntity(onBorder));
  EXPECT_EQ(Record(onBorder).HP, 50);
  // Only the house is reported: the ruin lies inside too, but its hit points were already below
  // zero.
  const auto instantly = Take<dsp::cmd::DestroyMapEntityInstantly>();
  ASSERT_EQ(instantly.size(), 1u);
  EXPECT_EQ(instantly[0]->m_zLogicalID, house);
}

TEST_F(DestroyAllInZone, AMoveAcrossTheOutlineCostsTheBlockedCostOnEveryLayerAndOneInsideDoesNot) {
  // Taken before the zone is destroyed, this shows that the same move is passable on all three
  // layers, so the blocked cost found later comes from the outline.
  for (int32_t layer = 0; layer < 3; ++layer) {
    const logic::PathCostContext context{nullptr, cs.m_grid.get(), 1.0f, layer};
    EXPECT_LT(PathPlanner::segmentCost(context, {30.0f, 60.0f}, {60.0f, 60.0f}), PathPlanner::kBlockedCost) << layer;
  }
  DestroyTheSquare();
  for (int32_t layer = 0; layer < 3; ++layer) {
    SCOPED_TRACE(layer);
    const logic::PathCostContext context{nullptr, cs.m_grid.get(), 1.0f, layer};
    EXPECT_EQ(PathPlanner::segmentCost(context, {30.0f, 60.0f}, {60.0f, 60.0f}), PathPlanner::kBlockedCost);
    // The first move crosses the edge x = 40 once; this one enters through y = 40 and leaves
    // through y = 80.
    EXPECT_EQ(PathPlanner::segmentCost(context, {60.0f, 30.0f}, {60.0f, 90.0f}), PathPlanner::kBlockedCost);
    // From (50, 50) to (70, 70) the move never meets an edge: the outline blocks, the interior
    // does not.
    EXPECT_LT(PathPlanner::segmentCost(context, {50.0f, 50.0f}, {70.0f, 70.0f}), PathPlanner::kBlockedCost);
  }
}

TEST_F(DestroyAllInZone, AZoneWithAPointThatIsNotFiniteDestroysNothingAndAddsNoObstacle) {
  logic::Unit& inside = Place(vehicle, 60.0f, 60.0f);
  // Counted beforehand, so the check does not depend on what the grid already holds.
  const size_t obstacles = cs.m_grid->GetObstacleSegmentCount();
  test::LogCapture log;
  // The bad corner is shared by two edges of the polygon, yet a single line is logged and the
  // whole zone is dropped, not just those edges.
  Destroy({{40, 40}, {std::numeric_limits<float>::quiet_NaN(), 40}, {80, 80}, {40, 80}});
  EXPECT_FALSE(Gone(inside));
  EXPECT_EQ(cs.m_grid->GetObstacleSegmentCount(), obstacles);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], u"ERROR: DestroyAllInZoneCmd::Apply: the zone has a point that is not finite.");
}

TEST_F(DestroyAllInZone, ACommandWithoutAZoneDoesNothing) {
  logic::Unit& inside = Place(vehicle, 60.0f, 60.0f);
  // m_zone is left unset; the command must accept that and leave the battle as it was.
  control::DestroyAllInZoneCmd command;
  command.Run(cs);
  EXPECT_FALSE(Gone(inside));
}

// The playable zone on a client whose local combatant the test chooses.
class PlayableZone : public combat_test::CombatStateTest {
 protected:
  // Fills every field with a distinct value, so a field that is lost or swapped on the way to the
  // display command shows up.
  static std::unique_ptr<control::SetPlayableZone> Zone(int32_t combatant) {
    auto zone = std::make_unique<control::SetPlayableZone>();
    zone->m_width = 1.5f;
    zone->m_length = 10.0f;
    zone->m_texture = u"Data/GUI/Game/3D/playable_border.dds";
    zone->m_minimap = u"Data/GUI/zone_1.dds";
    zone->m_points = {{0, 0}, {100, 0}, {100, 100}};
    zone->m_combatantID = combatant;
    return zone;
  }
};

TEST_F(PlayableZone, ShowsOnlyOnTheClientOfItsCombatant) {
  // Constructing the client is enough to make it the current one, which the assertion below
  // confirms before the commands rely on it.
  logic::GameClient client;
  client.SetLocalCombatantID(1);
  const auto current = logic::GetCurrentGameClient();
  ASSERT_EQ(current, &client);

  // Combatant 0 is not the local combatant 1, so nothing may be sent. Take also hands over what
  // was collected, so each later count covers only the latest command.
  Zone(0)->Run(cs);
  EXPECT_TRUE(Take<dsp::cmd::SetPlayableZone>().empty());
  Zone(1)->Run(cs);
  auto shown = Take<dsp::cmd::SetPlayableZone>();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->m_combatantID, 1);
  EXPECT_EQ(shown[0]->m_width, 1.5f);
  EXPECT_EQ(shown[0]->m_length, 10.0f);
  EXPECT_EQ(shown[0]->m_texture, u"Data/GUI/Game/3D/playable_border.dds");
  EXPECT_EQ(shown[0]->m_minimap, u"Data/GUI/zone_1.dds");
  EXPECT_EQ(shown[0]->m_points, (std::vector<dsp::cmd::MapPoint>{{0, 0}, {100, 0}, {100, 100}}));

  // Unset: no points clear the border of this client.
  control::SetPlayableZone unset;
  unset.m_combatantID = 1;
  // An empty point list is still sent on, because the client needs the command to remove the
  // border it shows.
  unset.Run(cs);
  shown = Take<dsp::cmd::SetPlayableZone>();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0]->m_points.empty());
}

TEST_F(PlayableZone, WithoutAClientOnlyCommandsForNoCombatantShow) {
  ASSERT_EQ(logic::GetCurrentGameClient(), nullptr);
  Zone(0)->Run(cs);
  // Having no client is not the same as being combatant 0; only the id -1 gets through.
  EXPECT_TRUE(Take<dsp::cmd::SetPlayableZone>().empty());
  Zone(-1)->Run(cs);
  EXPECT_EQ(Take<dsp::cmd::SetPlayableZone>().size(), 1u);
}

TEST_F(PlayableZone, NamesThatLeaveTheirResourceMountAreLoggedAndReplaced) {
  const struct {
    const char16_t* texture;
    const char16_t* minimap;
    // True when at least one of the two names is refused; in the third row only the minimap is.
    bool refused;
  } rows[] = {
      {u"../../etc/passwd", u"Data/GUI/zone.dds", true},        {u"/etc/shadow", u"Data/GUI/zone.dds", true},
      {u"Data\\GUI\\border.dds", u"C:/Windows/zone.dds", true}, {u"Data//GUI/border.dds", u"Data/GUI/zone.dds", true},
      {u"Data\\GUI\\border.dds", u"Data/GUI/zone.dds", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << kv::kvString(row.texture).ToUtf8() << " " << kv::kvString(row.minimap).ToUtf8());
    // The id -1 makes the command show without a client, so each row yields exactly one display
    // command, refused or not.
    auto zone = Zone(-1);
    zone->m_texture = row.texture;
    zone->m_minimap = row.minimap;
    test::LogCapture log;
    zone->Run(cs);
    auto shown = Take<dsp::cmd::SetPlayableZone>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(log.Lines().empty(), !row.refused);
    // The row does not say which name was refused, so each may be kept or replaced: the texture by
    // the default one, the minimap by an empty name.
    const bool textureSafe =
        shown[0]->m_texture == row.texture || shown[0]->m_texture == dsp::cmd::SetPlayableZone::kDefaultTexture;
    EXPECT_TRUE(textureSafe);
    EXPECT_TRUE(shown[0]->m_minimap == row.minimap || shown[0]->m_minimap.empty());
    // This settles the first row, where the texture with the parent steps must have become the
    // default.
    EXPECT_EQ(shown[0]->m_texture.find(u".."), std::u16string::npos);
    // Likewise the drive letter of the third row must be gone, which leaves the empty minimap as
    // the only accepted result there.
    EXPECT_EQ(shown[0]->m_minimap.find(u":"), std::u16string::npos);
  }
}

}  // namespace
