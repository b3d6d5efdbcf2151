/*
 * Copies the cache's hash-table entries into an ordered map, leaving the table unchanged.
 */
#include "logic/Units/UnitPairCache.h"

namespace logic {

std::map<int64_t, bool> UnitPairCache::sorted() const {
  std::map<int64_t, bool> entries;
  m_table.forEach([&](int64_t key, bool value) { entries.emplace(key, value); });
  return entries;
}

}  // namespace logic
