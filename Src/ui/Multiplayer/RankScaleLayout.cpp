/*
 * Turns a rank table and the player's experience into pixel rectangles in one pass over the ranks.
 * The geometry comes first, then the overflow case, which decides whether the loop still has a
 * cursor to place. The loop carries the previous threshold, so that the cursor can be set between
 * two icons. An empty table gives back the default layout.
 */
#include "ui/Multiplayer/RankScaleLayout.h"

#include <cmath>
#include <cstdlib>

namespace {

int32_t Half(int64_t value) { return static_cast<int32_t>(std::llabs(value) >> 1); }

kv::XRect Placed(int32_t left, int32_t top, const RankScaleSizes& size) {
  return kv::XRect{left, top, left + size.width, top + size.height};
}

}  // namespace

RankScaleLayout LayOutRankScale(const RankScaleInput& input, const gs::StatData::ArmyData& army) {
  RankScaleLayout out;
  const int32_t n = static_cast<int32_t>(army.Ranks.size());
  if (n == 0) return out;
  const kv::XRect& r = input.rect;
  const int32_t iconW = input.currentIcon[0].width;
  const int64_t usable = std::llabs(int64_t{r.left} - r.right) - iconW - input.cursorExtra.width;
  const int32_t maxExp = army.GetRank(n - 1) != nullptr ? army.GetRank(n - 1)->RankExp : 1;
  out.originX = r.left + Half(iconW);
  out.midY = r.top + Half(int64_t{r.top} - r.bottom);
  // With a width of 500, a 40 wide icon, a 10 wide overflow cursor and 10 ranks, usable is 450 and
  // the step 50.
  out.step = n > 1 ? static_cast<float>(usable) / static_cast<float>(n - 1) : 0.0f;
  bool cursorPending = true;
  const int32_t experience = input.experience;
  if (experience > maxExp) {
    const RankScaleSizes& extra = input.cursorExtra;
    out.cursorExtra = Placed(static_cast<int32_t>(r.left + usable + 2 * Half(iconW)), out.midY - Half(extra.height), extra);
    cursorPending = false;
  }
  const int32_t first = army.FirstGeneralRank;
  const gs::StatData::ArmyRankData* general = first >= 0 && first < n ? army.GetRank(first) : nullptr;
  const int32_t generalExp = general != nullptr ? general->RankExp : 0;
  out.icons.resize(static_cast<size_t>(n));
  out.zones.resize(static_cast<size_t>(n));
  int64_t prevExp = 0;
  // Offsets are rounded down, so neighbours are at most ceil(step) apart, and zones of that width
  // leave no gap between them. Without a positive step the icon's width serves.
  const int32_t zoneW = out.step > 0.0f ? static_cast<int32_t>(std::ceil(out.step)) : iconW;
  for (int32_t i = 0; i < n; ++i) {
    const gs::StatData::ArmyRankData* rank = army.GetRank(i);
    // A missing record keeps its default icon and zone, and prevExp stays at the last threshold
    // seen.
    if (rank == nullptr) continue;
    RankScaleLayout::Icon& icon = out.icons[static_cast<size_t>(i)];
    RankScaleSizes size;
    if (i == input.rank) {
      icon.current = true;
      icon.state = i < first ? 0 : 1;
      size = input.currentIcon[icon.state];
    } else {
      // Bit 0 marks a rank not yet reached, bit 1 a threshold at or above the first general's: an
      // unreached general rank gives 3.
      icon.state = (experience < rank->RankExp ? 1 : 0) + (rank->RankExp >= generalExp ? 2 : 0);
      size = input.rankIcon[icon.state];
    }
    const int32_t offset = static_cast<int32_t>(std::floor(static_cast<float>(i) * out.step));
    const int32_t x = out.originX + offset;
    if (cursorPending && prevExp <= experience && experience <= rank->RankExp) {
      const RankScaleSizes& cursor = input.cursor;
      int32_t left = x - Half(cursor.width);
      if (experience != rank->RankExp) {
        const float missing = static_cast<float>(int64_t{rank->RankExp} - experience);
        const float span = static_cast<float>(int64_t{rank->RankExp} - prevExp);
        // The span is above zero here, since prevExp <= experience < RankExp. With thresholds 100
        // and 300, experience 150 and step 50, 150 * 50 / 200 = 37.5 moves the cursor 37 pixels
        // left.
        left -= static_cast<int32_t>(std::floor(missing * out.step / span));
      }
      out.cursor = Placed(left, out.midY - Half(cursor.height), cursor);
      out.cursorRank = i;
      cursorPending = false;
    } else {
      prevExp = rank->RankExp;
    }
    icon.rect = Placed(x - Half(size.width), out.midY - Half(size.height), size);
    RankScaleLayout::Zone& zone = out.zones[static_cast<size_t>(i)];
    zone.used = true;
    zone.rect = kv::XRect{x - Half(zoneW), out.midY - Half(size.height), x - Half(zoneW) + zoneW,
                          out.midY - Half(size.height) + size.height};
  }
  return out;
}
