#pragma once
// logic::TrafficController: the battle's registry of ground units in motion. One record per unit:
// where it was sent, the final destination it will stop at, the point it heads for now, its
// squad's speed limit, time stamps and flag words. Squads, the combat state and the units give
// destinations through the setters; every 500 ms its repeater ("Repeater_TrafficController") runs
// the step, which keeps the records in line with the living units, recomputes queued final
// destinations around obstacles, refreshes each unit's nearby vehicles and obstacle pieces, turns
// every unit's goal into a short plan clear of obstacles and neighbours, and marks units that make
// no progress.
// Rules: logic thread only, inside the evaluation queue; owned by the combat state, which saves it
// and covers it by its checksum. Every walk goes in ascending unit id or the unit table's order.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/PointT.h"
#include "logic/Core/Position.h"
#include "logic/Core/Repeater.h"
#include "zorez/Archive/Archive.h"

namespace logic {

class Unit;
struct FigureSegment;
struct PlacementMember;
class Polygon;
struct TrafficScratch;

class TrafficController : public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::TrafficController";
  static constexpr int32_t kPeriod = 500;

  // movementFlags bits.
  static constexpr uint32_t kIgnoreOtherUnits = 32;
  static constexpr uint32_t kIgnoreObstacles = 64;
  static constexpr uint32_t kDriveBackward = 512;
  static constexpr uint32_t kKeepFinalHeading = 1024;
  // fdfFlags bits.
  static constexpr uint32_t kRecomputeFinalDest = 1;
  static constexpr uint32_t kExactFinalDest = 2;
  // actionFlags bits.
  static constexpr uint32_t kIgnoreNeighbours = 1;
  static constexpr uint32_t kFinalApproach = 2;
  static constexpr uint32_t kBackingOff = 4;
  // moveProblemsFlags bits.
  static constexpr uint32_t kNoProgress = 1;
  static constexpr uint32_t kStuck = 2;
  static constexpr uint32_t kInsideSmallObstacle = 4;

  // One obstacle piece near a unit and the map entity it belongs to.
  struct NearSegment {
    common::PointT<float> a;
    common::PointT<float> b;
    int32_t entityID = -1;
    // Its saved values are its bytes: a.x, a.y, b.x, b.y, entityID, laid out as asserted below.
    static constexpr bool kArchiveBareBytes = true;
    // "a", "b", "entityID".
    void Serialize(kv::Archive& ar) { ar.Member("a", a).Member("b", b).Member("entityID", entityID); }
  };
  static_assert(sizeof(common::PointT<float>) == 8 && offsetof(common::PointT<float>, y) == 4 &&
                offsetof(NearSegment, b) == 8 && offsetof(NearSegment, entityID) == 16 && sizeof(NearSegment) == 20);

  // The traffic record of one unit (saved).
  struct UnitData {
    common::PointT<float> originalDest;   // the destination of the order that sent the unit
    common::PointT<float> mxProgressP;    // where its present samples end
    uint32_t movementFlags = 0;           // goal flags (k... above)
    uint32_t fdfFlags = 0;                // destination flags
    uint32_t actionFlags = 0;             // the crowding pass's state bits
    Position originalIdealDest;           // the last destination asked for
    Position idealFinalDest;              // where it should stop, obstacles not yet considered
    Position finalDest;                   // where it will stop
    common::PointT<float> attractionPoint;  // the point it heads for now
    int32_t arrivalTime = 0;              // game time by which to reach it; past: none
    int32_t resetTime = 0;                // game time of its next replanning
    common::PointT<float> companyCenter;  // its formation's centre
    common::PointT<float> prevUnitPoint;  // its position at the last destination or crowding pass
    float squadSpeedLimit = 10000000.0f;  // the default means none
    float magnitudeKoeff = 1.1f;
    int32_t lastSuccessMoveTime = 1000000000;  // game time it last made progress
    uint32_t moveProblemsFlags = 0;

    // The fields in their archive order ("originalDest" ... "squadSpeedLimit").
    void Serialize(kv::Archive& ar);
  };

  // Empty, lastRunTime -1; adds its repeater to the current combat state's queue at the next
  // moment (first step 1 ms after creation, then every 500 ms).
  TrafficController();
  ~TrafficController();
  TrafficController(const TrafficController&) = delete;
  TrafficController& operator=(const TrafficController&) = delete;

  // The period of the step, 500 ms.
  int32_t GetPeriod() const { return kPeriod; }
  // The battle's start hook; does nothing.
  void Start() {}
  // The periodic work: dead records dropped, new units registered, final destinations, neighbour
  // lists, crowding, move problems, in this order.
  void step();
  // "m_PFData", "m_nearestUnits", "m_nearestSegments", "m_nearestDirs", "m_UnitsToUpdateFinalDest",
  // "lastRunTime".
  void Serialize(kv::Archive& ar);

