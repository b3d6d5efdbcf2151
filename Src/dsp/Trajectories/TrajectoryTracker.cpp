#include "dsp/Trajectories/TrajectoryTracker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dsp/Trajectories/AircraftFallData.h"
#include "dsp/Trajectories/TerrainHeight.h"
#include "dsp/Trajectories/Trajectory.h"
#include "engine/Math/FloatMath.h"
#include "engine/Math/crvMathArchive.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Text/kvString.h"

namespace dsp {

namespace {

constexpr float kQuarterPi = 0.7853982f;
constexpr float kHalfPi = 1.5707964f;
// Below this forward y a member dives.
constexpr float kDiveSlope = -0.2f;
// Bank angles beyond this turn the strike sector.
constexpr float kBankTurn = 0.1f;
// The strike sector counts a member at least this high above its target.
constexpr float kMinSectorHeight = 100.0f;
// Chords that measure a fall curve.
constexpr int32_t kFallChords = 10;

float Length(const crvVec3& v) { return std::sqrt(v.dot(v)); }

// The rotation part of a transform applied to v.
crvVec3 Rotate(const crvMat34& m, const crvVec3& v) { return m.x * v.x + m.y * v.y + m.z * v.z; }

// The cubic Hermite curve from p0 with tangent t0 to p1 with tangent t1, measured along its chords.
float HermiteLength(const crvVec3& p0, const crvVec3& t0, const crvVec3& p1, const crvVec3& t1) {
  const crvVec3 a{2 * p0.x - 2 * p1.x + t0.x + t1.x, 2 * p0.y - 2 * p1.y + t0.y + t1.y, 2 * p0.z - 2 * p1.z + t0.z + t1.z};
  const crvVec3 b{3 * p1.x - 3 * p0.x - 2 * t0.x - t1.x, 3 * p1.y - 3 * p0.y - 2 * t0.y - t1.y,
               3 * p1.z - 3 * p0.z - 2 * t0.z - t1.z};
  auto at = [&](float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    return crvVec3{a.x * u3 + b.x * u2 + t0.x * u + p0.x, a.y * u3 + b.y * u2 + t0.y * u + p0.y,
                a.z * u3 + b.z * u2 + t0.z * u + p0.z};
  };
  float length = 0.0f;
  crvVec3 previous = p0;
  for (int32_t i = 1; i <= kFallChords; ++i) {
    const crvVec3 next = at(static_cast<float>(i) / static_cast<float>(kFallChords));
    length += Length(next - previous);
    previous = next;
  }
  return length;
}

}  // namespace

void TrajectoryTrackerBase::Advance(float seconds) {
  m_fPrevTime = m_fTime;
  m_fTime += seconds;
}

std::vector<int32_t> TrajectoryTrackerBase::GetPassedPoints(int32_t) const { return {}; }

void TrajectoryTrackerBase::Serialize(kv::Archive& ar) {
  kv::kvString name = ar.IsSaving() && m_pTrajectory != nullptr ? TrajectoryManager::FindName(m_pTrajectory)
                                                                 : kv::kvString();
  ar.Member("m_trajectoryName", name);
  if (ar.IsLoading()) m_pTrajectory = name.empty() ? nullptr : TrajectoryManager::GetTrajectory(name);
  ar.Member("m_fTime", m_fTime).Member("m_fPrevTime", m_fPrevTime).Member("m_Transformation", m_Transformation);
}

bool TrajectoryTrackerBase::GetMemberPivotOffset(int32_t formationID, crvVec3& out) const {
  if (m_pTrajectory == nullptr) return false;
  const int32_t pivot = m_pTrajectory->m_Pivot;
  if (pivot < 0 || pivot >= m_pTrajectory->GetPointCount()) return false;
  const FormationBase* formation = m_pTrajectory->GetFormation(pivot);
  if (formation == nullptr || formationID < 0 ||
      static_cast<size_t>(formationID) >= formation->m_LocalPosition.size())
    return false;
  out = Rotate(m_Transformation, formation->m_LocalPosition[static_cast<size_t>(formationID)]);
  return true;
}

void TrajectoryTrackerBase::SetOrigin(const crvMat34& transform) {
  const crvVec3 reference = m_pTrajectory != nullptr ? m_pTrajectory->m_Origin.translation : crvVec3{};
  m_Transformation = transform;
  m_Transformation.translation = transform.translation - Rotate(transform, reference);
}

void TrajectoryTrackerBase::SetOriginOnGround(float x, float z, float yaw) {
  const float c = logic::FloatCos(yaw);
  const float s = logic::FloatSin(yaw);
  crvMat34 placed;
  placed.x = {c, 0.0f, -s};
  placed.y = {0.0f, 1.0f, 0.0f};
  placed.z = {s, 0.0f, c};
  placed.translation = {x, GetTerrainHeight(x, z), z};
  SetOrigin(placed);
}

bool TrajectoryTrackerBase::GetMemberTransform(int32_t, crvMat34&) const { return false; }

bool TrajectoryTrackerBase::GetMemberEndTransform(int32_t, crvMat34&) const { return false; }

void TrajectoryAirTracker::Init(const TrajectoryBase* trajectory, const crvVec3& target, float dirX, float dirZ,
                                float delay, float, float) {
  m_pTrajectory = trajectory;
  m_vTarget = target;
  m_fHeelAngle = 0.0f;
  m_fSpeed = 0.0f;
  const float length = std::sqrt(dirX * dirX + dirZ * dirZ);
  if (length > 0.0f) {
    dirX /= length;
    dirZ /= length;
  }
  m_Transformation.x = {dirX, 0.0f, -dirZ};
  m_Transformation.y = {0.0f, 1.0f, 0.0f};
  m_Transformation.z = {dirZ, 0.0f, dirX};
  const crvVec3 reference = trajectory != nullptr ? trajectory->m_Origin.translation : crvVec3{};
  m_Transformation.translation = target - Rotate(m_Transformation, reference);
  // Without the timed path the pivot lies at time 0 and the path ends there.
  m_fTime = m_fPrevTime = -delay;
  m_fEndTime = 0.0f;
}

bool TrajectoryAirTracker::IsFinished() const { return m_pTrajectory == nullptr || m_fEndTime < m_fTime; }

void TrajectoryAirTracker::Serialize(kv::Archive& ar) {
  ar.BaseClass<TrajectoryTrackerBase>(*this)
      .Member("m_fEndTime", m_fEndTime)
      .Member("m_fHeelAngle", m_fHeelAngle)
      .Member("m_fSpeed", m_fSpeed)
      .Member("m_vTarget", m_vTarget);
}

bool TrajectoryAirTracker::GetBankedMemberTransform(int32_t, crvMat34&) { return false; }

StrikeSector TrajectoryAirTracker::GetStrikeSector(int32_t formationID) {
  crvMat34 transform;
  GetBankedMemberTransform(formationID, transform);
  const crvVec3& p = transform.translation;
  const crvVec3& f = transform.z;
  const float height = std::max(p.y - m_vTarget.y, kMinSectorHeight);
  StrikeSector sector;
  sector.x = p.x;
  sector.z = p.z;
  sector.heading = logic::FloatAtan2(f.z, f.x);
  sector.width = kHalfPi;
  if (f.y < kDiveSlope) {
    sector.farDistance = height * std::sqrt(f.x * f.x + f.z * f.z) / -f.y;
    sector.nearDistance = sector.farDistance / 2.0f;
    sector.width = kQuarterPi;
    return sector;
  }
  sector.nearDistance = height;
  sector.farDistance = 4.0f * height;
  if (m_fHeelAngle < -kBankTurn) {
    sector.heading -= kQuarterPi;
    sector.width = kQuarterPi;
  } else if (m_fHeelAngle > kBankTurn) {
    sector.heading += kQuarterPi;
    sector.width = kQuarterPi;
  }
  return sector;
}

float TrajectoryAirTracker::PlanFall(int32_t formationID, float x, float z, AircraftFallData& fall) {
  const crvVec3 ground{x, GetTerrainHeight(x, z), z};
  crvMat34 transform;
  if (!GetBankedMemberTransform(formationID, transform)) transform = crvMat34();
  const crvVec3& p = transform.translation;
  const crvVec3& f = transform.z;
  crvVec3 end = f;
  if (f.y >= kDiveSlope) {
    const float alpha = logic::FloatAtan2(ground.z - p.z, ground.x - p.x) + logic::FloatAtan2(f.z, f.x);
    const float invSqrt2 = 1.0f / std::sqrt(2.0f);
    end = {logic::FloatCos(alpha) * invSqrt2, -invSqrt2, logic::FloatSin(alpha) * invSqrt2};
  }
  const float endLength = Length(end);
  const crvVec3 endVelocity = endLength > 0.0f ? end * (m_fSpeed / endLength) : end;
  const float length = HermiteLength(p, f, ground, endVelocity);
  const float fLength = Length(f);
  const float vLength = Length(endVelocity);
  const crvVec3 startTangent = fLength > 0.0f ? f * (length / fLength) : f;
  const crvVec3 endTangent = vLength > 0.0f ? endVelocity * (length / vLength) : endVelocity;
  fall.m_vDirection[0] = endTangent.x;
  fall.m_vDirection[1] = endTangent.y;
  fall.m_vDirection[2] = endTangent.z;
  if (m_fSpeed <= 0.0f) return 0.0f;
  return HermiteLength(p, startTangent, ground, endTangent) / m_fSpeed;
}

}  // namespace dsp
