#pragma once
// Where the rank scale of one army puts its pieces: every rank's icon (which of the four rank
// states, or the player's current-rank icon) along the scale, the experience cursor between the
// ranks' thresholds, the overflow cursor past the last rank, and one hover zone per rank.
// - The icons stand `step` apart from the origin (the scale's left edge plus half the current
//   icon): step = (width - current icon - overflow cursor) / (ranks - 1), in single precision.
//   A single rank has step 0: its icon, zone and cursor stand at the origin.
// - Thresholds start from 0: the cursor stands on the icon of the first rank whose threshold
//   the experience does not pass, moved left by the part of the step still missing.
// - Halves are the absolute value shifted right by one.
// Rules: pure arithmetic, any thread; differences of thresholds are taken in 64 bits, so no
// figure from the statistics server overflows.
#include <cstdint>
#include <optional>
#include <vector>

#include "online/Statistics/gsStatData.h"
#include "zorez/XWin/XWin.h"

struct RankScaleSizes {
  int32_t width = 0, height = 0;  // of one picture
};

struct RankScaleInput {
  kv::XRect rect{0, 0, 0, 0};             // the scale's rectangle
  RankScaleSizes rankIcon[4];             // reached / ahead, below / from the generals
  RankScaleSizes currentIcon[2];          // below / from the first general rank
  RankScaleSizes cursor;
  RankScaleSizes cursorExtra;
  int32_t experience = 0;                 // never negative
  int32_t rank = 0;                       // the player's rank position
};

struct RankScaleLayout {
  struct Icon {
    kv::XRect rect{0, 0, 0, 0};
    bool current = false;  // the current-rank icon
    int32_t state = 0;     // its frame: 0-3 for a rank icon, 0-1 for the current one
  };
  struct Zone {
    kv::XRect rect{0, 0, 0, 0};
    bool used = false;  // a rank record stood behind it
  };
  float step = 0.0f;
  int32_t originX = 0;
  int32_t midY = 0;
  std::vector<Icon> icons;  // one per rank; unused (rect empty) for a missing record
  std::vector<Zone> zones;
  std::optional<kv::XRect> cursor;
  int32_t cursorRank = -1;  // the rank whose icon is drawn over the cursor
  std::optional<kv::XRect> cursorExtra;
};

RankScaleLayout LayOutRankScale(const RankScaleInput& input, const gs::StatData::ArmyData& army);
