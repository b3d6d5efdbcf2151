/*
 * Reads trajectory files into a process-wide cache keyed by name and turns their key points into
 * timed curve segments. On a miss GetTrajectory calls LoadFromFile, which parses the file, checks
 * its numbers and pivot, rebuilds the segments and only then stores the object. One recursive lock
 * covers lookups, loads, clearing and the save pass, since these methods call one another. Saved
 * state holds names and links only, so restoring empties the cache and loads the names again. The
 * segment build depends on its order: geometry first, then times and speeds, then easing.
 */
#include "dsp/Trajectories/Trajectory.h"

#include <cmath>
#include <map>
#include <mutex>
#include <typeinfo>
#include <utility>

#include "engine/Math/crvMathArchive.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvFileStream_RM.h"

namespace dsp {

namespace {

// The map owns the trajectories through unique_ptr, so a plain pointer handed out stays valid
// while other entries are added and ends with Clear.
struct Cache {
  std::recursive_mutex lock;
  std::map<kv::kvString, std::unique_ptr<TrajectoryBase>> trajectories;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

void FormationBase::Serialize(kv::Archive& ar) { ar.Member("m_LocalPosition", m_LocalPosition); }

// Written out because the unique_ptr formation cannot be copied by default. A new field must be
// added to this list too, or copies silently lose it.
TrajectoryPointBase::TrajectoryPointBase(const TrajectoryPointBase& other)
    : m_Parameters(other.m_Parameters),
      m_T(other.m_T),
      m_orientation(other.m_orientation),
      m_fTime(other.m_fTime),
      m_fTimeTangentLeft(other.m_fTimeTangentLeft),
      m_fTimeTangentRight(other.m_fTimeTangentRight),
      m_fPosTangentLeft(other.m_fPosTangentLeft),
      m_fPosTangentRight(other.m_fPosTangentRight),
      m_nTangentFlags(other.m_nTangentFlags),
      m_formation(other.m_formation ? std::make_unique<FormationBase>(*other.m_formation) : nullptr),
      m_bSplineBreak(other.m_bSplineBreak) {}

void TrajectoryPointBase::Serialize(kv::Archive& ar) {
  ar.Member("m_Parameters", m_Parameters)
      .Member("m_T", m_T)
      .Member("m_orientation", m_orientation)
      .Member("m_fTime", m_fTime)
      .Member("m_formation", m_formation)
      .Member("m_bSplineBreak", m_bSplineBreak)
      .Member("m_bSplineBreak", m_bSplineBreak)
      .Member("m_fPosTangentLeft", m_fPosTangentLeft)
      .Member("m_fPosTangentRight", m_fPosTangentRight)
      .Member("m_fTimeTangentLeft", m_fTimeTangentLeft)
      .Member("m_fTimeTangentRight", m_fTimeTangentRight)
      .Member("m_nTangentFlags", m_nTangentFlags);
}

void TrajectoryPointAir::Serialize(kv::Archive& ar) {
  ar.BaseClass<TrajectoryPointBase>(*this)
      .Member("m_scaleH", m_scaleH)
      .Member("m_scaleV", m_scaleV)
      .Member("m_MoveType", m_MoveType);
  // The movement kinds start at 0; authoring tools mark unset ones negative.
  if (ar.IsLoading() && m_MoveType < 0) m_MoveType = 0;
}

void TrajectoryBase::Serialize(kv::Archive& ar) {
  ar.Member("m_Tag", m_Tag)
      .Member("m_fStartVelocity", m_fStartVelocity)
      .Member("m_Pivot", m_Pivot)
      .Member("m_splines", m_splines)
      .Member("m_bMoveOnTerrain", m_bMoveOnTerrain)
      .Member("m_Origin", m_Origin)
      .Member("m_originType", m_originType)
      .Member("m_editorType", m_editorType);
}

bool TrajectoryValueInRange(float value, float bound) { return std::isfinite(value) && std::fabs(value) <= bound; }

namespace {

bool VectorInRange(const crvVec3& v, float bound) {
  return TrajectoryValueInRange(v.x, bound) && TrajectoryValueInRange(v.y, bound) && TrajectoryValueInRange(v.z, bound);
}

}  // namespace

bool TrajectoryPointBase::ValuesInRange() const {
  const crvQuat& q = m_orientation;
  if (!TrajectoryValueInRange(q.x, 1.0f) || !TrajectoryValueInRange(q.y, 1.0f) || !TrajectoryValueInRange(q.z, 1.0f) ||
      !TrajectoryValueInRange(q.w, 1.0f)) {
    return false;
  }
  // This is the squared length. It refuses the all-zero quaternion, which passes the component
  // tests above; (0.5, 0.5, 0.5, 0.5) gives 1 and passes.
  const float length = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (length < 0.9f || length > 1.1f) return false;
  // The time bound is symmetric, so a negative key time, which means none, passes.
  if (!VectorInRange(m_T, kMaxTrajectoryCoordinate) || !TrajectoryValueInRange(m_fTime, kMaxTrajectoryTime)) return false;
  for (const float slope : {m_fTimeTangentLeft, m_fTimeTangentRight, m_fPosTangentLeft, m_fPosTangentRight})
    if (!TrajectoryValueInRange(slope, kMaxTrajectoryEasing)) return false;
  if (m_formation) {
    for (const crvVec3& offset : m_formation->m_LocalPosition)
      if (!VectorInRange(offset, kMaxTrajectoryCoordinate)) return false;
  }
  return true;
}

bool TrajectoryPointAir::ValuesInRange() const {
  // The range test alone would admit negative scales down to the bound, hence the two extra
  // comparisons with 0.
  return TrajectoryPointBase::ValuesInRange() && TrajectoryValueInRange(m_scaleH, kMaxTrajectoryScale) &&
         TrajectoryValueInRange(m_scaleV, kMaxTrajectoryScale) && m_scaleH >= 0.0f && m_scaleV >= 0.0f;
}

bool TrajectoryBase::ValuesInRange() const {
  return TrajectoryValueInRange(m_fStartVelocity, kMaxTrajectorySpeed) && VectorInRange(m_Origin.x, kMaxTrajectoryAxis) &&
         VectorInRange(m_Origin.y, kMaxTrajectoryAxis) && VectorInRange(m_Origin.z, kMaxTrajectoryAxis) &&
         VectorInRange(m_Origin.translation, kMaxTrajectoryCoordinate);
}

TrajectoryPointBase& TrajectoryPointBase::operator=(const TrajectoryPointBase& other) {
  if (this != &other) {
    // The deep copy is made first, so a failed allocation leaves this point unchanged. The
    // std::move selects the move assignment; without it this operator would call itself without
    // end.
    TrajectoryPointBase copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// With formations at key points 0 and 3, index 2 answers the one of point 0 and index 3 its own. A
// negative index skips the loop and gives null.
const FormationBase* TrajectoryBase::GetFormation(int32_t i) const {
  if (i >= GetPointCount()) return nullptr;
  for (; i >= 0; --i) {
    const TrajectoryPointBase* point = GetPoint(i);
    if (point != nullptr && point->m_formation) return point->m_formation.get();
  }
  return nullptr;
}

int32_t TrajectoryBase::FindSegment(float t) const {
  const int32_t count = static_cast<int32_t>(m_splines.size());
  // With end times 2 and 5, t = 1.9 gives segment 0, t = 2 gives segment 1, and t = 7 falls
  // through to the last one, also 1.
  for (int32_t i = 0; i < count; ++i)
    if (t < m_splines[static_cast<size_t>(i)].m_fEndTime) return i;
  return count - 1;
}

// Works in passes over m_splines: curves, lengths and given times; missing times and speeds; start
// speeds; easing. Segment i always joins key points i and i + 1, which the later passes rely on
// when they go back to the points.
void TrajectoryBase::BuildSegmentsFromPoints() {
  m_splines.clear();
  const int32_t count = GetPointCount();
  // One point makes no segment. Leaving here also guarantees that front() below has an element.
  if (count < 2) return;
  auto position = [this](int32_t i) { return GetPoint(i)->m_T; };
  float running = 0.0f;
  for (int32_t i = 0; i + 1 < count; ++i) {
    const TrajectoryPointBase& from = *GetPoint(i);
    const TrajectoryPointBase& to = *GetPoint(i + 1);
    const crvVec3 chord = to.m_T - from.m_T;
    // At a shared key point both neighbours get the same tangent, so the direction does not jump.
    // For points at x = 0, 10 and 30 the middle tangent is (30 - 0) * 0.5 = 15 on both sides; with
    // the corner flag set there, each segment uses its own chord, 10 and 20.
    const crvVec3 startTangent = i == 0 || from.m_bSplineBreak ? chord : (to.m_T - position(i - 1)) * 0.5f;
    const crvVec3 endTangent =
        i + 2 == count || to.m_bSplineBreak ? chord : (position(i + 2) - from.m_T) * 0.5f;
    TrajectorySegment segment;
    segment.Construct(from.m_T, startTangent, to.m_T, endTangent);
    segment.m_fStartTime = from.m_fTime;
    segment.m_fEndTime = to.m_fTime;
    // -1 marks a speed not known yet; it stays on segments that never get a time.
    segment.m_fVelocity = -1.0f;
    segment.m_fStartVelocity = -1.0f;
    segment.Initialize();
    // Only a segment with both key times can get its speed now. Equal times give speed 0 instead
    // of a division by zero.
    if (segment.m_fStartTime >= 0.0f && segment.m_fEndTime >= 0.0f) {
      segment.m_fVelocity = segment.m_fStartTime == segment.m_fEndTime
                                ? 0.0f
                                : segment.m_fLength / (segment.m_fEndTime - segment.m_fStartTime);
      segment.Initialize();
    }
    // Distance along the path from the first key point: lengths 10 and 20 give start positions 0
    // and 10. The speed of an untimed stretch is computed from these.
    segment.m_fStartPosition = running;
    running += segment.m_fLength;
    m_splines.push_back(std::move(segment));
  }
  // A path whose first key point has no time starts at 0, so the pass below always has a start
  // time to count from.
  if (m_splines.front().m_fStartTime < 0.0f) m_splines.front().m_fStartTime = 0.0f;

  // Key points without a key time share the mean speed of the stretch up to the next key time.
  const size_t n = m_splines.size();
  // On entry to each round the start time of segment i is known: it is a given key time or the 0
  // set above. The body advances i itself, by one segment or past a whole untimed stretch.
  for (size_t i = 0; i < n;) {
    TrajectorySegment& segment = m_splines[i];
    if (segment.m_fEndTime >= 0.0f) {
      // Computed again because the first segment may have had its start time set to 0 only after
      // the first pass.
      segment.m_fVelocity = segment.m_fEndTime == segment.m_fStartTime
                                ? 0.0f
                                : segment.m_fLength / (segment.m_fEndTime - segment.m_fStartTime);
      ++i;
      continue;
    }
    // Looks for j, the first later segment that ends at a given key time; segments i to j then
    // form one stretch.
    size_t j = i + 1;
    while (j < n && m_splines[j].m_fEndTime < 0.0f) ++j;
    if (j == n) break;  // no later key time: the rest keeps its negative times and speed -1
    const TrajectorySegment& timed = m_splines[j];
    float duration = timed.m_fEndTime - segment.m_fStartTime;
    if (duration == 0.0f) duration = 1.0f;
    // The numerator is the path length from the start of segment i to the end of segment j.
    // Lengths 10, 30 and 20 starting at time 0 with the next key time at 6 give speed 60 / 6 = 10,
    // and the segments end at 1, 4 and 6.
    const float speed = (timed.m_fStartPosition + timed.m_fLength - segment.m_fStartPosition) / duration;
    for (size_t k = i; k < j; ++k) {
      TrajectorySegment& derived = m_splines[k];
      derived.m_fVelocity = speed;
      derived.m_fEndTime = derived.m_fStartTime + (speed == 0.0f ? 0.0f : derived.m_fLength / speed);
      // Each derived end becomes the next segment's start, so the times join without gaps. k + 1
      // is at most j, so the index stays inside the vector.
      m_splines[k + 1].m_fStartTime = derived.m_fEndTime;
    }
    // Segment j gets the shared speed but keeps its given end time, so rounding in the derived
    // times cannot shift a key time.
    m_splines[j].m_fVelocity = speed;
    i = j + 1;
  }

  for (size_t i = 0; i < n; ++i) {
    TrajectorySegment& segment = m_splines[i];
    // Needs the final speeds, hence a pass of its own. Speeds 5 and 8 give start speeds 5 and 5:
    // the first segment has no predecessor and uses its own.
    segment.m_fStartVelocity = i == 0 ? segment.m_fVelocity : m_splines[i - 1].m_fVelocity;
  }
  for (size_t i = 0; i < n; ++i) {
    const TrajectoryPointBase& from = *GetPoint(static_cast<int32_t>(i));
    const TrajectoryPointBase& to = *GetPoint(static_cast<int32_t>(i) + 1);
    TrajectorySegment& segment = m_splines[i];
    // A segment leaves its first point with that point's right slopes and arrives at the second
    // with its left slopes.
    segment.m_timeCubic.SetEasing(from.m_fTimeTangentRight, to.m_fTimeTangentLeft);
    segment.m_distanceCubic.SetEasing(from.m_fPosTangentRight, to.m_fPosTangentLeft);
    const EasingCubic& time = segment.m_timeCubic;
    // Must follow SetEasing, since the solver is given the coefficients of the finished time
    // cubic.
    segment.m_timeSolver.Set(time.a, time.b, time.c, time.d);
    segment.Initialize();
  }
}

const TrajectoryBase* TrajectoryManager::GetTrajectory(const kv::kvString& name) {
  Cache& cache = TheCache();
  std::lock_guard<std::recursive_mutex> hold(cache.lock);
  // Uses find, not operator[], which would leave a null entry behind for a name that fails to
  // load.
  auto it = cache.trajectories.find(name);
  if (it != cache.trajectories.end()) return it->second.get();
  // The lock is still held here and LoadFromFile takes it again, which a non-recursive mutex would
  // not allow.
  return LoadFromFile(name);
}

const TrajectoryBase* TrajectoryManager::LoadFromFile(const kv::kvString& name) {
  Cache& cache = TheCache();
  // Held across the read, so two threads asking for one name get one object.
  std::lock_guard<std::recursive_mutex> hold(cache.lock);
  // Callers may come here directly, without the lookup in GetTrajectory; a second load would
  // replace the cached object and leave pointers to it dangling.
  auto cached = cache.trajectories.find(name);
  if (cached != cache.trajectories.end()) return cached->second.get();

  // Names come from scripts, data and saved games: only the resource manager turns them into
  // files, and it refuses paths that leave its mounts.
  kv::kvFileStream_RM stream;
  if (!stream.Open(name, kOpenFlags)) {
    kv::kvLog::Error(u"TrajectoryManager::LoadFromFile: Invalid path - %s", name.c_str());
    return nullptr;
  }
  std::unique_ptr<TrajectoryBase> trajectory;
  bool failed = false;
  {
    BinaryArchive archive(kSignature, 0, false);
    BinaryArchive::Rebind(&archive, &stream, true);
    {
      kv::ArchiveScope scope(archive);
      archive.Unnamed(trajectory);
    }
    // Read once the ArchiveScope has ended, and copied out because the archive itself ends with
    // this block.
    failed = archive.Failed();
  }
  // A number that is not finite or beyond its range would make poses that are not: the file is
  // refused as a damaged one.
  if (failed || (trajectory && !trajectory->ValuesInRange())) {
    kv::kvLog::Error(u"TrajectoryManager::LoadFromFile: Invalid file format - %s", name.c_str());
    return nullptr;
  }
  if (!trajectory) return nullptr;
  // The trackers index key points by the pivot: anything but none or a key point would reach
  // outside them.
  if (trajectory->m_Pivot != -1 && (trajectory->m_Pivot < 0 || trajectory->m_Pivot >= trajectory->GetPointCount())) {
    kv::kvLog::Error(u"TrajectoryManager::LoadFromFile: pivot %d names no key point, read as none - %s",
                     static_cast<int>(trajectory->m_Pivot), name.c_str());
    trajectory->m_Pivot = -1;
  }
  // The stored segments are the authoring tool's: the battle's own build replaces them.
  trajectory->BuildSegments();
  // The entry is made last, so a refused file or an unbuilt trajectory is never found by name.
  // Moving the unique_ptr leaves the object's address unchanged.
  std::unique_ptr<TrajectoryBase>& slot = cache.trajectories[name];
  slot = std::move(trajectory);
  return slot.get();
}

// Searches every entry by address and never reads through the given pointer, so null or an
// uncached pointer simply gives "not found".
kv::kvString TrajectoryManager::FindName(const TrajectoryBase* trajectory) {
  Cache& cache = TheCache();
  std::lock_guard<std::recursive_mutex> hold(cache.lock);
  for (const auto& [name, held] : cache.trajectories)
    if (held.get() == trajectory && trajectory != nullptr) return name;
  return kv::kvString(u"not found");
}

void TrajectoryManager::Prefetch(const kv::kvString& name) { (void)GetTrajectory(name); }

// Returns copies, so the caller can walk the names without holding the lock.
std::vector<kv::kvString> TrajectoryManager::CachedNames() {
  Cache& cache = TheCache();
  std::lock_guard<std::recursive_mutex> hold(cache.lock);
  std::vector<kv::kvString> names;
  names.reserve(cache.trajectories.size());
  for (const auto& entry : cache.trajectories) names.push_back(entry.first);
  return names;
}

// Every pointer obtained from GetTrajectory dangles after this call, so their holders must drop
// them or fetch them again by name.
void TrajectoryManager::Clear() {
  Cache& cache = TheCache();
  std::lock_guard<std::recursive_mutex> hold(cache.lock);
  cache.trajectories.clear();
}

namespace {

// A cached trajectory as a link target of the archive: the cross-value header only, followed by
// an empty value, so pointers to the trajectory saved in the same pass find it again.
class TrajectoryLinkSlot final : public kv::PointerSlot {
 public:
  explicit TrajectoryLinkSlot(TrajectoryBase& trajectory) : m_trajectory(trajectory) {}
  uintptr_t Key() const override { return kv::Detail::ObjectKey(&m_trajectory); }
  void Describe(kv::ObjectRef& ref) override {
    // As its exact class, so that pointers of any of its classes resolve.
    const auto* record = kv::PatternFactory<TrajectoryBase>::getInstance().GetFactoryInfoOf(&m_trajectory);
    // A record for any other class than the object's own is not used; the link then falls back to
    // TrajectoryBase.
    if (record != nullptr && record->ExactType() == typeid(m_trajectory)) {
      // The cast to void* gives the start of the complete object, the address that belongs with
      // the exact type set next.
      ref.address = dynamic_cast<void*>(&m_trajectory);
      ref.type = &record->ExactType();
      ref.thrower = record->GetThrower();
      return;
    }
    ref.address = &m_trajectory;
    ref.type = &typeid(TrajectoryBase);
    ref.thrower = &kv::Detail::ThrowAs<TrajectoryBase>;
  }

 private:
  TrajectoryBase& m_trajectory;
};

struct EmptyLinkBody {
  void Serialize(kv::Archive&) {}
};

// Saving and loading share this function, so both sides agree on the layout. The slot and body are
// locals and serve only during the call.
void SerializeLink(kv::Archive& ar, TrajectoryBase& trajectory) {
  TrajectoryLinkSlot slot(trajectory);
  kv::ArchiveNode node(kv::Chunk::TypeCrossValue, 0, "");
  node.value = &trajectory;
  node.typeName = TrajectoryBase::kTypeName;
  node.pointer = &slot;
  ar.OpenCrossValueNode(node);
  EmptyLinkBody body;
  if (ar.BeginObject(node)) ar.Member("trajectory", body);
}

}  // namespace

// The lock is held for the whole pass, so no other thread can add or remove entries between the
// count and the last link.
void TrajectoryManager::Serialize(kv::Archive& ar) {
  Cache& cache = TheCache();
  std::lock_guard<std::recursive_mutex> hold(cache.lock);
  if (ar.IsSaving()) {
    uint32_t count = static_cast<uint32_t>(cache.trajectories.size());
    ar.Member("count", count);
    for (auto& [name, trajectory] : cache.trajectories) {
      kv::kvString saved = name;
      ar.Member("name", saved);
      SerializeLink(ar, *trajectory);
    }
    return;
  }
  uint32_t count = 0;
  ar.Member("count", count);
  // Leaves before Clear, so a count that cannot be read keeps the present cache.
  if (ar.Failed()) return;
  Clear();
  // Each entry reads at least its name and its link: a count beyond the data fails the pass at
  // the first missing entry.
  for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
    kv::kvString name;
    ar.Member("name", name);
    if (ar.Failed()) return;
    // The const_cast is needed because the link takes a non-const reference; the empty link body
    // writes nothing into the trajectory.
    TrajectoryBase* reloaded = const_cast<TrajectoryBase*>(GetTrajectory(name));
    if (reloaded != nullptr) {
      SerializeLink(ar, *reloaded);
      continue;
    }
    // Gone since the save: pointers to it load as null.
    TrajectoryBase placeholder;
    // The link still has to be read to reach the next entry's name. The placeholder dies at the
    // end of this round, so it is read as discarded and no pointer may be bound to it.
    ar.BeginDiscarded();
    SerializeLink(ar, placeholder);
    ar.EndDiscarded();
  }
}

}  // namespace dsp
