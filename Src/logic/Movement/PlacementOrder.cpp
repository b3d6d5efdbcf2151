#include "logic/Movement/PlacementOrder.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace logic {

namespace {

// The bits of a float that is a number, as an unsigned number of the same order: -0 and +0 alike.
uint32_t OrderedBits(float v) {
  const uint32_t bits = std::bit_cast<uint32_t>(v + 0.0f);  // -0 + 0 is +0
  return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

constexpr uint32_t kSignFlip = 0x80000000u;  // signed ids in the order of unsigned numbers

// The ranks of keys whose radii and distances are numbers, each with its key's place.
void RanksOf(const std::vector<PlacementKey>& keys, std::vector<PlacementRank>& ranks) {
  ranks.clear();
  ranks.reserve(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) {
    const PlacementKey& key = keys[k];
    ranks.push_back({(static_cast<uint64_t>(key.infantry) << 33) | (static_cast<uint64_t>(key.queued) << 32) |
                         static_cast<uint32_t>(~OrderedBits(key.radius)),
                     (static_cast<uint64_t>(OrderedBits(key.distance)) << 32) |
                         (static_cast<uint32_t>(key.companyID) ^ kSignFlip),
                     static_cast<uint32_t>(key.unitID) ^ kSignFlip, static_cast<uint32_t>(k)});
  }
}

}  // namespace

bool KeyBefore(const PlacementKey& a, const PlacementKey& b) {
  if (a.infantry != b.infantry) return !a.infantry;
  if (a.queued != b.queued) return !a.queued;
  if (a.radius != b.radius) return a.radius > b.radius;
  if (a.distance != b.distance) return a.distance < b.distance;
  if (a.companyID != b.companyID) return a.companyID < b.companyID;
  return a.unitID < b.unitID;
}

void SortPlacementKeys(std::vector<PlacementKey>& keys) {
  const bool numbers = std::all_of(keys.begin(), keys.end(), [](const PlacementKey& key) {
    return key.radius == key.radius && key.distance == key.distance;
  });
  if (!numbers) {
    std::sort(keys.begin(), keys.end(), KeyBefore);
    return;
  }
  std::vector<PlacementRank> ranks;
  RanksOf(keys, ranks);
  std::sort(ranks.begin(), ranks.end());
  std::vector<PlacementKey> sorted;
  sorted.reserve(keys.size());
  for (const PlacementRank& rank : ranks) sorted.push_back(keys[rank.key]);
  keys.swap(sorted);
}

void PlacementSorter::sort(std::vector<PlacementKey>& keys) {
  const bool dense = std::all_of(keys.begin(), keys.end(), [](const PlacementKey& key) {
    return key.radius == key.radius && key.distance == key.distance && key.unitID >= 0 &&
           static_cast<uint32_t>(key.unitID) < kMostDenseID;
  });
  if (!dense) {
    SortPlacementKeys(keys);
    m_last.clear();
    return;
  }
  RanksOf(keys, m_ranks);
  // The unit ids of the last order; each key the same as its unit's last one keeps that place.
  uint32_t top = 0;
  for (const PlacementKey& key : keys) top = std::max(top, static_cast<uint32_t>(key.unitID) + 1);
  for (const PlacementRank& rank : m_last) top = std::max(top, (rank.unitID ^ kSignFlip) + 1);
  if (m_placeOf.size() < top) m_placeOf.resize(top, 0);
  for (size_t place = 0; place < m_last.size(); ++place)
    m_placeOf[m_last[place].unitID ^ kSignFlip] = static_cast<uint32_t>(place + 1);
  m_keyAt.assign(m_last.size(), UINT32_MAX);
  m_fresh.clear();
  for (const PlacementRank& rank : m_ranks) {
    const uint32_t place = m_placeOf[rank.unitID ^ kSignFlip];
    if (place != 0 && m_last[place - 1].sameKey(rank) && m_keyAt[place - 1] == UINT32_MAX) {
      m_keyAt[place - 1] = rank.key;
    } else {
      m_fresh.push_back(rank);
    }
  }
  for (const PlacementRank& rank : m_last) m_placeOf[rank.unitID ^ kSignFlip] = 0;
  // The kept keys in their last order are sorted: a part of a sorted sequence.
  size_t kept = 0;
  for (size_t place = 0; place < m_keyAt.size(); ++place)
    if (m_keyAt[place] != UINT32_MAX) m_last[kept++] = m_ranks[m_keyAt[place]];
  m_last.resize(kept);
  std::sort(m_fresh.begin(), m_fresh.end());
  m_merged.clear();
  std::merge(m_last.begin(), m_last.end(), m_fresh.begin(), m_fresh.end(), std::back_inserter(m_merged));
  m_sorted.clear();
  for (const PlacementRank& rank : m_merged) m_sorted.push_back(keys[rank.key]);
  keys.swap(m_sorted);
  m_last.swap(m_merged);
}

}  // namespace logic