  // The unit's record. An id without one logs "TrafficController::getUnitData unit ID=%d is not
  // registered yet" and gives a scratch record of defaults: what is written to it is not kept.
  UnitData& getUnitData(int32_t unitID);
  // Creates the unit's record when absent; its goal becomes its position, arrival now, flags 0.
  // Callers pass live units.
  void registerUnit(int32_t unitID);
  // attractionPoint, movementFlags and arrivalTime of the unit's record (through getUnitData).
  UnitData& setUnitGoal(int32_t unitID, const Position& goal, uint32_t flags, int32_t arrivalTime);
  // The unit is replanned no later than time.
  void limitResetTime(int32_t unitID, int32_t time);
  // The unit changes its state until time: it is replanned no later than then. Nothing for a unit
  // without a record.
  void limitStateChangeEnd(int32_t unitID, int32_t time);
  // Sends a live unit to dest: within the arrival radius (1.7 radius, at least 2.5) it stops where
  // it stands and turns; a new destination is jittered by two draws of the battle's generator
  // (x first); flag bit 0 queues its final destination for recomputation. Others do nothing.
  void setUnitDestination(int32_t unitID, const Position& dest, uint32_t flags = 0,
                          common::PointT<float> companyCenter = {});
  // Every destination of a live unit's record becomes p, without radius or jitter; flag bit 0
  // queues it. Others do nothing.
  void resetUnitDestination(int32_t unitID, const Position& p, uint32_t flags);
  // Queues, in ascending id, every unit whose final destination lies inside the outline of the map
  // entity; nothing for a negative id or one without an outline.
  void queueUnitsInsideEntity(int32_t mapEntityID);
  // Moves the queued units' final destinations (fdfFlags bit 0) to the nearest free spot outside
  // inflated obstacles and the other units' footprints, reachable from the company's centre or an
  // earlier spot of the company and 14 or more from the map's edge; vehicles first, infantry
  // retries with halved clearance. Nothing when force is false and the queue is empty; the queue
  // ends empty and the grid as it was (no entity kFootprintEntityID, every figure radius 0).
  void updateFinalDestinations(bool force);
  // The map entity the placement pass files footprints under while it runs.
  static constexpr int32_t kFootprintEntityID = 32167;
  // Drops what the placement passes keep from pass to pass (the footprints and the pair
  // crossings): the next pass builds everything afresh, with the same results.
  void forgetPlacementCaches();
  // Appends the four edges of the unit's footprint (height along, width across) at the pose,
  // front-left -> front-right -> back-right -> back-left -> front-left.
  static void footprintPolygon(const Unit& unit, const Position& pose, std::vector<FigureSegment>& edges);
  // 6 |p - ideal| + |p - centre|, plus |p - centre| again when p lies farther from the centre
  // than the ideal point.
  static float candidateCost(common::PointT<float> p, common::PointT<float> ideal, common::PointT<float> centre);
  // One unit waiting for its placement and its distance to its ideal destination.
  struct PlacementEntry {
    int32_t unitID = -1;
    float distance = 0.0f;
  };
  // The placement order: vehicles, units not queued, larger radius, nearer the ideal destination,
  // smaller company id, smaller unit id. The entries name live units.
  bool placementBefore(const PlacementEntry& a, const PlacementEntry& b, const std::set<int32_t>& queued) const;
  // Whether the footprints (width + 0.5 across, height + 0.5 along the heading) of a at poseA and
  // b at poseB overlap. Two infantry never do; infantry overlaps only by the circle and centre tests.
  static bool footprintsOverlap(const Unit& a, const Position& poseA, const Unit& b, const Position& poseB);
  // The distance along either axis beyond which footprintsOverlap(a, ., b, .) finds two poses
  // apart without further tests, for a pair that is not two infantry.
  static float footprintReach(const Unit& a, const Unit& b);
  // Whether U stands inside the outline of the nearest small obstacle among its nearby pieces.
  bool moveProblemAtObstacle(int32_t unitID);

  // The map-property bits that block a unit of the movement class (1, 2, 4; any other class 6).
  static uint32_t classMask(uint32_t movementClass);

