/*
 * Flies the camera through a maneuver, with one class for each kind of flight. Start records the
 * camera's pose and the time through Begin; a kind with a data file then loads its path and works
 * out how long the approach to it takes. Update finds the pose for the present time and passes it
 * to ApplyCameraTransform. Kinds tied to a target keep their path relative to m_origin, and
 * ResolveTarget and RelocateToTarget place it in the world. Start must come before Update, which
 * relies on the stored start pose and time.
 */
#include "ui/Camera/FancyBuzzingAlgorithms.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "app/Camera/CameraTrajectory.h"
#include "app/Camera/CameraTransformFile.h"
#include "app/Camera/FancyBuzzingFactory.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Trajectories/Trajectory.h"
#include "engine/Facade/corvidEng.h"
#include "zorez/Log/kvLog.h"

namespace app {

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr int32_t kFlightErrors = 10;

crvVec3 Normalised(const crvVec3& v) {
  // A vector of length zero comes back unchanged instead of being divided by zero.
  const float length = std::sqrt(v.dot(v));
  return length > 0.0f ? v * (1.0f / length) : v;
}

float Distance(const crvVec3& a, const crvVec3& b) {
  const crvVec3 d = a - b;
  return std::sqrt(d.dot(d));
}

crvMat34 CameraPose() {
  crvMat34 m;
  corvidEngGetCameraLocalTransformation(m);
  return m;
}

// The rotation about the vertical by a, as rows.
void SetYawRows(crvMat34& m, float a) {
  m.x = {std::cos(a), 0.0f, -std::sin(a)};
  m.y = {0.0f, 1.0f, 0.0f};
  m.z = {std::sin(a), 0.0f, std::cos(a)};
}

// The controller of the unit's display entity, when both exist.
dsp::BaseController* UnitController(int32_t unit) {
  // Any missing link gives null, so callers must test the result.
  dsp::CmdDispatcher* display = dsp::CmdDispatcher::Active();
  dsp::UnitEntity* entity = display ? display->GetUnitEntity(unit) : nullptr;
  return entity ? entity->GetItemController() : nullptr;
}

}  // namespace

// --- the shared part ---------------------------------------------------------------------------

void FancyBuzzingCommon::ApplyCameraTransform(const crvMat34& m) {
  crvMat34 out = m;
  // The axes are made perpendicular and of unit length again, since a blended pose need not have
  // such axes. The viewing direction z is kept, right comes from y and z, and y is then rebuilt
  // from z and right, so any correction falls on x and y.
  const crvVec3 right = Normalised(m.y.cross(m.z));
  out.y = Normalised(m.z.cross(right));
  out.x = right;
  out.z = Normalised(m.z);
  corvidEngSetCameraTransformation(out);
}

void FancyBuzzingCommon::Begin(const FancyManeuver& maneuver, const FancyEventOccurrence& target) {
  m_maneuver = maneuver;
  m_target = target;
  m_startTransform = CameraPose();
  // The approach stays 0 until a kind that flies one sets it, so GetDuration then gives the
  // trajectory's time alone.
  m_fApproach = 0.0f;
  m_fStartTime = GetTime();
  m_fLastUpdateTime = m_fStartTime;
}

float FancyBuzzingCommon::GetDuration() const { return m_wrapper.getTrajectoryTime() + m_fApproach; }

float FancyBuzzingCommon::ApproachTo(const crvMat34& pose) const {
  // A speed of 0 (or below) flies no approach rather than an endless one.
  if (m_maneuver.preSpeed <= 0.0f) return 0.0f;
  // A pose 50 units away at a speed of 25 gives an approach of 2 seconds.
  return Distance(pose.translation, m_startTransform.translation) / m_maneuver.preSpeed;
}

