// Trajectory files as the trajectory manager loads them: the input is a file of a mounted folder,
// read by name. Whatever the bytes, the load either caches a whole trajectory (segments rebuilt
// from its points, its pivot none or a key point) or caches nothing.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dsp/Trajectories/Trajectory.h"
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
  }
  dsp::TrajectoryManager::Clear();
  return 0;
}
