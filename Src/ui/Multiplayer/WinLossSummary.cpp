/*
 * Sums a player's battles per army in one pass and derives the favourite's share.
 */
#include "ui/Multiplayer/WinLossSummary.h"

#include <algorithm>

WinLossSummary WinLossSummary::Of(const Army (&armies)[kArmies]) {
  WinLossSummary summary;
  int64_t best = 0;
  for (int32_t i = 0; i < kArmies; ++i) {
    const Army& army = armies[i];
    if (army.recorded) {
      summary.win[i] = std::max(army.win, 0);
      summary.loss[i] = std::max(army.loss, 0);
    }
    const int64_t battles = int64_t{summary.win[i]} + summary.loss[i];
    summary.totalWin += summary.win[i];
    summary.totalLoss += summary.loss[i];
    // Starting at 0 with a strict comparison leaves out armies without battles.
    if (army.known && battles > best) {
      best = battles;
      summary.favourite = i;
    }
  }
  const int64_t all = summary.totalWin + summary.totalLoss;
  // Battles of 4, 0 and 2 give 400 / 6, so 66.
  if (summary.favourite != kNoFavourite && all > 0) summary.share = static_cast<uint32_t>(best * 100 / all);
  return summary;
}