bool FancyBuzzingCommon::ReadDataFile(const kv::kvString& name) {
  bool read = false;
  // Four characters leave at least one before the three-letter ending. The ending is compared in
  // upper case, so path.xyz and path.XYZ are read alike; any other ending counts as a failed read,
  // and the caller falls back on the camera's pose.
  if (name.size() >= 4) {
    kv::kvString kind = name.substr(name.size() - 3);
    for (char16_t& c : kind)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (kind == u"XYZ") read = ReadFileInXYZFormat(name);
    if (kind == u"TRJ") read = ReadFileInTRJFormat(name);
  }
  if (!read) kv::kvLog::ErrorOn(kFlightErrors, u"failed to read data from file '%s'", name.c_str());
  return read;
}

bool FancyBuzzingCommon::ReadFileToStream(const kv::kvString& name, std::string& bytes) {
  return ReadCameraFile(name, MaxCameraFileBytes(), bytes);
}

bool FancyBuzzingCommon::ReadFileInXYZFormat(const kv::kvString&) {
  kv::kvLog::ErrorOn(kFlightErrors, u"FancyBuzzing::ReadFileInXYZFormat this call must never happen");
  return false;
}

bool FancyBuzzingCommon::ReadFileInTRJFormat(const kv::kvString& name) {
  const dsp::TrajectoryBase* trajectory = dsp::TrajectoryManager::GetTrajectory(name);
  if (trajectory == nullptr) return false;
  auto tracker = std::make_unique<dsp::TrajectoryTrackerBase>(trajectory);
  tracker->SetOriginTransform(crvMat34());
  m_wrapper.setDspTrajectoryTracker(std::move(tracker));
  // RelocateToTarget later subtracts this origin, so the path is placed relative to it.
  m_origin = trajectory->m_Origin.translation;
  return true;
}

bool FancyBuzzingCommon::ReadKeys(const kv::kvString& name, bool withOrigin) {
  std::string bytes;
  if (!ReadFileToStream(name, bytes)) return false;
  const CameraKeysFile file = ParseCameraKeys(bytes, withOrigin);
  // Without an origin in the file, m_origin and m_extra keep the values they had.
  if (withOrigin) {
    m_origin = file.origin;
    m_extra = file.extra;
  }
  auto trajectory = std::make_unique<CameraTrajectory>(0.0f, false, 0.0f, 0);
  for (const CameraTransform& key : file.keys) trajectory->AddKey(ToCameraMatrix(key), false);
  m_wrapper.setBuzzingCamTracker(std::move(trajectory));
  return true;
}

void FancyBuzzingCommon::PinToCamera() {
  auto trajectory = std::make_unique<CameraTrajectory>(0.0f, false, 0.0f, 0);
  trajectory->SetFixedTransform(CameraPose());
  m_wrapper.setBuzzingCamTracker(std::move(trajectory));
}

void FancyBuzzingCommon::TimeTrajectory() {
  // Only the camera's own trajectory is timed here; a tracker from a TRJ file is left as it is. A
  // positive main speed takes precedence over the accomplishing time.
  if (m_wrapper.GetKind() != TrackersWrapper::kCameraTrajectory) return;
  if (m_maneuver.mainSpeed > 0.0f) {
    m_wrapper.SetTrajectorySpeed(m_maneuver.mainSpeed);
  } else {
    m_wrapper.SetTrajectoryDuration(m_maneuver.accomplishingTime);
  }
}

void FancyBuzzingCommon::AdvanceAfterApproach(float now) {
  // Time spent on the approach must not move the trajectory. With a start at 10, an approach of 2,
  // the last update at 11.9 and now at 12.1, the trajectory moves by 0.1 and not 0.2. The caller
  // sets the last update time afterwards.
  m_fLastUpdateTime = std::max(m_fLastUpdateTime, m_fStartTime + m_fApproach);
  m_wrapper.MoveTime(now - m_fLastUpdateTime);
}

