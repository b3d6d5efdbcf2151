// The objective marker commands applied to a battle: the objectives' attached control points and
// marks, and one display command per combatant in the combatant table's order.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "dsp/Commands/MissionCommands.h"
#include "logic/Movement/Grid.h"
#include "logic/Scenario/Script/ObjectiveMarkerCommands.h"
#include "tests/logic/Scenario/ScenarioTrackerFixture.h"

namespace {

namespace control = logic::cmd::control;

// Runs the control side's marker commands against a battle and checks two kinds of effect.
// Attaching or detaching a control point works on state: the tracker's set of points for an
// objective and, on a detach, the mark held by the point itself. The other commands leave their
// result as display commands, which a test collects with Take and compares combatant by combatant.
// Objectives, points, combatants and tagged entities have to be added before the command runs,
// since Run works on what the battle holds at that moment.
class ObjectiveMarkers : public scenario_test::TrackerTest {
 protected:
  void Attach(int32_t objective, int32_t point) {
    control::ObjectiveAttachControlPoint attach;
    attach.m_objectiveID = objective;
    attach.m_pointID = point;
    attach.Run(cs);
  }
  void Detach(int32_t objective, int32_t point) {
    control::ObjectiveDetachControlPoint detach;
    detach.m_objectiveID = objective;
    detach.m_pointID = point;
    detach.Run(cs);
  }
  // Dereferences the lookup result, so the objective must have been inserted first; for an unknown
  // one getObjective gives null, as the next test checks for objective 8.
  const std::set<int32_t>& PointsOf(int32_t objective) { return Tracker().getObjective(objective)->controlPoints; }
};

TEST_F(ObjectiveMarkers, OnePointAttachedTwiceKeepsOneEntryAndAnUnknownObjectiveTakesNone) {
  Tracker().insertObjective(1);
  Attach(1, 5);
  Attach(1, 5);
  Attach(8, 5);
  // Two attaches of point 5 leave {5}, since the points are held in a set. The attach to objective
  // 8 neither creates that objective nor disturbs the entry of objective 1.
  EXPECT_EQ(PointsOf(1), (std::set<int32_t>{5}));
  EXPECT_EQ(Tracker().getObjective(8), nullptr);
  EXPECT_TRUE(Take<dsp::CmdBase>().empty());
}

TEST_F(ObjectiveMarkers, DetachingClearsOnlyAMarkOfThisObjective) {
  Tracker().insertObjective(1);
  Tracker().insertObjective(2);
  logic::ControlPoint& mine = AddPoint(5, -1);
  logic::ControlPoint& theirs = AddPoint(6, -1);
  Attach(1, 5);
  Attach(1, 6);
  // The marks are set by hand and differ from the set: both points are attached to objective 1,
  // but point 6 carries the id of objective 2.
  mine.objectiveID = 1;
  mine.isObjective = true;
  theirs.objectiveID = 2;
  theirs.isObjective = true;

  Detach(1, 5);
  // Takes point 6 out of the set of objective 1 but keeps its mark, because the point's
  // objectiveID is 2 and not the detached 1. Clearing it would take away the mark of another
  // objective.
  Detach(1, 6);
  EXPECT_TRUE(PointsOf(1).empty());
  EXPECT_EQ(mine.objectiveID, -1);
  EXPECT_FALSE(mine.isObjective);
  EXPECT_EQ(theirs.objectiveID, 2);
  EXPECT_TRUE(theirs.isObjective);

  // An unknown objective skips its set and still clears a mark of its id; an unknown point is fine.
  mine.objectiveID = 9;
  mine.isObjective = true;
  Detach(9, 5);
  Detach(9, 77);
  EXPECT_EQ(mine.objectiveID, -1);
}

// The marker of a display command, whatever its class.
dsp::cmd::ObjectiveMarker MarkerOf(const dsp::CmdBase& command) {
  // Three classes carry a whole marker, while a removal holds the index and the combatant as
  // separate fields. The removal is rebuilt as {-1, markerIndex, combatantID}, so one comparison
  // serves all rows.
  if (const auto* c = dynamic_cast<const dsp::cmd::ObjectiveAttachMapPoint*>(&command)) return c->m_marker;
  if (const auto* c = dynamic_cast<const dsp::cmd::ObjectiveAttachGroup*>(&command)) return c->m_marker;
  if (const auto* c = dynamic_cast<const dsp::cmd::ObjectiveAttachTaggedObject*>(&command)) return c->m_marker;
  if (const auto* c = dynamic_cast<const dsp::cmd::RemoveObjectiveMarker*>(&command))
    return {-1, c->markerIndex, c->combatantID};
  // No row expects -9, so a command of some other class fails the comparison instead of matching
  // by chance.
  return {-9, -9, -9};
}

TEST_F(ObjectiveMarkers, EachMarkerCommandPushesOneCommandPerCombatantInTableOrder) {
  const std::vector<int32_t> combatants = {AddCombatant(), AddCombatant(), AddCombatant()};
  cs.m_grid->setTaggedEntity(u"bridge", 12);
  cs.m_grid->setTaggedEntity(u"tower", 14);

  const struct {
    const char* what;
    std::function<std::unique_ptr<control::ControlBase>()> make;
    int32_t objective;  // -1: a removal
    std::function<void(const dsp::CmdBase&)> check;
  } rows[] = {
      {"map point",
       [] {
         auto c = std::make_unique<control::ObjectiveAttachMapPoint>();
         c->m_objectiveID = 3;
         c->m_place = {2.5f, {30.0f, 40.0f}};
         c->m_markerIndex = 7;
         return std::unique_ptr<control::ControlBase>(std::move(c));
       },
       3,
       [](const dsp::CmdBase& command) {
         const auto& c = dynamic_cast<const dsp::cmd::ObjectiveAttachMapPoint&>(command);
         EXPECT_EQ(c.m_point, (dsp::cmd::MapPoint{30.0f, 40.0f}));
         EXPECT_EQ(c.m_height, 2.5f);
       }},
      {"group",
       [] {
         auto c = std::make_unique<control::ObjectiveAttachGroup>();
         c->m_objectiveID = 3;
         // Unsorted and with a repeat: the display command must carry the ids as given, without
         // sorting or merging them.
         c->m_companyIDs = {4, 2, 4};
         c->m_markerIndex = 7;
         return std::unique_ptr<control::ControlBase>(std::move(c));
       },
       3,
       [](const dsp::CmdBase& command) {
         EXPECT_EQ(dynamic_cast<const dsp::cmd::ObjectiveAttachGroup&>(command).m_companyIDs,
                   (std::vector<int32_t>{4, 2, 4}));
       }},
      {"tagged objects",
       [] {
         auto c = std::make_unique<control::ObjectiveAttachTaggedObject>();
         c->m_objectiveID = 3;
         // Tags resolve in the order given, not in the order the entities were set: tower, bridge,
         // tower give 14, 12, 14.
         c->m_tags = {1.5f, {u"tower", u"nothing", u"bridge", u"tower"}};
         c->m_markerIndex = 7;
         return std::unique_ptr<control::ControlBase>(std::move(c));
       },
       3,
       [](const dsp::CmdBase& command) {
         const auto& c = dynamic_cast<const dsp::cmd::ObjectiveAttachTaggedObject&>(command);
         EXPECT_EQ(c.m_mapEntityIDs, (std::vector<int32_t>{14, 12, 14}));  // the unknown tag dropped
         EXPECT_EQ(c.m_height, 1.5f);
       }},
      {"removal of a marker never attached",
       [] {
         auto c = std::make_unique<control::ObjectiveRemoveMarker>();
         c->m_markerIndex = 7;
         return std::unique_ptr<control::ControlBase>(std::move(c));
       },
       -1,
       [](const dsp::CmdBase& command) {
         EXPECT_NE(dynamic_cast<const dsp::cmd::RemoveObjectiveMarker*>(&command), nullptr);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    row.make()->Run(cs);
    const auto pushed = Take<dsp::CmdBase>();
    // Stops the test on a wrong count, since the loop below indexes combatants by the position of
    // each pushed command. The exact count in every row also relies on Take having emptied the
    // queue after the row before.
    ASSERT_EQ(pushed.size(), combatants.size());
    for (size_t i = 0; i < pushed.size(); ++i) {
      EXPECT_EQ(MarkerOf(*pushed[i]), (dsp::cmd::ObjectiveMarker{row.objective, 7, combatants[i]}));
      row.check(*pushed[i]);
    }
  }
}

TEST_F(ObjectiveMarkers, TaggedObjectsWithoutAnyEntityStillPushTheirMarkers) {
  AddCombatant();
  control::ObjectiveAttachTaggedObject tagged;
  // No entity carries this tag, so the id list comes out empty, yet the one combatant still gets
  // its command.
  tagged.m_tags.second = {u"nothing"};
  tagged.Run(cs);
  const auto pushed = Take<dsp::cmd::ObjectiveAttachTaggedObject>();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_TRUE(pushed[0]->m_mapEntityIDs.empty());
}

TEST_F(ObjectiveMarkers, AQueuedMarkerCloneIsAnEqualCopy) {
  dsp::cmd::ObjectiveAttachTaggedObject marker;
  marker.m_marker = {3, 7, 1};
  marker.m_height = 2.0f;
  marker.m_mapEntityIDs = {4, 5};
  std::unique_ptr<dsp::CmdBase> copy(marker.Clone());
  // The copy is held by its base class; the cast to a reference throws if the clone lost its
  // concrete class, which fails the test too.
  const auto& same = dynamic_cast<const dsp::cmd::ObjectiveAttachTaggedObject&>(*copy);
  EXPECT_EQ(same.m_marker, marker.m_marker);
  EXPECT_EQ(same.m_height, 2.0f);
  EXPECT_EQ(same.m_mapEntityIDs, marker.m_mapEntityIDs);
}

}  // namespace
