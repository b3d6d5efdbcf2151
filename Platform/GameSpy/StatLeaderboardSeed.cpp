/*
 * Builds ranking rows by arithmetic on the row number, with no random source or kept state; a
 * count of zero or less gives an empty list.
 */
#include "platform/GameSpy/StatLeaderboardSeed.h"

#include <iterator>
#include <string>

namespace platform::gamespy {

namespace {

constexpr const char* kFirst[] = {"Iron", "Red", "Grey", "Swift", "Lone", "Old", "Steel", "Night", "Storm"};
constexpr const char* kSecond[] = {"Fox", "Wolf", "Hawk", "Bear", "Eagle", "Tiger"};
constexpr int32_t kSeconds = static_cast<int32_t>(std::size(kSecond));
constexpr int32_t kNames = static_cast<int32_t>(std::size(kFirst)) * kSeconds;
constexpr int32_t kFirstProfile = 5000;

}  // namespace

std::vector<ServiceHub::StatLeaderRow> SeededStatLeaderboard(int32_t count) {
  std::vector<ServiceHub::StatLeaderRow> rows;
  for (int32_t i = 0; i < count; ++i) {
    ServiceHub::StatLeaderRow row;
    row.profileId = kFirstProfile + i;
    const int32_t name = i % kNames;
    row.nick = std::string(kFirst[name / kSeconds]) + kSecond[name % kSeconds];
    // Row 60 has name index 6, so "Red" and "Fox"; 60 / 54 + 1 is 2, giving "RedFox2".
    if (i >= kNames) row.nick += std::to_string(i / kNames + 1);
    // The skill goes below zero from row 64 on.
    row.skill = 3000.0f - 47.5f * static_cast<float>(i);
    row.ranks[0] = (i * 7 + 4) % 6;
    row.ranks[1] = (i * 5 + 2) % 4;
    row.ranks[2] = (i * 2 + 1) % 3;
    rows.push_back(row);
  }
  return rows;
}

}  // namespace platform::gamespy
