#include "dsp/Trajectories/Trajectory.h"

#include <map>
#include <mutex>
#include <utility>

#include "engine/Math/crvMathArchive.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp {

namespace {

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

TrajectoryPointBase& TrajectoryPointBase::operator=(const TrajectoryPointBase& other) {
  if (this != &other) {
    TrajectoryPointBase copy(other);
    *this = std::move(copy);
  }
  return *this;
}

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
  for (int32_t i = 0; i < count; ++i)
    if (t < m_splines[static_cast<size_t>(i)].m_fEndTime) return i;
  return count - 1;
}

void TrajectoryBase::BuildSegmentsFromPoints() {
  m_splines.clear();
  const int32_t count = GetPointCount();
  if (count < 2) return;
  auto position = [this](int32_t i) { return GetPoint(i)->m_T; };
  float running = 0.0f;
  for (int32_t i = 0; i + 1 < count; ++i) {
    const TrajectoryPointBase& from = *GetPoint(i);
    const TrajectoryPointBase& to = *GetPoint(i + 1);
    const crvVec3 chord = to.m_T - from.m_T;
    const crvVec3 startTangent = i == 0 || from.m_bSplineBreak ? chord : (to.m_T - position(i - 1)) * 0.5f;
    const crvVec3 endTangent =
        i + 2 == count || to.m_bSplineBreak ? chord : (position(i + 2) - from.m_T) * 0.5f;
    TrajectorySegment segment;
    segment.Construct(from.m_T, startTangent, to.m_T, endTangent);
    segment.m_fStartTime = from.m_fTime;
    segment.m_fEndTime = to.m_fTime;
    segment.m_fVelocity = -1.0f;
    segment.m_fStartVelocity = -1.0f;
    segment.Initialize();
    if (segment.m_fStartTime >= 0.0f && segment.m_fEndTime >= 0.0f) {
      segment.m_fVelocity = segment.m_fStartTime == segment.m_fEndTime
                                ? 0.0f
                                : segment.m_fLength / (segment.m_fEndTime - segment.m_fStartTime);
      segment.Initialize();
    }
    segment.m_fStartPosition = running;
    running += segment.m_fLength;
    m_splines.push_back(std::move(segment));
  }
  if (m_splines.front().m_fStartTime < 0.0f) m_splines.front().m_fStartTime = 0.0f;

  // Key points without a key time share the mean speed of the stretch up to the next key time.
  const size_t n = m_splines.size();
  for (size_t i = 0; i < n;) {
    TrajectorySegment& segment = m_splines[i];
    if (segment.m_fEndTime >= 0.0f) {
      segment.m_fVelocity = segment.m_fEndTime == segment.m_fStartTime
                                ? 0.0f
                                : segment.m_fLength / (segment.m_fEndTime - segment.m_fStartTime);
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < n && m_splines[j].m_fEndTime < 0.0f) ++j;
    if (j == n) break;  // no later key time: the rest keeps its negative times and speed -1
    const TrajectorySegment& timed = m_splines[j];
    float duration = timed.m_fEndTime - segment.m_fStartTime;
    if (duration == 0.0f) duration = 1.0f;
    const float speed = (timed.m_fStartPosition + timed.m_fLength - segment.m_fStartPosition) / duration;
    for (size_t k = i; k < j; ++k) {
      TrajectorySegment& derived = m_splines[k];
      derived.m_fVelocity = speed;
      derived.m_fEndTime = derived.m_fStartTime + (speed == 0.0f ? 0.0f : derived.m_fLength / speed);
      m_splines[k + 1].m_fStartTime = derived.m_fEndTime;
    }
    m_splines[j].m_fVelocity = speed;
    i = j + 1;
  }

  for (size_t i = 0; i < n; ++i) {
    TrajectorySegment& segment = m_splines[i];
    segment.m_fStartVelocity = i == 0 ? segment.m_fVelocity : m_splines[i - 1].m_fVelocity;
  }
  for (size_t i = 0; i < n; ++i) {
    const TrajectoryPointBase& from = *GetPoint(static_cast<int32_t>(i));
    const TrajectoryPointBase& to = *GetPoint(static_cast<int32_t>(i) + 1);
    TrajectorySegment& segment = m_splines[i];
    segment.m_timeCubic.SetEasing(from.m_fTimeTangentRight, to.m_fTimeTangentLeft);
    segment.m_distanceCubic.SetEasing(from.m_fPosTangentRight, to.m_fPosTangentLeft);
    const EasingCubic& time = segment.m_timeCubic;
    segment.m_timeSolver.Set(time.a, time.b, time.c, time.d);
    segment.Initialize();
  }
}

const TrajectoryBase* TrajectoryManager::GetTrajectory(const kv::kvString& name) {
  Cache& cache = TheCache();
  std::lock_guard<std::recursive_mutex> hold(cache.lock);
  auto it = cache.trajectories.find(name);
  return it != cache.trajectories.end() ? it->second.get() : nullptr;
}

const TrajectoryBase* TrajectoryManager::AddTrajectory(const kv::kvString& name,
                                                       std::unique_ptr<TrajectoryBase> trajectory) {
  if (!trajectory) return nullptr;
  // A cached trajectory is complete: its segments are built once, before anyone reads it.
  trajectory->BuildSegments();
  Cache& cache = TheCache();
  std::lock_guard<std::recursive_mutex> hold(cache.lock);
  std::unique_ptr<TrajectoryBase>& slot = cache.trajectories[name];
  slot = std::move(trajectory);
  return slot.get();
}

kv::kvString TrajectoryManager::FindName(const TrajectoryBase* trajectory) {
  Cache& cache = TheCache();
  std::lock_guard<std::recursive_mutex> hold(cache.lock);
  for (const auto& [name, held] : cache.trajectories)
    if (held.get() == trajectory && trajectory != nullptr) return name;
  return kv::kvString(u"not found");
}

bool TrajectoryManager::PrefetchTrajectory(const kv::kvString& name) {
  Cache& cache = TheCache();
  std::lock_guard<std::recursive_mutex> hold(cache.lock);
  return GetTrajectory(name) != nullptr;
}

std::vector<kv::kvString> TrajectoryManager::CachedNames() {
  Cache& cache = TheCache();
  std::lock_guard<std::recursive_mutex> hold(cache.lock);
  std::vector<kv::kvString> names;
  names.reserve(cache.trajectories.size());
  for (const auto& entry : cache.trajectories) names.push_back(entry.first);
  return names;
}

void TrajectoryManager::Clear() {
  Cache& cache = TheCache();
  std::lock_guard<std::recursive_mutex> hold(cache.lock);
  cache.trajectories.clear();
}

}  // namespace dsp
