#pragma once
// The Internet screen's two small pages before a staging room:
// - UIInet_CreateStagePage asks for a new game's name (the local display nick proposed), whether
//   it is ranked (checked at first) and an optional password (its box hidden until asked for);
//   "btnCreate" runs CreateStageJob in a waiting dialog "CreateStage".
// - UIInet_JoinStagePage asks for a passworded game's password; "btnJoin" runs the join job in a
//   waiting dialog "JoinStage".
// Either page closes itself at once (also by "btnClose" / "btnClose2", which start nothing); the
// waiting dialog, a child of the page's parent, owns the job and posts the given finish event,
// which the network page handles. The password boxes always mask their text (a password
// character is set when the screen file gave none), and no password is ever logged.
// CreateStageJob publishes the game's description ("GN" the name encoded as wide Base64Star,
// "GR" ranked, "GP" passworded: "1" / "0") as staging-room keys and as the local player's
// group-room keys, then creates the room and marks the host ready. Null without a peer wrapper.
// Rules: main thread only.
#include <cstdint>

#include "online/Online/gsJob.h"
#include "zorez/XWin/XWinLua.h"

namespace kv {
class XButton;
class XCheckBox;
class XEdit;
}  // namespace kv

class UIInet_CreateStagePage : public kv::XWinLua {
 public:
  static constexpr const char16_t* kName = u"InetCreateStagePage";
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIInetCreateJoinStagePage.lua:InitCreateStagePage";

  UIInet_CreateStagePage(kv::XWin* parent, int32_t finishedEvent);

  void onGUICreate() override;

  void OnPasswordedChanged();
  void Create();
  void OnCloseClicked();

  kv::XEdit* GetNameBox() const { return m_edStageName; }
  kv::XCheckBox* GetPasswordedBox() const { return m_chkPassworded; }
  kv::XEdit* GetPasswordBox() const { return m_edPassword; }
  kv::XCheckBox* GetRankedBox() const { return m_chkRanked; }

 private:
  kv::XEdit* m_edStageName = nullptr;
  kv::XCheckBox* m_chkPassworded = nullptr;
  kv::XEdit* m_edPassword = nullptr;
  kv::XCheckBox* m_chkRanked = nullptr;
  kv::XButton* m_btnCreate = nullptr;
  int32_t m_nFinishedEvent;
};

class UIInet_JoinStagePage : public kv::XWinLua {
 public:
  static constexpr const char16_t* kName = u"InetJoinStagePage";
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIInetCreateJoinStagePage.lua:InitJoinStagePage";

  UIInet_JoinStagePage(kv::XWin* parent, const kv::kvString& gameName, int32_t finishedEvent);

  void onGUICreate() override;

  void Join();
  void OnCloseClicked();

  kv::XEdit* GetPasswordBox() const { return m_edPassword; }

 private:
  kv::XEdit* m_edPassword = nullptr;
  kv::kvString m_sGameName;
  int32_t m_nFinishedEvent;
};

// The password character of a box whose screen file gave none.
inline constexpr char16_t kPasswordMask = u'*';
// Gives the box the mask when it has no password character (null does nothing).
void MaskPasswordBox(kv::XEdit* box);

// The jobs that publish the game's keys and create its staging room; the caller owns them.
gs::Job* CreateStageJob(const kv::kvString& name, bool ranked, const kv::kvString& password);
