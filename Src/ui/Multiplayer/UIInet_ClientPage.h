#pragma once
// UIInet_ClientPage: the staging page of a player who joined an Internet game ("InetClientPage"),
// on the peer wrapper's staging room. It reads the host's settings from the room keys ("MN", "RI",
// "RQ"; "GR" and "GP" show the ranked and passworded icons), declares readiness through the peer
// wrapper, chats in the staging room and leaves when kicked (the reason, or
// "MSG_YOU_ARE_KICKED_FROM_ROOM") or when the room has no host any more.
// Two checks decide once the switch to it has completed whether this player can take part:
// - connection: the client's keep-connection job ("KeepConnClient") holds a direct connection to
//   the host; once it is gone, three seconds later the room is told ("CntPl", reason 0), the
//   player cannot be ready and sees "$MSG_CANT_PLAY_NODIRECT1", once for the page's life;
// - version: the host's "APPV" (a missing one counts as empty) equals the own version; otherwise
//   the room is told ("CntPl", reason 1 with both versions), readiness is blocked for good and
//   the player sees both versions, the own first.
// When the host starts the game ("PeerWrapper.GameStarted" with its nick) the host's address is
// resolved (ResolveHostURI: its "STID" gives a Steam address) and the client's pre-match queue
// runs in the waiting dialog "GameClientStart"; its end starts the battle or empties the match
// players list and, unless cancelled, shows "MSG_GAME_CANT_START" with the engine's error text.
// Rules: main thread; the online engine's lock is taken before the peer wrapper's. The clock is
// the wall clock unless a test sets its own.
#include <cfloat>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/Multiplayer/InetCombatParamsWatcher.h"
#include "ui/Multiplayer/InetStagingSupport.h"
#include "ui/Multiplayer/UIMultiplayer_ClientPage.h"
#include "zorez/XWin/UICreator.h"

class UIInet_ClientPage : public UIMultiplayer_ClientPage, public kv::UIProvider {
 public:
  static constexpr const char16_t* kName = u"InetClientPage";
  static constexpr const char16_t* kWaitingName = u"GameClientStart";
  static constexpr const char16_t* kGameService = u"game_v1";
  // The seconds a missing connection to the host is borne.
  static constexpr double kConnectionGrace = 3.0;
  // Connection check states besides a start time: off, and armed (not counting yet).
  static constexpr double kCheckOff = FLT_MAX;
  static constexpr double kCheckArmed = 0.0;

  // Under the parent (null: the game screen's page place).
  explicit UIInet_ClientPage(kv::XWin* parent = nullptr);
  ~UIInet_ClientPage() override;

  kv::kvString GetClassName() const override;
  void onGUICreate() override;
  // While visible: the connection check first; on the frame it fails the page's own run waits.
  bool Run() override;
  // "ctrlSlotsContainer" below this page only.
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;

  bool canBeReady() override;
  bool isHostPresent() override;
  bool isInStage() override;
  // The host's nick: resolves its address and opens the start dialog.
  void onCombatStart(const kv::kvString& host) override;
  void leaveStage() override;
  bool sendReady(bool ready) override;
  void applyStageKeys() override;
  // The version check.
  void onPageStarted() override;
  // Arms the connection check, runs the client's keep-connection job, then the base's start.
  void OnStart() override;

  // False on the one call at which the connection check fails.
  bool CheckConnection();
  // False when the versions differ (now or before).
  bool CheckVersion();

  void OnCombatPrepared();
  void OnPlayerLeft();
  void OnRoomKeyUpdated();
  void OnGameStarted();
  void OnKicked();
  void OnPeerCommand();

  void SetClock(std::function<double()> clock) { m_Clock = std::move(clock); }
  double GetConnectionCheckStart() const { return m_dConnectionCheckStart; }
  InetCombatParamsWatcher* GetWatcher() const { return m_Watcher.get(); }
  const StageGameIcons& GetIcons() const { return m_Icons; }
  int32_t GetCombatPreparedEvent() const { return m_nCombatPreparedEvent; }

 private:
  // The room key (named without prefixes) to the icons and the base page.
  void ApplyRoomKey(const kv::kvString& key, const kv::kvString& value);
  // "CntPl" to the staging room with the reason (and, for reason 1, both versions).
  void SendCannotPlay(int32_t reason, const kv::kvString& hostVersion, const kv::kvString& ownVersion);
  double Now() const;

  std::unique_ptr<InetCombatParamsWatcher> m_Watcher;
  int32_t m_nCombatPreparedEvent = -1;
  double m_dConnectionCheckStart = kCheckOff;
  StageGameIcons m_Icons;
  std::function<double()> m_Clock;
};
