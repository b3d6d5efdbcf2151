/*
 * Compares two profile records, taking the single fields first and then walking both army
 * containers in step, and leaves at the first difference.
 */
#include "ui/Multiplayer/ProfileRecordEquality.h"

namespace {

bool SameArmyRecord(const gs::StatData::ProfileArmyData& a, const gs::StatData::ProfileArmyData& b) {
  return a.Experience == b.Experience && a.RankPos == b.RankPos && a.RankDate.year == b.RankDate.year &&
         a.RankDate.month == b.RankDate.month && a.RankDate.day == b.RankDate.day && a.Win == b.Win && a.Loss == b.Loss;
}

}  // namespace

bool SameProfileRecord(const gs::StatData::ProfileData& a, const gs::StatData::ProfileData& b) {
  if (a.m_nStatus != b.m_nStatus || a.ProfileID != b.ProfileID || a.Nick != b.Nick || a.Skill != b.Skill) return false;
  if (a.Armies.size() != b.Armies.size()) return false;
  // Sizes are equal here, so one end test serves both iterators. Entries are paired by position,
  // and a differing key counts as a difference.
  for (auto left = a.Armies.begin(), right = b.Armies.begin(); left != a.Armies.end(); ++left, ++right) {
    if (left->first != right->first || !SameArmyRecord(left->second, right->second)) return false;
  }
  return true;
}
