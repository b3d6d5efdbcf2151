/*
 * Holds timed markers under ids that count upwards, and archives them. The container's methods
 * work under one mutex, and lookups hand out copies, so a caller never holds a reference to a
 * marker that another thread may erase. Callers typically take the ids first and then query or
 * count down each one, which may be gone by then.
 */
#include "dsp/Entities/SupportMarkersEntity.h"

#include <string>

#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Log/kvLog.h"

namespace dsp {

// The company is saved by name and looked up again on loading, so the prototype id may differ
// between the two. A company that isn't found loads as -1.
void SupportMarkersEntity::MarkerInfo::Serialize(kv::Archive& ar) {
  ar.Member("time", time).Member("combatantId", combatantId).Member("center", center);
  if (ar.IsSaving()) {
    std::u16string name;
    if (companyPrototypeId >= 0) {
      if (const logic::CompanyPrototype* company =
              logic::GetCompanyPrototypeByID(static_cast<uint32_t>(companyPrototypeId)))
        name = company->name;
    }
    ar.Write(name);
    return;
  }
  std::u16string name;
  ar.Read(name);
  if (ar.Failed()) return;
  companyPrototypeId = -1;
  if (name.empty()) return;
  const logic::CompanyPrototype* company = logic::GetCompanyPrototype(kv::kvString(name), true);
  companyPrototypeId = company != nullptr ? static_cast<int32_t>(company->prototypeID) : -1;
}

namespace {

void LogMissing() { kv::kvLog::ErrorA("SupportMarkersEntity::GetMarker - item doesn't exist"); }

}  // namespace

int32_t SupportMarkersEntity::AddMarker(const MarkerInfo& info) {
  const std::lock_guard<std::mutex> guard(lock);
  const int32_t id = nextId++;
  markers[id] = std::make_unique<MarkerInfo>(info);
  return id;
}

std::optional<SupportMarkersEntity::MarkerInfo> SupportMarkersEntity::GetMarker(int32_t id) const {
  std::optional<MarkerInfo> found = FindMarker(id);
  if (!found) LogMissing();
  return found;
}

std::optional<SupportMarkersEntity::MarkerInfo> SupportMarkersEntity::FindMarker(int32_t id) const {
  const std::lock_guard<std::mutex> guard(lock);
  auto it = markers.find(id);
  if (it != markers.end()) return *it->second;
  return std::nullopt;
}

// Subtracts and erases under one lock. A marker with 1.0 left gives 0.4 after 0.6 seconds, and
// after another 0.6 gives -0.2 and is erased. Exactly 0 keeps it for one more call.
std::optional<float> SupportMarkersEntity::CountDown(int32_t id, float seconds) {
  const std::lock_guard<std::mutex> guard(lock);
  auto it = markers.find(id);
  if (it == markers.end()) {
    LogMissing();
    return std::nullopt;
  }
  const float left = it->second->time - seconds;
  it->second->time = left;
  if (left < 0.0f) markers.erase(it);
  return left;
}

void SupportMarkersEntity::RemoveMarker(int32_t id) {
  const std::lock_guard<std::mutex> guard(lock);
  markers.erase(id);
}

void SupportMarkersEntity::ClearMarkers() {
  const std::lock_guard<std::mutex> guard(lock);
  markers.clear();
}

int32_t SupportMarkersEntity::GetNextId() const {
  const std::lock_guard<std::mutex> guard(lock);
  return nextId;
}

bool SupportMarkersEntity::IsEmpty() const {
  const std::lock_guard<std::mutex> guard(lock);
  return markers.empty();
}

std::vector<int32_t> SupportMarkersEntity::GetMarkerIds() const {
  std::vector<int32_t> ids;
  // The lock is taken in the overload; taking it here as well would lock a non-recursive mutex
  // twice.
  GetMarkerIds(ids);
  return ids;
}

void SupportMarkersEntity::GetMarkerIds(std::vector<int32_t>& ids) const {
  const std::lock_guard<std::mutex> guard(lock);
  ids.clear();
  ids.reserve(markers.size());
  for (const auto& [id, marker] : markers) ids.push_back(id);
}

void SupportMarkersEntity::Serialize(kv::Archive& ar) {
  const std::lock_guard<std::mutex> guard(lock);
  if (ar.IsLoading()) markers.clear();
  ar.Member("nextId", nextId);
  ar.Member("markers", markers);
  if (!ar.IsLoading() || ar.Failed()) return;
  // Null entries are dropped because the lookups dereference without a check. The counter is
  // raised past the ids found: a marker 5 with nextId 3 makes it 6, so AddMarker can't overwrite a
  // loaded marker.
  for (auto it = markers.begin(); it != markers.end();) {
    if (it->second == nullptr) {
      it = markers.erase(it);
      continue;
    }
    if (it->first >= nextId) nextId = it->first + 1;
    ++it;
  }
}

}  // namespace dsp