bool FancyBuzzingCommon::ResolveTarget(crvMat34& pose, float& heading) const {
  // The target is looked for in a fixed order: the first unit, then the target stored by an
  // earlier update once the approach is over, then the first point. A unit that disappears after
  // the approach therefore leaves the camera at its last known place.
  bool found = false;
  if (!m_target.unitIds.empty()) {
    dsp::BaseController* controller = UnitController(m_target.unitIds.front());
    const crvMat34* item = controller ? controller->GetItemTransform() : nullptr;
    if (item != nullptr) {
      pose.translation = item->translation;
      if (m_maneuver.attachKind == FancyManeuver::kAttachWeapon) {
        auto* unit = dynamic_cast<dsp::UnitController*>(controller);
        SetYawRows(pose, controller->GetDirection() + (unit ? unit->GetWeaponYaw(0) : 0.0f));
      } else {
        // The item's matrix is transposed here: its columns become the rows of the pose, which
        // holds one axis in each row.
        pose.x = {item->x.x, item->y.x, item->z.x};
        pose.y = {item->x.y, item->y.y, item->z.y};
        pose.z = {item->x.z, item->y.z, item->z.z};
      }
      found = true;
    }
  }
  if (!found && m_bApproachFinished) {
    pose = m_storedTarget;
    found = true;
  }
  if (!found && !m_target.points.empty()) {
    const FancyEventOccurrence::Point& p = m_target.points.front();
    // A point's second map coordinate becomes z, and the height comes from the map. The z axis is
    // built from the cosine and sine of the heading, so the atan2 at the end gives the same
    // heading back.
    pose.translation = {p.x, corvidEngGetPointMapHeight_Ext(p.x, p.y), p.y};
    pose.x = {std::sin(p.heading), 0.0f, -std::cos(p.heading)};
    pose.y = {0.0f, 1.0f, 0.0f};
    pose.z = {std::cos(p.heading), 0.0f, std::sin(p.heading)};
    found = true;
  }
  if (!found) return false;
  // During the approach the target is followed in full. Afterwards the axes or the position are
  // frozen at the stored target unless their follow flag is set; AttachedUpdate stores the result
  // again, so a frozen part stays the same.
  if (m_bApproachFinished) {
    if ((m_maneuver.followFlags & FancyManeuver::kFollowAngle) == 0) {
      pose.x = m_storedTarget.x;
      pose.y = m_storedTarget.y;
      pose.z = m_storedTarget.z;
    }
    if ((m_maneuver.followFlags & FancyManeuver::kFollowPoint) == 0) pose.translation = m_storedTarget.translation;
  }
  heading = std::atan2(pose.z.z, pose.z.x);
  return true;
}

crvMat34 FancyBuzzingCommon::RelocateToTarget(const crvMat34& q, const crvVec3& position, float heading) const {
  // The offset from m_origin is turned about the vertical by the heading and added to the target's
  // position; height is only shifted. With the origin at (10, 0, 10), a camera at (15, 3, 10), a
  // heading of 90 degrees and a target at (100, 20, 200), the offset of 5 along x becomes 5 along
  // z, and the result is (100, 23, 205).
  const float a = -heading;
  const float c = std::cos(a);
  const float s = std::sin(a);
  const auto turn = [&](const crvVec3& r) { return crvVec3{r.x * c + r.z * s, r.y, r.z * c - r.x * s}; };
  crvMat34 out;
  const float dx = q.translation.x - m_origin.x;
  const float dz = q.translation.z - m_origin.z;
  out.translation = {position.x + dx * c + dz * s, q.translation.y - m_origin.y + position.y,
                     position.z + dz * c - dx * s};
  out.x = turn(q.x);
  out.y = turn(q.y);
  out.z = turn(q.z);
  return out;
}

void FancyBuzzingCommon::AttachedUpdate(const crvMat34& relative) {
  const float now = GetTime();
  crvMat34 target;
  float heading = 0.0f;
  // With no target the camera is left where it is, and only the update time moves on.
  if (!ResolveTarget(target, heading)) {
    m_fLastUpdateTime = now;
    return;
  }
  // Stored before the approach can be marked finished, because ResolveTarget reads it from then
  // on.
  m_storedTarget = target;
  crvMat34 q = RelocateToTarget(relative, target.translation, heading);
  // The division is reached only with an approach above 0. The blend ends at the target's present
  // place, so a moving target is still met.
  if (now - m_fStartTime < m_fApproach) {
    BlendTransforms((now - m_fStartTime) / m_fApproach, m_startTransform, q);
  } else {
    m_bApproachFinished = true;
  }
  ApplyCameraTransform(q);
  m_fLastUpdateTime = now;
}

