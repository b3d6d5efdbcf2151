#pragma once
// UIInet_LeaderboardRow: one row of the leaderboard page's list ("InitLeaderboardRow" of
// "Data/GUI/Outgame/Multiplayer/UILeaderboard.lua"): the place, the nick, the tactical skill and,
// per army ("usa", "ger", "rus"), the rank's name ("txtRank_<army>") with its number cell
// ("sptRankPos_<army>", cut from "rank_numbers.dds"). "btnShowProfile" (optional) opens the
// row's player's full profile. The other controls are required: the first missing one is logged
// and the row fills nothing.
// A rank index the armies table does not know (no table, no army, outside its rank list) shows
// "-" and hides the cell; so does one outside the picture's cells, so that no cell is ever cut
// from outside the picture.
// Rules: main thread only.
#include <cstdint>

#include "online/Statistics/gsStatData.h"
#include "zorez/XWin/XScrollPane.h"

namespace kv {
class XLabel;
class XSprite;
}

// The rank number picture: one 28 x 28 cell per rank index, ordinary ranks in the upper row and
// general ranks in the lower one.
inline constexpr const char16_t* kRankNumbersPicture = u"Data/GUI/Outgame/Multiplayer/dds/rank_numbers.dds";
inline constexpr int32_t kRankNumberCell = 28;
inline constexpr int32_t kRankNumberCells = 24;

// The sprite text of the rank's cell ("texture: ..., src-rect:left|top|right|bottom"); false,
// and `out` empty, for a rank index outside the picture's cells.
bool RankNumberSprite(kv::kvString& out, int32_t rank, bool general);

class UIInet_LeaderboardRow : public kv::XScrollItem {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UILeaderboard.lua:InitLeaderboardRow";
  static constexpr int32_t kArmies = 3;

  explicit UIInet_LeaderboardRow(kv::XScrollPane* list);

  kv::kvString GetClassName() const override;
  // The item's creation, then the controls, bound once.
  void onGUICreate() override;

  // Shows the record at the zero-based position of the whole leaderboard; nothing without a
  // record. `armies` may be null.
  void Fill(uint32_t position, const gs::StatData::LeaderboardRecord* record,
            const gs::StatData::ArmiesScopeData* armies);
  void OnShowProfile();

  int32_t GetProfileId() const { return m_nProfileId; }
  bool IsBound() const { return m_pRankSprites[kArmies - 1] != nullptr; }
  // The nick shown, empty without the label.
  kv::kvString GetNick() const;
  kv::XLabel* GetPlaceLabel() const { return m_pPlace; }
  kv::XLabel* GetRankLabel(int32_t army) const { return m_pRanks[army]; }
  kv::XSprite* GetRankSprite(int32_t army) const { return m_pRankSprites[army]; }

 private:
  void Bind();
  void FillRank(int32_t army, int32_t rank, const gs::StatData::ArmiesScopeData* armies);

  int32_t m_nProfileId = 0;
  kv::XLabel* m_pPlace = nullptr;
  kv::XLabel* m_pNick = nullptr;
  kv::XLabel* m_pSkill = nullptr;
  kv::XLabel* m_pRanks[kArmies] = {};
  kv::XSprite* m_pRankSprites[kArmies] = {};
  bool m_bBound = false;
};
