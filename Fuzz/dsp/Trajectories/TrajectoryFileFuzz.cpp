// Trajectory files as the trajectory manager loads them: the input is a file of a mounted folder,
// read by name. Whatever the bytes, the load either caches a whole trajectory (segments rebuilt
// from its points, its pivot none or a key point) or caches nothing. A loaded trajectory gives
// finite poses: a tracker on it walked along (and past) its time, and at each key point.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "fuzz/Support/FuzzTarget.h"
#include "zorez/Resource/kvResourceManager.h"

namespace {

constexpr char16_t kName[] = u"fuzz/input.trj";

kv::kvResourceManager& Resources(const std::string& folder) {
  static kv::kvResourceManager resources;
  static const bool mounted = [&] {
    const bool ok = resources.CreateProviders() && resources.AddMount(u"fuzz", u"file", kv::kvString::FromUtf8(folder));
    resources.SetInstance(&resources);
    return ok;
  }();
  if (!mounted) std::abort();
  return resources;
}

bool Finite(const crvMat34& pose) {
  for (const crvVec3* v : {&pose.x, &pose.y, &pose.z, &pose.translation})
    if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z)) return false;
  return true;
}

// Every pose the tracker answers as valid is finite: member 0 along the path in 64 steps to a
// little past its last segment's end, and at each key point (at most 64 of them).
void CheckPoses(const dsp::TrajectoryBase& trajectory) {
  dsp::TrajectoryTrackerBase tracker(&trajectory);
  const float end = trajectory.m_splines.empty() ? 1.0f : trajectory.m_splines.back().m_fEndTime;
  const float step = std::isfinite(end) && end > 0.0f ? end / 60.0f : 0.1f;
  crvMat34 pose;
  for (int i = 0; i < 64; ++i) {
    if (tracker.GetMemberTransform(0, pose) && !Finite(pose)) std::abort();
    tracker.Advance(step);
  }
  const int32_t points = trajectory.GetPointCount() < 64 ? trajectory.GetPointCount() : 64;
  for (int32_t k = 0; k < points; ++k)
    if (tracker.GetPointTransform(0, k, pose) && !Finite(pose)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteScratchFile(data, size, ".trj");
  Resources(std::filesystem::path(path).parent_path().string());
  dsp::TrajectoryManager::Clear();
  const dsp::TrajectoryBase* loaded = dsp::TrajectoryManager::LoadFromFile(kName);
  const bool cached = dsp::TrajectoryManager::FindName(loaded) == kv::kvString(kName);
  if (loaded == nullptr) {
    if (!dsp::TrajectoryManager::CachedNames().empty()) std::abort();  // a failed load left an entry
  } else {
    if (!cached) std::abort();
    const int32_t points = loaded->GetPointCount();
    if (loaded->m_Pivot < -1 || loaded->m_Pivot >= points) std::abort();
    const size_t segments = points < 2 ? 0u : static_cast<size_t>(points - 1);
    if (loaded->m_splines.size() != segments) std::abort();
    for (int32_t i = 0; i < points; ++i) (void)loaded->GetFormation(i);
    CheckPoses(*loaded);
  }
  dsp::TrajectoryManager::Clear();
  return 0;
}