  // ---- crowding: every traffic unit's goal turned into a short timed plan ----
  // Infantry first steps out of the way of a vehicle about to run it over (held 1000 ms), else
  // plans as planLocalMove does.
  void planInfantryMove(int32_t unitID, bool secondPass);
  // The fan of candidate headings toward the goal, each simulated against obstacles and the
  // predicted motion of the neighbours; the best is adopted, a back-off tried when the unit is
  // stuck. The second pass fixes the next replanning time (one random draw per completed plan).
  void planLocalMove(int32_t unitID, bool secondPass);
  // Cuts a vehicle's plan before its first conflict with a neighbour.
  void shortenPlan(int32_t unitID);
  // Seconds until the unit first runs into a neighbour it was free of, within horizon.
  float firstConflictTime(int32_t unitID, float horizon);
  // Cuts a fresh plan at the first step blocked by obstacles.
  void trimPlanAtObstacle(int32_t unitID);
  // 0 free, 1 runs into a neighbour, 2 blocked by an obstacle: one step of a plan ending t s ahead.
  int32_t checkSample(int32_t unitID, const Position& from, const Position& to, float t);
  // Whether the unit at to overlaps a neighbour at its pose t s ahead (followers heading the same
  // way within 30 degrees and not much slower are ignored).
  bool hitsNeighbour(int32_t unitID, const Position& from, const Position& to, float t);
  // Whether the step from -> to, or a vehicle's footprint at to, meets an obstacle of its class.
  bool isPoseBlocked(int32_t unitID, const Position& from, const Position& to);
  // False when isPoseBlocked answers false for every step between poses of the unit's plan
  // (calcPosition at times 0 and later): no piece lies in the cells around them and no map is
  // asked. True when one may be blocked or the plan's poses cannot be bounded.
  bool planMayMeetObstacles(int32_t unitID);
  // Whether the corridor of the width from a to b crosses no obstacle of the mask.
  bool isCorridorFree(common::PointT<float> a, common::PointT<float> b, float width, uint32_t mask);
  // The score of a candidate ending at end after walked seconds; larger is better.
  float scoreCandidate(const Unit& unit, const UnitData& data, const Position& end, float walked, int32_t level,
                       bool backOff, float weight);

  // The step's parts, in step order.
  void removeDeadUnits();
  void registerNewUnits();
  void updateNearest();
  void resolveCrowding();
  void updateMoveProblems();

  // Saved state, public for the squads and the movement reviewer.
  std::map<int32_t, UnitData> m_PFData;                           // by unit id
  std::map<int32_t, std::vector<int32_t>> m_nearestUnits;         // nearby vehicles, nearest first
  std::map<int32_t, std::vector<NearSegment>> m_nearestSegments;  // nearby obstacle pieces
  std::map<int32_t, std::vector<int32_t>> m_nearestDirs;          // kept empty
  std::vector<int32_t> m_UnitsToUpdateFinalDest;                  // queue order, repeats allowed
  int32_t lastRunTime = -1;                                       // game time of the last crowding pass

 private:
  // What one placement pass carries from unit to unit.
  struct PlacementPass {
    const std::set<int32_t>* queued = nullptr;
    std::map<int32_t, std::vector<common::PointT<float>>>* companyDestinations = nullptr;  // by company id
    float clearance = 0.0f;  // the figure radius last set
    uint32_t mask = 0;
    int32_t factor = 0;      // the sweep's clearance divisor
    bool keepUndisturbed = false;  // whether unqueued infantry out of reach of this pass's changes keeps its spot unsearched
    float width = 0.0f;
    float height = 0.0f;
  };
  // Places one unit; false when an infantry unit found no spot and retries in the next sweep.
  bool placeUnit(const PlacementEntry& entry, PlacementPass& pass);
  // Files the member's footprint at the pose as a figure of kFootprintEntityID.
  void enterFootprint(const PlacementMember& member, const Position& pose, float radius);

  UnitData m_unregistered;  // not saved: the scratch record of unregistered ids
  std::unique_ptr<TrafficScratch> m_scratch;  // not saved: the hot loops' reused storage
};

// Whether q lies inside or on the convex polygon p[0..n] (p[n] == p[0]), either winding.
bool PointInConvexPolygon(const common::PointT<float>* p, int32_t n, common::PointT<float> q);
// Whether segments a-b and c-d cross or (nearly) touch, collinear touching included.
bool SegmentsIntersect(common::PointT<float> a, common::PointT<float> b, common::PointT<float> c,
                       common::PointT<float> d);

namespace eval {
// The controller's periodic evaluation, registered as "Repeater_TrafficController".
template <>
inline constexpr const char* kRepeaterTypeName<TrafficController> =
    "class logic::eval::Repeater<class logic::TrafficController>";
template <>
struct RepeatedObject<TrafficController> {
  static int32_t Period(TrafficController& object) { return object.GetPeriod(); }
  static void Step(TrafficController& object, CombatState&) { object.step(); }
};
}  // namespace eval

}  // namespace logic
