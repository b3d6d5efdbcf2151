#pragma once
// IMMessenger: the instant messenger's window as the other screens reach it. The one messenger
// floats over every screen from the first multiplayer screen on; the multiplayer game screen makes
// it and destroys it with itself. Other screens reach it only through the instance pointer, which
// is null while there is none (every caller checks the pointer): they open or close its body,
// suspend and resume it, open the quick game chat, set the window that gets the focus back, and
// listen to its events (the names below, under the messenger's eventer name; "NewHistoryItemAdded"
// carries "mine", "text" and "color", "IndicatorStatusChanged" carries "status").
// Below the window operations sits the messenger's core, which the plug-ins and lists use: it owns
// the plug-ins (providers and protocols, updated once a frame in creation order), joins the
// providers' contacts into buddies (one per identity, under keys from one process-wide counter
// that never repeats), sends through the first available protocol that accepts, and turns
// received messages into history lines (a message id among the last ten is dropped, id 0 never).
// What the core shows goes through the protected list and history operations, which the window
// implements (the core alone shows nothing).
// Rules: main thread only. A provider announces a contact's removal before destroying it.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "ui/Messenger/IMBuddy.h"
#include "ui/Messenger/IMContactId.h"
#include "zorez/Text/kvString.h"

class IMContact;
class IMProtocol;
class IMProvider;

class IMMessenger {
 public:
  static constexpr const char16_t* kEventBodyStatusChanged = u"BodyStatusChanged";
  static constexpr const char16_t* kEventNewHistoryItemAdded = u"NewHistoryItemAdded";
  static constexpr const char16_t* kEventIndicatorStatusChanged = u"IndicatorStatusChanged";

  // The live messenger, null when there is none.
  static IMMessenger* GetInstance() { return s_pInstance; }
  // The full name of the live messenger's event (one of the names above) for listening by name;
  // empty without a messenger.
  static kv::kvString EventName(const char16_t* event);

  // History colours (0xRRGGBB).
  static constexpr int32_t kColorSystem = 0xFF8484;
  static constexpr int32_t kColorAllPlayers = 0xFFFFFF;
  static constexpr int32_t kColorOwnTeam = 0x5479A5;
  static constexpr int32_t kColorPrivate = 0xFFDCA4;
  static constexpr int32_t kColorOthers = 0x999999;
  // The key of no buddy.
  static constexpr uint32_t kNoBuddy = 0xFFFFFFFFu;
  // Received message ids remembered for the duplicate check.
  static constexpr size_t kRecentMessageIds = 10;

  // Out of line, as the destructor: the plug-ins' classes are only declared here, so a screen or a
  // test that derives a messenger need not include them.
  IMMessenger();
  IMMessenger(const IMMessenger&) = delete;
  IMMessenger& operator=(const IMMessenger&) = delete;
  virtual ~IMMessenger();

  // Opens (true) or closes the messenger's body.
  virtual void SetOpened(bool opened) = 0;
  // Suspends (true) or resumes the messenger. A battle's interface resumes it while it hosts the
  // messenger (its own switch, indicator and Enter key stand for the messenger's button then) and
  // suspends it when it goes; the multiplayer screen suspends it when the battle ends. The
  // messenger starts suspended, as on the multiplayer screen's pages.
  virtual void SetSuspended(bool suspended) = 0;
  // The multiplayer screen takes the messenger back when it shows its pages again after a battle:
  // suspended, with its panel and its own button over the pages once more.
  virtual void ReturnFromBattle() {}
  // The quick game chat is shown (the name is the interface's; the body is IsOpened).
  virtual bool IsBodyOpen() const = 0;
  // The body ("bodyMessenger") is visible.
  virtual bool IsOpened() const { return false; }
  // Opens the quick game chat on its own.
  virtual void ShowStandaloneSend() = 0;
  // Shows the quick game chat to all players (or the own team), or hides it; the window's (the
  // core has none).
  virtual void ShowStandaloneSend(bool /*show*/, bool /*all*/) {}

  // The window that gets the focus back when the messenger lets it go; -1 for none.
  int32_t m_nFocusWindowId = -1;

