#pragma once
// UIInetHintRank: the hint of a rank icon: the rank's small picture ("sptImage", or the
// placeholder rank picture when the data name none), its name ("txtName") and its experience
// threshold in the user's number format ("txtExperience", "~" for no number).
// Screen file: "Data/GUI/Outgame/Multiplayer/UIInet_common.lua:InitInetHintRank".
// Rules: main thread only; a child the file did not make is logged and never used.
#include "ui/Multiplayer/UIInetHint.h"

class UIHttpSprite;
namespace kv {
class XLabel;
}

class UIInetHintRank : public UIInetHint {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIInet_common.lua:InitInetHintRank";
  static constexpr const char16_t* kUnknownRank = u"texture: Data/GUI/Outgame/Multiplayer/dds/rank_big_unknown.dds";

  UIInetHintRank(kv::XWin* screen, const kv::kvString& name);

  void RefreshFromData() override;
  // Its own layout again; the width reaches 18 past the wider of the two texts.
  void FitSize() override;

 private:
  UIHttpSprite* m_pImage = nullptr;
  kv::XLabel* m_pName = nullptr;
  kv::XLabel* m_pExperience = nullptr;
};
