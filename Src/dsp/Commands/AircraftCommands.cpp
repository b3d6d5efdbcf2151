/*
 * Holds the state and arithmetic behind the aircraft commands, while the dispatcher's Step
 * overloads carry them out. A flight command owns a tracker for its trajectory; when the aircraft
 * is shot down the dispatcher replaces it with an Aircraft2DeathTracker, whose Init must come
 * before Update and IsNearTarget. The fall's end velocity and target then pass to
 * CmdAircraftDestroy for the crash. Each Process hands the command to its own Step and counts as
 * finished without a dispatcher. The Serialize methods store progress as well as settings, so a
 * command can go on from the middle of a flight, fall or crash.
 */
#include "dsp/Commands/AircraftCommands.h"

#include <algorithm>
#include <cmath>

#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "dsp/Trajectories/TerrainHeight.h"
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "engine/Math/crvMathArchive.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"

namespace dsp {

namespace {

// While this is null no scan radius can be looked up, and start heights come from the terrain at
// the target point alone.
CompanyPrototypeNameQuery g_companyPrototypeName = nullptr;

// The ten directions and ten steps of the altitude scan.
constexpr int32_t kScanDirections = 10;
constexpr int32_t kScanSteps = 10;
// A tenth of a full turn in radians, so ten directions close the circle.
constexpr float kScanAngleStep = 0.62831855f;
// The share of the aircraft's length, at its speed, before the end of the fall at which it crashes.
constexpr float kCrashLead = 0.3f;
// How fast the roll rate grows toward its limit, radians per second per second.
constexpr float kHeelAcceleration = 0.5f;

float Length(const crvVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
crvVec3 Scaled(const crvVec3& v, float k) { return {v.x * k, v.y * k, v.z * k}; }
// v at unit length; v itself when it has none.
crvVec3 Normalized(const crvVec3& v) {
  const float length = Length(v);
  return length > 0.0f ? Scaled(v, 1.0f / length) : v;
}
crvVec3 Cross(const crvVec3& p, const crvVec3& q) {
  return {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
}

// The curve as one value: a, b, c, d and the derived 3a and 2b, in that order.
struct PathValue {
  // A reference, so that loading writes straight into the tracker's curve. The derived a3 and b2
  // are archived too and are not recomputed here.
  crv::crvCubicSpline<crvVec3>& path;
  void Serialize(kv::Archive& ar) {
    ar.Unnamed(path.a).Unnamed(path.b).Unnamed(path.c).Unnamed(path.d).Unnamed(path.a3).Unnamed(path.b2);
  }
};

// The "alt_scan_radius" of the company prototype's altitude-scan item; -1 without one. The name
// goes into the query only through the query builder, which refuses text that could change what
// it matches.
float AltitudeScanRadius(int32_t companyPrototypeID) {
  if (g_companyPrototypeName == nullptr || companyPrototypeID < 0) return -1.0f;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return -1.0f;
  const kv::kvString name = g_companyPrototypeName(companyPrototypeID);
  kv::kvString query;
  if (!kv::kvDMQuery::Build(query, u"item[@prototype='%s']", {std::u16string_view(name)})) return -1.0f;
  // Held until the function returns, so that the walk through the nodes and the reading of the
  // value both happen under the lock. The name and the query are prepared before it is taken.
  kv::kvDataManager::DataLockGuard lock(*data);
  kv::kvDMNode* root = data->GetRoot();
  kv::kvDMNode* trajectories = root != nullptr ? root->GetChildByPath(u"preferences/aircrafts/trajectories") : nullptr;
  kv::kvDMNode* item = trajectories != nullptr ? trajectories->GetNode(query) : nullptr;
  return item != nullptr ? item->GetValueByPath(u"alt_scan_radius", Variant::fromFloat(-1.0f)).toFloat() : -1.0f;
}

}  // namespace

bool SetCompanyPrototypeNameQuery(CompanyPrototypeNameQuery query) {
  g_companyPrototypeName = query;
  return true;
}

// Takes the highest terrain found at the point and on ten rings around it, so a hill near the
// target lifts the whole flight. A radius of 200 samples rings at 20, 40 and so on up to 200, ten
// points on each. The result is at least the height at the point itself.
float AircraftStartHeight(float x, float z, int32_t companyPrototypeID) {
  float height = GetTerrainHeight(x, z);
  const float radius = AltitudeScanRadius(companyPrototypeID);
  // Written as a negated comparison so that a NaN radius skips the scan just as -1 and 0 do.
  if (!(radius > 0.0f)) return height;
  for (int32_t i = 0; i < kScanDirections; ++i) {
    const float angle = static_cast<float>(i) * kScanAngleStep;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int32_t j = 1; j <= kScanSteps; ++j) {
      const float r = radius * static_cast<float>(j) * 0.1f;
      height = std::max(height, GetTerrainHeight(x + r * c, z + r * s));
    }
  }
  return height;
}

// ---- Aircraft2DeathTracker --------------------------------------------------------------------

void Aircraft2DeathTracker::Init(const crvVec3& p0, const crvVec3& forward, float heel, float heelK, float speed,
                                 const crvVec3& p1, float deathTime, const AircraftFallData& fallData, float length,
                                 float draw) {
  // Prepares a fall from p0 to p1: the limit of the roll rate, the curve and the velocity left at
  // its end. The roll starts at the heel the aircraft flew with and at rate zero, so the change
  // from flight to fall shows no jump in bank.
  m_fCurrentTime = 0.0f;
  m_fDeathTime = deathTime;
  m_fSpeed = speed;
  m_fLength = length;
  m_fHeel = heel;
  m_fHeelK = heelK;
  m_fHeelSpeed = 0.0f;
  m_vTarget = p1;
  // The roll turns toward the side the crash point lies on (angles as atan2 gives them).
  const float toTarget = std::atan2(p1.z - p0.z, p1.x - p0.x);
  const float now = std::atan2(forward.z, forward.x);
  const float sign = now < toTarget ? 1.0f : -1.0f;
  const float half = m_fHeelK * 0.5f;
  // The limit grows with the cube of half the heel factor: a factor of 4 and a draw of 0.5 give
  // 0.5 * 8 = 4 radians per second. A factor of 0, which the caller passes when there is no air
  // trajectory, gives a limit of 0, and the heel then stays as it was.
  m_fMaxHeelSpeed = draw * half * half * half * sign;

  crvVec3 dive{fallData.m_vDirection[0], fallData.m_vDirection[1], fallData.m_vDirection[2]};
  // A dive without a direction goes on along the aircraft's forward axis.
  if (Length(dive) == 0.0f) dive = forward;
  crvVec3 t0 = Scaled(forward, speed);
  crvVec3 t1 = Scaled(Normalized(dive), speed);
  // The first build only serves to measure the curve. Its tangents are then stretched to the
  // measured length and the curve is built again, because the parameter runs from 0 to 1 over the
  // whole fall: at speed 60 and a measured length of 300, tangents of length 60 become 300.
  // Tangents of zero length are left alone to avoid a division by zero.
  m_Path.Build(p0, t0, p1, t1);
  const float curve = m_Path.Length(10);
  const float l0 = Length(t0);
  const float l1 = Length(t1);
  if (l0 > 0.0f) t0 = Scaled(t0, curve / l0);
  if (l1 > 0.0f) t1 = Scaled(t1, curve / l1);
  m_Path.Build(p0, t0, p1, t1);
  // Scaled by the speed and not by the curve length like t1, since the crash uses it as a velocity
  // in units per second for its drift.
  m_finalTangent = Scaled(Normalized(dive), speed);
}

void Aircraft2DeathTracker::Update(float dt, crvMat34& out) {
  m_fCurrentTime += dt;
  // The share of the fall that has passed: 1 s of a 4 s fall gives 0.25. A fall without duration
  // goes straight to the end of the curve.
  const float s = m_fDeathTime > 0.0f ? m_fCurrentTime / m_fDeathTime : 1.0f;
  const crvVec3 f = Normalized(m_Path.Tangent(s));
  // A horizontal axis square to the flight direction, so the wings are level before the heel is
  // applied. The heel then turns this axis and the up axis about the forward one.
  const crvVec3 r = Normalized(crvVec3{f.z, 0.0f, -f.x});
  const crvVec3 u = Normalized(Cross(f, r));
  const float c = std::cos(m_fHeel);
  const float sn = std::sin(m_fHeel);
  out.x = {c * r.x + sn * u.x, c * r.y + sn * u.y, c * r.z + sn * u.z};
  out.y = {-sn * r.x + c * u.x, -sn * r.y + c * u.y, -sn * r.z + c * u.z};
  out.z = f;
  out.translation = m_Path.Evaluate(s);
  // The heel advances after the axes are built, so the first frame still shows the heel given to
  // Init.
  m_fHeel += dt * m_fHeelSpeed;
  // The sign of the limit tells which way the rate grows and which clamp stops it. From rest, a
  // frame of 0.1 s changes the rate by 0.05.
  if (m_fMaxHeelSpeed > 0.0f)
    m_fHeelSpeed = std::min(m_fHeelSpeed + kHeelAcceleration * dt, m_fMaxHeelSpeed);
  else
    m_fHeelSpeed = std::max(m_fHeelSpeed - kHeelAcceleration * dt, m_fMaxHeelSpeed);
}

bool Aircraft2DeathTracker::IsNearTarget() const {
  const float lead = m_fSpeed > 0.0f && m_fLength > 0.0f ? kCrashLead * m_fLength / m_fSpeed : 0.0f;
  return m_fDeathTime - lead <= m_fCurrentTime;
}

void Aircraft2DeathTracker::Serialize(kv::Archive& ar) {
  PathValue path{m_Path};
  ar.Member("m_fDeathTime", m_fDeathTime)
      .Member("m_fCurrentTime", m_fCurrentTime)
      .Member("m_fHeel", m_fHeel)
      .Member("m_fHeelK", m_fHeelK)
      .Member("m_fHeelSpeed", m_fHeelSpeed)
      .Member("m_fMaxHeelSpeed", m_fMaxHeelSpeed)
      .Member("m_fLength", m_fLength)
      .Member("m_fSpeed", m_fSpeed)
      .Member("m_Path", path)
      .Member("m_finalTangent", m_finalTangent)
      .Member("m_vTarget", m_vTarget);
}

// ---- CmdAircraft2 -----------------------------------------------------------------------------

CmdAircraft2::CmdAircraft2() = default;

CmdAircraft2::CmdAircraft2(const TrajectoryBase* trajectory, int32_t formationIndex, const crvVec3& target, float dirX,
                           float dirZ, int32_t unitPrototypeID, int32_t unitID, int32_t companyID,
                           int32_t companyPrototypeID, float timeToTarget, float mapWidth, float mapDepth)
    : m_pTracker(std::make_unique<TrajectoryAirTracker>()),
      m_iPrototypeID(unitPrototypeID),
      m_iFormationIndex(formationIndex),
      m_iUnitID(unitID),
      m_iCompanyID(companyID),
      m_iCompanyPrototypeID(companyPrototypeID),
      m_Destructiveness(0.5f),
      m_destroyUnit(true) {
  // Only the height is scanned for; the ground position remains the target's own.
  const crvVec3 start{target.x, AircraftStartHeight(target.x, target.z, companyPrototypeID), target.z};
  m_pTracker->Init(trajectory, start, dirX, dirZ, timeToTarget, mapWidth, mapDepth);
}

// Defined here, where the tracker types are complete, as unique_ptr needs in order to delete them.
CmdAircraft2::~CmdAircraft2() = default;

bool CmdAircraft2::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void CmdAircraft2::Serialize(kv::Archive& ar) {
  // Which of the two trackers is set tells the dispatcher whether the aircraft flies or falls, so
  // both are archived. The initialized flag goes with them: a restored command that has it set
  // does not make a second item and entity.
  ar.Member("m_pTracker", m_pTracker)
      .Member("m_pDeathTracker", m_pDeathTracker)
      .Member("m_bInitialized", m_bInitialized);
  ArchivePrototypeId(ar, "kv::Cross(m_pPrototype)", m_iPrototypeID);
  ar.Member("m_mLocalOffset", m_mLocalOffset)
      .Member("m_mTransform", m_mTransform)
      .Member("m_iFormationIndex", m_iFormationIndex)
      .Member("m_iUnitID", m_iUnitID)
      .Member("m_iCompanyID", m_iCompanyID);
  ArchivePrototypeId(ar, "logic::ProtoID(m_iCompanyPrototypeID)", m_iCompanyPrototypeID);
  ar.Member("m_MapEntityLogicalID", m_MapEntityLogicalID)
      .Member("logic::MEProtoID(m_MapEntityProtoID)", m_MapEntityProtoID)
      .Member("m_destroyUnit", m_destroyUnit)
      .Member("m_Destructiveness", m_Destructiveness);
}

// ---- CmdAircraftAssault -----------------------------------------------------------------------

CmdAircraftAssault::CmdAircraftAssault(const TrajectoryBase* trajectory, int32_t formationIndex, const crvVec3& target,
                                       float dirX, float dirZ, int32_t unitPrototypeID, int32_t unitID,
                                       int32_t companyID, int32_t companyPrototypeID, float timeToTarget,
                                       float mapWidth, float mapDepth)
    : CmdAircraft2(trajectory, formationIndex, target, dirX, dirZ, unitPrototypeID, unitID, companyID,
                   companyPrototypeID, timeToTarget, mapWidth, mapDepth),
      m_fHeading(std::atan2(dirZ, dirX)),
      m_vOriginFrom{target.x, target.z},
      m_vOriginTo{target.x, target.z},
      m_fOriginMoveTime(0.0f),
      m_fOriginMoveStart(0.0f),
      m_bGlides(true) {}

// Needed although the body matches the base's: the Step overload is picked by the static type of
// the command, and the base version would skip the gliding of the origin.
bool CmdAircraftAssault::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

// A new glide starts at the end point of the previous one, however much of that was covered: after
// an order to (100, 0), an order to (100, 50) starts from (100, 0). With a duration of 0 the
// dispatcher puts the origin at the new point in its next step.
void CmdAircraftAssault::ChangeOrigin(float x, float z, float duration, float now) {
  m_vOriginFrom[0] = m_vOriginTo[0];
  m_vOriginFrom[1] = m_vOriginTo[1];
  // A loaded command has no glide of its own yet: the next one starts where its origin is.
  if (!m_bGlides && m_pTracker) {
    const crvMat34 origin = m_pTracker->GetOrigin();
    const TrajectoryBase* trajectory = m_pTracker->GetTrajectory();
    // Carries the trajectory's own origin through the tracker's placement to get the point on the
    // map where the glide has to begin.
    const crvVec3 at = origin.transform(trajectory != nullptr ? trajectory->m_Origin.translation : crvVec3{});
    m_vOriginFrom[0] = at.x;
    m_vOriginFrom[1] = at.z;
    // Reads the heading back from the origin's x axis: an axis of (0, 0, -1) gives atan2(1, 0), a
    // quarter turn.
    m_fHeading = std::atan2(-origin.x.z, origin.x.x);
  }
  m_vOriginTo[0] = x;
  m_vOriginTo[1] = z;
  m_fOriginMoveTime = duration;
  m_fOriginMoveStart = now;
  // From here on the dispatcher sets the tracker's origin in each step; until then a loaded
  // command keeps the origin it was saved with.
  m_bGlides = true;
}

// ---- CmdAircraftChangeOrigin ------------------------------------------------------------------

bool CmdAircraftChangeOrigin::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void CmdAircraftChangeOrigin::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  // These values carry no names, so their order is part of the saved form.
  ar.Unnamed(kv::Array(m_vNewOrigin, 2)).Unnamed(kv::Array(m_vDirection, 2)).Unnamed(m_iUnitID).Unnamed(m_fDuration);
}

// ---- The deaths -------------------------------------------------------------------------------

CmdAircraft2Death::CmdAircraft2Death(int32_t unitID, float x, float z, float fallTime, const AircraftFallData& fallData)
    : m_fFallTime(fallTime), m_vFallPoint{x, GetTerrainHeight(x, z), z}, m_FallData(fallData) {
  // The dispatcher finds the falling aircraft by this id, so it must be the one its flight command
  // registered the entity under.
  m_zLogicalID = unitID;
}

bool CmdAircraft2Death::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void CmdAircraft2Death::Serialize(kv::Archive& ar) {
  ar.BaseClass<cmd::DestroyBase>(*this);
  ar.Unnamed(m_fFallTime).Unnamed(kv::Array(m_vFallPoint, 3)).Unnamed(m_FallData);
}

bool CmdAircraftDeath::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void CmdAircraftDeath::Serialize(kv::Archive& ar) { ar.BaseClass<cmd::DestroyBase>(*this); }

CmdAircraftDestroy::CmdAircraftDestroy() {
  // Read once at creation, in milliseconds: the wait between the start of the death and the wreck.
  m_EVENT_DELAY_AFTER_EFFECT_FOR_UNIT = GetDisplayCommandVariables().time_for_dead_air.Get();
}

bool CmdAircraftDestroy::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void CmdAircraftDestroy::Serialize(kv::Archive& ar) {
  ar.BaseClass<cmd::DestroyByDamage>(*this);
  // m_time is the drift still left, and m_last_run_time the clock at the last step. The dispatcher
  // caps the elapsed time at what is left, so with 1.5 s remaining a gap of 10 s moves the
  // aircraft by 1.5 s of drift.
  ar.Member("m_speed", m_speed)
      .Member("m_time", m_time)
      .Member("m_finalPosition", m_finalPosition)
      .Member("m_last_run_time", m_last_run_time);
}

}  // namespace dsp