  // For the plug-ins and lists ------------------------------------------------------------------
  // Every provider, then every protocol, in creation order (once a frame).
  void UpdatePlugins();
  // A provider announced a contact: it joins the first buddy (ascending keys) of its identity, or
  // a new buddy.
  void OnContactAdded(IMContact* contact);
  // A provider drops the identity's contacts: they leave their buddies; an empty buddy goes.
  void OnContactRemoved(const IMContactId& id, const kv::kvString& providerName);
  // A protocol received a text from `from` addressed to `to`; messageId 0 when the service has none.
  virtual void OnMessageReceived(const IMContactId& from, const IMContactId& to, const kv::kvString& text,
                                 int32_t messageId);
  // Sends through the first available protocol that accepts one of the buddy's contacts and adds
  // the own line; false (no line) for an unknown buddy or when nothing accepted.
  virtual bool SendMessage(uint32_t buddyKey, const kv::kvString& text);
  // Sends to the all-players (or own-team) entry; false without the entry.
  virtual bool SendGameChat(bool all, const kv::kvString& text);
  // "[system nick] text" in the system colour.
  void AddSystemLine(const kv::kvString& text);
  // Adds a history line and announces it; the core has no history (the window's).
  virtual void AddHistoryLine(const kv::kvString& /*text*/, int32_t /*color*/, bool /*mine*/) {}

  IMBuddy* FindBuddy(uint32_t key);
  // The first buddy (ascending keys) holding a contact of that identity; null when none.
  IMBuddy* FindBuddyByContact(const IMContactId& id);
  // Some buddy holds a contact of that identity carrying the local-user attribute.
  bool IsLocalUser(const IMContactId& id) const;
  // The pseudo-contacts' names, else the nick of the last contact with one, else the unknown text.
  kv::kvString GetBuddyDisplayName(const IMBuddy* buddy) const;
  // False when the id is among the last ten; else remembers it.
  bool RememberMessageId(int32_t id);
  const std::map<uint32_t, IMBuddy>& GetBuddies() const { return m_Buddies; }
  // Takes a plug-in after those made so far (CreatePlugins's, and tests' own plug-ins).
  void AddProvider(std::unique_ptr<IMProvider> provider);
  void AddProtocol(std::unique_ptr<IMProtocol> protocol);

 protected:
  // The messenger publishes itself while it lives.
  static void SetInstance(IMMessenger* messenger) { s_pInstance = messenger; }

  // Creates the plug-ins that exist, in sending order for the protocols.
  void CreatePlugins();
  // Drops buddies and plug-ins (the providers' contacts leave without any list update); the window
  // forgets its lists before it calls this.
  void Cleanup();

  // What the window shows of the core (nothing here).
  virtual void AddBuddyItems(const IMBuddy& /*buddy*/) {}
  virtual void RemoveBuddyItems(uint32_t /*key*/) {}
  virtual void UpdateBuddyItems(const IMBuddy& /*buddy*/) {}
  virtual void UpdateIndicator() {}
  // The local user's name as the shown list knows it; empty when it knows none.
  virtual kv::kvString GetLocalUserName() const { return {}; }
  // The buddy key of the players list's all-players (or own-team) entry; kNoBuddy without it.
  virtual uint32_t GetGameChatKey(bool /*all*/) const { return kNoBuddy; }
  // Some list has an item for a buddy holding a contact of that identity.
  virtual bool IsListed(const IMContactId& /*id*/) const { return false; }
  // A message arrived while the body was closed.
  bool m_bUnread = false;

 private:
  IMBuddy* CreateBuddy();

  static inline IMMessenger* s_pInstance = nullptr;
  // Buddy keys for the whole process: never reused, also by a later messenger.
  static inline uint32_t s_nNextBuddyKey = 0;

  std::deque<int32_t> m_RecentMessageIds;
  std::vector<std::unique_ptr<IMProvider>> m_Providers;
  std::vector<std::unique_ptr<IMProtocol>> m_Protocols;
  std::map<uint32_t, IMBuddy> m_Buddies;
};