void FancyBuzzingCommon::AttachedFinal(const crvMat34& relative, crvMat34& out) const {
  crvMat34 target;
  float heading = 0.0f;
  if (!ResolveTarget(target, heading)) {
    out = CameraPose();
    return;
  }
  out = RelocateToTarget(relative, target.translation, heading);
}

// --- off ---------------------------------------------------------------------------------------

void FancyBuzzingOff::Start(const FancyManeuver& maneuver, const FancyEventOccurrence& target) {
  Begin(maneuver, target);
}

// The pose taken at the start is applied again on each update, which holds the camera still.
void FancyBuzzingOff::Update() { ApplyCameraTransform(m_startTransform); }

// --- along a trajectory ------------------------------------------------------------------------

void FancyBuzzingAlongTrajectory::Start(const FancyManeuver& maneuver, const FancyEventOccurrence& target) {
  Begin(maneuver, target);
  if (!ReadDataFile(maneuver.dataFileName)) InitFromCamera();
  TimeTrajectory();
  // The approach is measured to the trajectory's first pose, before any time has been moved along
  // it.
  crvMat34 first = m_startTransform;
  m_wrapper.getCurrentTransformation(first);
  m_fApproach = ApproachTo(first);
}

void FancyBuzzingAlongTrajectory::Update() {
  const float now = GetTime();
  crvMat34 pose = m_startTransform;
  if (now - m_fStartTime < m_fApproach) {
    // The trajectory is not advanced during the approach, so the blend keeps heading for the same
    // pose.
    m_wrapper.getCurrentTransformation(pose);
    BlendTransforms((now - m_fStartTime) / m_fApproach, m_startTransform, pose);
  } else {
    AdvanceAfterApproach(now);
    m_wrapper.getCurrentTransformation(pose);
  }
  ApplyCameraTransform(pose);
  m_fLastUpdateTime = now;
}

// --- closing up --------------------------------------------------------------------------------

void FancyBuzzingClosingUp::Start(const FancyManeuver& maneuver, const FancyEventOccurrence& target) {
  Begin(maneuver, target);
  if (!ReadDataFile(maneuver.dataFileName)) InitFromCamera();
  // This must be cleared before AttachedFinal, or ResolveTarget would use the stored target of an
  // earlier flight.
  m_bApproachFinished = false;
  crvMat34 final;
  AttachedFinal(m_relative, final);
  m_fApproach = ApproachTo(final);
  m_storedTarget = m_startTransform;
}

bool FancyBuzzingClosingUp::ReadDataFile(const kv::kvString& name) {
  std::string bytes;
  if (!ReadFileToStream(name, bytes)) {
    kv::kvLog::ErrorOn(kFlightErrors, u"failed to fill sstream from file '%s'", name.c_str());
    return false;
  }
  const CameraPoseFile file = ParseCameraPose(bytes);
  // The file holds one pose and its origin, and the name's ending plays no part here.
  m_origin = file.origin;
  m_relative = ToCameraMatrix(file.pose);
  return true;
}

void FancyBuzzingClosingUp::InitFromCamera() {
  m_relative = CameraPose();
  // With the origin at the camera itself the offset is zero, so the flight ends at the target's
  // own position, with the camera's axes turned by its heading.
  m_origin = m_relative.translation;
}

// --- over the forces ---------------------------------------------------------------------------

void FancyBuzzingOverForces::Start(const FancyManeuver& maneuver, const FancyEventOccurrence& target) {
  Begin(maneuver, target);
  if (!ReadDataFile(maneuver.dataFileName)) InitFromCamera();
  TimeTrajectory();
  m_bApproachFinished = false;
  crvMat34 relative = m_startTransform;
  m_wrapper.getCurrentTransformation(relative);
  crvMat34 final;
  AttachedFinal(relative, final);
  m_fApproach = ApproachTo(final);
  m_storedTarget = m_startTransform;
}

