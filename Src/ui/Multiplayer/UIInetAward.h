#pragma once
// UIInetAward: one award of a player: its small picture ("sptAwardImage", the statistics
// server's "awards/small/<image>") whose hint is the typed award hint (the big picture
// "awards/big/<image>", the title, "INET_STAT_AWARD_AWARDED_DATE_TEXT" with the short date, the
// description). Clear hides the picture and drops its hint.
// Screen file: "Data/GUI/Outgame/Multiplayer/UIInetFullProfile.lua:InitAward".
// Rules: main thread only; the picture is bound once, when the screen file has made it.
#include "online/Statistics/gsStatData.h"
#include "zorez/XWin/XWinLua.h"

class UIHttpSprite;

class UIInetAward : public kv::XWinLua {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIInetFullProfile.lua:InitAward";

  UIInetAward(kv::XWin* parent, const kv::kvString& name);

  kv::kvString GetClassName() const override;
  void onGUICreate() override;

  void SetAward(const gs::StatData::Award& award);
  void Clear();

  UIHttpSprite* GetImage() const { return m_pImage; }

 private:
  void BindImage();

  UIHttpSprite* m_pImage = nullptr;
  bool m_bound = false;
};
