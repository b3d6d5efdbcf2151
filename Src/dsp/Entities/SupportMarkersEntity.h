#pragma once
// dsp::SupportMarkersEntity: the store of support markers (the smoke markers of called-in support
// shown on the map and as floating markers). The support-marker command adds a marker and counts
// its time down; the floating-marker interface reads them. Ids start at 0 and are never reused,
// not even after ClearMarkers, so that a command holding an old id never finds a newer marker.
// Rules: any thread. The support-marker command adds its marker on the logic thread while the
// main thread counts markers down and the floating markers read them, so every operation takes
// the entity's own lock and hands out copies, never pointers into the store.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "logic/Core/PointT.h"

namespace kv {
class Archive;
}

namespace dsp {

class SupportMarkersEntity {
 public:
  static constexpr const char* kTypeName = "class dsp::SupportMarkersEntity";

  struct MarkerInfo {
    static constexpr const char* kTypeName = "struct dsp::SupportMarkersEntity::MarkerInfo";
    float time = 0.0f;                   // seconds the marker still shows
    int32_t combatantId = -1;            // the combatant that called the support
    int32_t companyPrototypeId = -1;     // the support's company prototype
    common::PointT<float> center{-1.0f, -1.0f};
    // "time", "combatantId", "center", then the company prototype by name (no field name);
    // loading finds the prototype by that name, reading it from the data tree when needed.
    void Serialize(kv::Archive& ar);
  };

  SupportMarkersEntity() = default;
  SupportMarkersEntity(const SupportMarkersEntity&) = delete;
  SupportMarkersEntity& operator=(const SupportMarkersEntity&) = delete;
  virtual ~SupportMarkersEntity() = default;

  // Stores a copy under the next id and returns that id.
  int32_t AddMarker(const MarkerInfo& info);
  // A copy of the marker; a missing id is logged and gives nothing.
  std::optional<MarkerInfo> GetMarker(int32_t id) const;
  // The same without the log: for readers that follow markers which may have gone meanwhile.
  std::optional<MarkerInfo> FindMarker(int32_t id) const;
  // Counts the marker's time down by seconds and returns the time left; a marker whose time drops
  // below 0 is removed in the same step. A missing id is logged and gives nothing.
  std::optional<float> CountDown(int32_t id, float seconds);
  // Nothing when the id is not stored.
  void RemoveMarker(int32_t id);
  // Deletes every marker; the next id stays.
  void ClearMarkers();
  // The stored ids, ascending.
  std::vector<int32_t> GetMarkerIds() const;
  // The same into the caller's vector, whose storage is reused: a reader asking every frame
  // allocates only when the markers outgrow it.
  void GetMarkerIds(std::vector<int32_t>& ids) const;
  int32_t GetNextId() const;
  bool IsEmpty() const;

  // "nextId", "markers". A loaded next id below a stored id is raised past it, so that ids stay
  // unique.
  void Serialize(kv::Archive& ar);

 private:
  mutable std::mutex lock;
  std::map<int32_t, std::unique_ptr<MarkerInfo>> markers;
  int32_t nextId = 0;
};

}  // namespace dsp
