#pragma once
// UIRankScale: the rank ladder of one army (RankScaleLayout.h places its pieces): each rank's
// icon in one of four states (a horizontal strip: reached, still ahead, reached general's rank,
// general's rank still ahead), the player's current rank in the current-rank icon (its second
// frame from the first general rank on), the experience cursor and, past the last rank, the
// overflow cursor. Each rank is a hover zone whose hint is the typed rank hint.
// Lua keys: "sprite_rank_icon" (the four-state strip), "sprite_rank_icon_current" (two frames),
// "sprite_cursor", "sprite_cursor_extra".
// - The armies table is asked for on every draw (the statistics service answers from its cache);
//   the army number is 3 (none) until the owning block sets it. Without a ready table, an army it
//   knows or ranks, the scale draws only its children and keeps the zones of its last draw.
// Rules: main thread only; the statistics are read under the online engine's lock, then the
// service's.
#include <cstdint>
#include <vector>

#include "ui/Multiplayer/RankScaleLayout.h"
#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/kvSpriteDesc.h"

class UIRankScale : public kv::XWinLua {
 public:
  struct RankHintZone {
    kv::XRect rect{0, 0, 0, 0};
    kv::kvString text;
  };

  UIRankScale(kv::XWin* parent, const kv::kvString& name);

  kv::kvString GetClassName() const override;
  // The hint of the first zone under the point with a text, else the scale's own.
  const char16_t* GetHint(kv::XPoint point) override;
  void onSize() override;
  void onDraw() override;
  void InitValue(const char* key, const kv::variant& value) override;

  // A negative experience is kept as 0.
  void SetValue(int32_t experience, int32_t rank);
  void SetArmy(int32_t army) { m_nArmy = army; }
  int32_t GetArmy() const { return m_nArmy; }
  int32_t GetExperience() const { return m_nExperience; }
  int32_t GetRank() const { return m_nRank; }
  const std::vector<RankHintZone>& GetZones() const { return m_vZones; }
  // What the last draw with ready data placed (nothing before).
  const RankScaleLayout& GetLastLayout() const { return m_layout; }

  // Lays the scale out from the statistics and draws it (pieces only with a renderer).
  void DrawScale();

 private:
  kv::kvSpriteDesc& IconOf(const RankScaleLayout::Icon& icon) {
    return icon.current ? m_CurrentIcon[icon.state] : m_RankIcon[icon.state];
  }

  int32_t m_nArmy = 3;
  int32_t m_nExperience = 0;
  int32_t m_nRank = 0;
  std::vector<RankHintZone> m_vZones;
  kv::kvSpriteDesc m_RankIcon[4];
  kv::kvSpriteDesc m_CurrentIcon[2];
  kv::kvSpriteDesc m_Cursor;
  kv::kvSpriteDesc m_CursorExtra;
  RankScaleLayout m_layout;
};
