#pragma once
// The archive form of kv::kvMapVector<T>: the int32 count of used slots, then for every used slot in
// ascending id the id (int32) and the value. A table of pointers owns its objects in the archive:
// each value is an owned object pointer (class identity, then body), and loading deletes the
// objects the table held before. Loading empties the table first and inserts every value at its
// stored id. A negative count, a negative or repeated id, an id above the setting
// "archive_max_table_id" (1048576) or too large for the archive's memory limit fails the pass ("kvMapVector::Serialize") and leaves the values read so far.
#include <cstdint>
#include <optional>
#include <type_traits>

#include "zorez/Archive/Archive.h"
#include "zorez/Containers/kvMapVector.h"

namespace kv {

namespace Detail {

// The largest id a loaded table accepts: the setting "archive_max_table_id", default 1048576.
int32_t MaxLoadedTableId();

// The largest id read from outside that may size a table of T: the setting, the archive's element
// limit and its memory limit, whichever is smallest. Asked once per table that loads.
template <class T>
int64_t MaxMapVectorId() {
  const ArchiveLimits limits = GetArchiveLimits();
  const uint64_t bySlots = limits.maxElements;
  const uint64_t byBytes = limits.maxBytes / sizeof(std::optional<T>);
  const uint64_t slots = bySlots < byBytes ? bySlots : byBytes;
  const int64_t byLimits = static_cast<int64_t>(slots) - 1;
  const int64_t bySetting = MaxLoadedTableId();
  return byLimits < bySetting ? byLimits : bySetting;
}

}  // namespace Detail

template <class T>
void ArchiveSerialize(Archive& ar, kvMapVector<T>& table) {
  constexpr bool kOwnsPointers = std::is_pointer_v<T>;
  using Pointee = std::remove_pointer_t<T>;
  auto value = [&ar](T& v) {
    if constexpr (kOwnsPointers)
      Detail::SerializeOwner<Pointee, Pointee*>(ar, v);
    else
      Detail::SerializeItem(ar, v);
  };

  if (ar.IsSaving()) {
    int32_t count = table.Count();
    ar.Write(count);
    for (auto it = table.begin(); it != table.end() && !ar.Failed(); ++it) {
      int32_t id = it.id();
      ar.Write(id);
      if (!ar.Failed()) value(it.value());
    }
    return;
  }

  if constexpr (kOwnsPointers)
    for (auto it = table.begin(); it != table.end(); ++it) delete it.value();
  table.Clear();
  int32_t count = 0;
  ar.Read(count);
  if (ar.Failed()) return;
  if (count < 0) {
    ar.MarkFailed("kvMapVector::Serialize", "negative count of used slots");
    return;
  }
  const uint32_t minEach = ar.MinItemBytes(Chunk::TypeInteger, sizeof(int32_t)) +
                           (kOwnsPointers ? ar.MinItemBytes(Chunk::TypeCrossPointer, 0)
                                          : Detail::MinElementBytes<T>(ar));
  if (!ar.CheckCount(static_cast<uint32_t>(count), minEach, "kvMapVector")) return;
  const int64_t maxId = Detail::MaxMapVectorId<T>();
  for (int32_t i = 0; i < count && !ar.Failed(); ++i) {
    int32_t id = -1;
    ar.Read(id);
    if (ar.Failed()) return;
    if (id < 0 || id > maxId) {
      ar.MarkFailed("kvMapVector::Serialize", "slot id negative or beyond the memory limit");
      return;
    }
    if (table.IsPresent(id)) {
      ar.MarkFailed("kvMapVector::Serialize", "slot id stored twice");
      return;
    }
    if constexpr (kOwnsPointers) {
      T object = nullptr;  // the object's own address is what cross references resolve to
      value(object);
      if (!ar.Failed() || object != nullptr) table.InsertAt(id, object);
    } else {
      // The table may move its values as it grows, so nothing may wait inside one being read.
      T element{};
      ar.BlockDeferral(true);
      value(element);
      ar.BlockDeferral(false);
      if (!ar.Failed()) table.InsertAt(id, std::move(element));
    }
  }
}

}  // namespace kv
