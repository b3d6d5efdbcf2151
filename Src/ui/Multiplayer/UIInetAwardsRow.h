#pragma once
// UIInetAwardsRow: one row of the award list, ten UIInetAward controls ("itemInetAward_0".."_9")
// showing the awards row × 10 .. row × 10 + 9 of the list it was made for; the controls past the
// last award are cleared. The row makes the control type "ctrlInetAward" for its screen file
// from its construction to its destruction. A missing award control is logged once and the row
// fills no later one.
// Screen file: "Data/GUI/Outgame/Multiplayer/UIInetFullProfile.lua:InitAwardsRow".
// Rules: main thread only; the award list is the caller's and must outlive the row.
#include <cstdint>
#include <vector>

#include "online/Statistics/gsStatData.h"
#include "ui/Screens/UICommonScrollItem.h"
#include "zorez/XWin/UICreator.h"

class UIInetAward;

class UIInetAwardsRow : public UICommonScrollItem, public kv::UIProvider {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIInetFullProfile.lua:InitAwardsRow";
  static constexpr int32_t kPerRow = 10;

  UIInetAwardsRow(kv::XScrollPane* list, int32_t row, const std::vector<gs::StatData::Award>* awards);
  ~UIInetAwardsRow() override;

  kv::kvString GetClassName() const override;
  // Both fill the row's awards, the first of them that runs (a list places its rows without
  // creating them, so a row fills at its first draw at the latest).
  void onGUICreate() override;
  void onDraw() override;
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;

  UIInetAward* GetAward(int32_t index) const { return m_pAwards[index]; }
  int32_t GetRow() const { return m_nRow; }

 private:
  void Fill();

  UIInetAward* m_pAwards[kPerRow] = {};
  int32_t m_nRow = 0;
  const std::vector<gs::StatData::Award>* m_pAwardList = nullptr;
  bool m_filled = false;
};
