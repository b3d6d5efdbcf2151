#pragma once
// What the Internet staging pages and their watcher share:
// - the events of the published engine's own peer wrapper only (other copies of the program in
//   one process raise events of the same names): ListenToOwnPeer, ReadOwnPeerPayload;
// - numbers in other players' key texts (ReadKeyDecimal): blanks, a sign and decimal digits; no
//   digits read 0, a value outside the 32-bit range counts as absent, so that no player's key can
//   make a sum or a comparison undefined;
// - the staging room's flags "GR" (ranked) and "GP" (password) read as numbers (IsStageFlagSet),
//   and the page's icons of both (StageGameIcons);
// - the end of a page's start dialog (FinishStagingStart) and a peer command handed to the
//   "cannot play" handler (HandleStagingPeerCommand);
// - the presence status of a player in a staging room (AnnounceStagingPresence).
// Rules: main thread; the peer wrapper is read under the online engine's lock, then its own.
#include <cstdint>
#include <map>
#include <string_view>

#include "online/Online/gsPeerWrapper.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/Text/kvString.h"

class UIChat;
namespace kv {
class XContainer;
class XSprite;
class XWin;
}  // namespace kv

// The window is the ancestor or below it (a page makes its own controls only for its own windows:
// the toolkit asks every provider, the oldest first, and the page being left still lives).
bool IsWindowBelow(const kv::XWin* window, const kv::XWin* ancestor);

// Read in place of an absent key of a peer event.
inline constexpr const char16_t* kPeerEmpty = u">Empty<";

// Listens to "PeerWrapper.<event>" with the owner's member on the owner's queue.
template <class Owner>
void ListenToOwnPeer(Owner* owner, const char16_t* event, void (Owner::*handler)()) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr) return;
  events->AddListener(kv::kvString::Format(u"%s.%s", gs::PeerWrapper::kEventerName, event), owner->GetEventerId(),
                      owner, handler, owner->GetEventQueue());
}

// Registers the owner's own event "<eventer name>.<name>" and listens to it; its id (-1 without
// an event manager).
template <class Owner>
int32_t ListenToOwnEvent(Owner* owner, const char16_t* name, void (Owner::*handler)()) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr) return -1;
  const int32_t id =
      events->RegisterEvent(kv::kvString::Format(u"%s.%s", owner->GetEventerName().c_str(), name), owner->GetEventerId());
  events->AddListener(id, owner->GetEventerId(), owner, handler, owner->GetEventQueue());
  return id;
}

// The staging room's watched keys named without their travelling prefixes (empty without a room).
std::map<kv::kvString, kv::kvString> StagingRoomKeys();

// The payload of the event being handled on the queue when the published engine's peer wrapper
// raised it; false (payload untouched) for another sender or no event.
bool ReadOwnPeerPayload(int32_t queue, kv::kvDataStorage& payload);

// The number at the start of a key's text (see above) in value; false, value unchanged, when it
// does not fit 32 bits.
bool ReadKeyDecimal(std::u16string_view text, int32_t& value);

// The staging room's key read as a number equals 1; false without the key or a peer wrapper.
bool IsStageFlagSet(const char16_t* key);

// The game icons of a staging page: "cntGameIcons" with "sprPasswordedGame" and "sprRankedGame".
class StageGameIcons {
 public:
  // Finds the three (a missing one is logged "UIInit: control not found - %s"); false when one is
  // missing, and then the icons are not kept.
  bool Bind(kv::XWin& page);
  void ShowRanked(bool shown) { Show(m_ranked, shown); }
  void ShowPassworded(bool shown) { Show(m_passworded, shown); }
  // A key update: "GR" and "GP" show their icon exactly when the value is the text "1".
  void ApplyKey(const kv::kvString& key, const kv::kvString& value);
  kv::XSprite* GetRanked() const { return m_ranked; }
  kv::XSprite* GetPassworded() const { return m_passworded; }

 private:
  void Show(kv::XSprite* icon, bool shown);
  kv::XContainer* m_container = nullptr;
  kv::XSprite* m_passworded = nullptr;
  kv::XSprite* m_ranked = nullptr;
};

// The end of the start dialog: success starts the battle on the Internet screen; otherwise the
// staging game is stopped (the host's, when asked), the match players list emptied, the warning
// "MSG_GAME_CANT_START" with the engine's error text shown unless cancelled, and the error cleared.
void FinishStagingStart(const kv::kvDataStorage& outcome, bool stopGame);
// "sender", "cmd" and "params" of the payload to HandleCantPlayCommand with the chat panel.
void HandleStagingPeerCommand(const kv::kvDataStorage& payload, UIChat* chat);
// The presence status 1 with empty texts, when the presence wrapper exists.
void AnnounceStagingPresence();
