#pragma once
// UIInetHintAward: the hint of an award picture: the big picture ("sptImage") beside a text
// column ("winText") of the title ("txtTitle"), the award date ("txtAwarded") and the wrapped
// description ("txtDesc"). The column is as wide as the wider of title and date, 180 at least;
// a missing key shows ">Empty<".
// Screen file: "Data/GUI/Outgame/Multiplayer/UIInetFullProfile.lua:InitAwardHint".
// Rules: main thread only; a child the file did not make is logged and never used.
#include <cstdint>

#include "ui/Multiplayer/UIInetHint.h"

class UIHttpSprite;
namespace kv {
class XLabel;
class XPanel;
}

class UIInetHintAward : public UIInetHint {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIInetFullProfile.lua:InitAwardHint";
  static constexpr int32_t kMinimalColumn = 180;

  UIInetHintAward(kv::XWin* screen, const kv::kvString& name);

  void RefreshFromData() override;
  void UpdateTexts();
  void FitSize() override;

  // The text column's width of the last fit.
  int32_t GetColumnWidth() const { return m_column; }

 private:
  UIHttpSprite* m_pImage = nullptr;
  kv::XPanel* m_pTextPanel = nullptr;
  kv::XLabel* m_pTitle = nullptr;
  kv::XLabel* m_pAwarded = nullptr;
  kv::XLabel* m_pDesc = nullptr;
  int32_t m_column = 0;
};