void FancyBuzzingOverForces::Update() {
  const float now = GetTime();
  // The trajectory is advanced before its pose is read, so the pose belongs to the present time.
  if (now - m_fStartTime >= m_fApproach) AdvanceAfterApproach(now);
  crvMat34 relative = m_startTransform;
  m_wrapper.getCurrentTransformation(relative);
  AttachedUpdate(relative);
}

void FancyBuzzingOverForces::GetFinalTransform(crvMat34& out) const {
  crvMat34 relative = m_startTransform;
  m_wrapper.getFinalTransform(relative);
  AttachedFinal(relative, out);
}

void FancyBuzzingOverForces::InitFromCamera() {
  m_origin = CameraPose().translation;
  m_extra = {0.0f, 0.0f};
  PinToCamera();
}

// --- horizontal --------------------------------------------------------------------------------

void FancyBuzzingHorizontal::Start(const FancyManeuver& maneuver, const FancyEventOccurrence& target) {
  Begin(maneuver, target);
  const crvVec3& f = m_startTransform.z;
  m_levelled = m_startTransform;
  // This x axis is horizontal and at right angles to the viewing direction, so roll is removed
  // while direction and position stay. Looking along z gives (1, 0, 0).
  m_levelled.x = Normalised(crvVec3{f.z, 0.0f, -f.x});
  m_levelled.y = f.cross(m_levelled.x);
  // One minus the cosine of the roll: 0 when level and 1 when rolled by 90 degrees. At a main
  // speed of 0.5 the latter takes 1 / 0.5 * 1.57, about 3.14 seconds.
  const float turn = 1.0f - m_levelled.x.dot(m_startTransform.x);
  // A speed of 0 (or below) levels at once rather than never.
  m_fDuration = maneuver.mainSpeed > 0.0f ? std::max(0.0f, turn) / maneuver.mainSpeed * kHalfPi : 0.0f;
}

void FancyBuzzingHorizontal::Update() {
  const float now = GetTime();
  crvMat34 pose = m_levelled;
  // A duration of 0 skips the division and shows the levelled pose from the first update.
  if (m_fDuration > 0.0f) BlendTransforms((now - m_fStartTime) / m_fDuration, m_startTransform, pose);
  ApplyCameraTransform(pose);
  m_fLastUpdateTime = now;
}

// --- making them -------------------------------------------------------------------------------

std::unique_ptr<FancyBuzzing> MakeFancyBuzzing(int32_t algType) {
  switch (algType) {
    case FancyManeuver::kAlongTrajectory: return FancyBuzzingAlongTrajectory::Make();
    case FancyManeuver::kClosingUp: return FancyBuzzingClosingUp::Make();
    case FancyManeuver::kOverForces: return FancyBuzzingOverForces::Make();
    case FancyManeuver::kHorizontal: return FancyBuzzingHorizontal::Make();
    // An unknown type gets the kind that holds the camera still, so the result is not left empty.
    default: return FancyBuzzingOff::Make();
  }
}

// The factory gets the same five Make functions that MakeFancyBuzzing picks from, so a new kind
// has to be added in both places.
void RegisterFancyBuzzingAlgorithms() {
  FancyBuzzingFactory::Register(FancyBuzzingOff::kType, &FancyBuzzingOff::Make);
  FancyBuzzingFactory::Register(FancyBuzzingAlongTrajectory::kType, &FancyBuzzingAlongTrajectory::Make);
  FancyBuzzingFactory::Register(FancyBuzzingClosingUp::kType, &FancyBuzzingClosingUp::Make);
  FancyBuzzingFactory::Register(FancyBuzzingOverForces::kType, &FancyBuzzingOverForces::Make);
  FancyBuzzingFactory::Register(FancyBuzzingHorizontal::kType, &FancyBuzzingHorizontal::Make);
}

}  // namespace app
