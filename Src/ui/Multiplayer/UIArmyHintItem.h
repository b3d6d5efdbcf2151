#pragma once
// UIArmyHintItem: one army's line of the profile hint: the rank's small picture ("sptImage"),
// its name ("txtName") and the player's experience in the user's number format
// ("txtExperience"). The line is as wide as its texts reach.
// Screen file: "Data/GUI/Outgame/Multiplayer/UIInet_common.lua:InitInetHintProfileRank".
// Rules: main thread only; a child the file did not make is logged and never used.
#include <cstdint>

#include "zorez/XWin/XWinLua.h"

class UIHttpSprite;
namespace kv {
class XLabel;
}

class UIArmyHintItem : public kv::XWinLua {
 public:
  static constexpr const char16_t* kScript =
      u"Data/GUI/Outgame/Multiplayer/UIInet_common.lua:InitInetHintProfileRank";

  UIArmyHintItem(kv::XWin* container, const kv::kvString& name);

  void SetRank(const kv::kvString& image, const kv::kvString& name, int32_t experience);
  // Arranges the texts' container (when they sit in one), then the width to the wider text.
  void FitSize();

 private:
  UIHttpSprite* m_pImage = nullptr;
  kv::XLabel* m_pName = nullptr;
  kv::XLabel* m_pExperience = nullptr;
};
