#pragma once
// WinLossSummary: a player's battles per army and over all armies, and the favourite army: the
// one with the most battles (wins and losses), the first of a tie, chosen only among the armies
// the armies table knows. Counts below zero (a server's fault) count as 0, so that the share of
// the favourite always divides by at least its own battles.
// Rules: any thread; pure.
#include <cstdint>

struct WinLossSummary {
  static constexpr int32_t kArmies = 3;
  static constexpr int32_t kNoFavourite = 3;

  struct Army {
    bool recorded = false;  // the player has a record in the army
    bool known = false;     // the armies table has the army
    int32_t win = 0;
    int32_t loss = 0;
  };

  // The counts as used (never below zero).
  int32_t win[kArmies] = {0, 0, 0};
  int32_t loss[kArmies] = {0, 0, 0};
  int64_t totalWin = 0;
  int64_t totalLoss = 0;
  int32_t favourite = kNoFavourite;
  // The favourite's battles in per cent of all battles, rounded down; 0 without a favourite.
  uint32_t share = 0;

  static WinLossSummary Of(const Army (&armies)[kArmies]);
};
