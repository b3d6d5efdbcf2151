#include "dsp/Trajectories/Trajectory.h"

#include <map>
#include <mutex>
#include <utility>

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

TrajectoryPointBase::TrajectoryPointBase(const TrajectoryPointBase& other)
    : m_Parameters(other.m_Parameters),
      m_T(other.m_T),
      m_fTime(other.m_fTime),
      m_formation(other.m_formation ? std::make_unique<FormationBase>(*other.m_formation) : nullptr) {}

TrajectoryPointBase& TrajectoryPointBase::operator=(const TrajectoryPointBase& other) {
  if (this != &other) {
    m_Parameters = other.m_Parameters;
    m_T = other.m_T;
    m_fTime = other.m_fTime;
    m_formation = other.m_formation ? std::make_unique<FormationBase>(*other.m_formation) : nullptr;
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

const TrajectoryBase* TrajectoryManager::GetTrajectory(const kv::kvString& name) {
  Cache& cache = TheCache();
  std::lock_guard<std::recursive_mutex> hold(cache.lock);
  auto it = cache.trajectories.find(name);
  return it != cache.trajectories.end() ? it->second.get() : nullptr;
}

const TrajectoryBase* TrajectoryManager::AddTrajectory(const kv::kvString& name,
                                                       std::unique_ptr<TrajectoryBase> trajectory) {
  if (!trajectory) return nullptr;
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
