/*
 * Helpers shared by the Internet staging pages: reading the staging room's keys and events,
 * showing the game's icons and ending an attempt to start the game. Reads go through ReadPeer and
 * hand back copies or plain values, so callers keep no pointer into the peer wrapper.
 */
#include "ui/Multiplayer/InetStagingSupport.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsPresenceWrapper.h"
#include "ui/Messenger/IMControls.h"
#include "ui/Multiplayer/CantPlayCommand.h"
#include "ui/Multiplayer/MatchPlayers.h"
#include "ui/Multiplayer/PeerReads.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Multiplayer/WaitOutcome.h"
#include "zorez/Text/NumberText.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XSprite.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// The window counts as below itself; a null window or ancestor gives false.
bool IsWindowBelow(const kv::XWin* window, const kv::XWin* ancestor) {
  for (; window != nullptr; window = window->GetParent())
    if (window == ancestor) return true;
  return false;
}

// Works only inside an event handler of the queue, while the event is current. On false the
// payload is left unchanged.
bool ReadOwnPeerPayload(int32_t queue, kv::kvDataStorage& payload) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(queue) : nullptr;
  if (event == nullptr) return false;
  int32_t sender = -1;
  ReadPeer([&sender](gs::PeerWrapper& peer) {
    sender = peer.GetEventerId();
    return true;
  });
  // Without a readable peer wrapper the sender stays -1, and the event is refused rather than
  // matched against -1.
  if (sender == -1 || event->sender != sender) return false;
  payload = kv::kvDataStorage(event->payload, event->size);
  return true;
}

std::map<kv::kvString, kv::kvString> StagingRoomKeys() {
  std::map<kv::kvString, kv::kvString> keys;
  ReadPeer([&keys](gs::PeerWrapper& peer) {
    // Should two keys differ only in their prefixes, the later one in the table wins.
    if (const auto* table = peer.GetRoomKeys(gs::PeerWrapper::kStagingRoom))
      for (const auto& [key, value] : *table) keys[gs::PeerWrapper::StripKeyPrefixes(key)] = value;
    return true;
  });
  return keys;
}

// Reads a key as a decimal with blanks and a sign allowed: " +7" and "07" give 7. Text with no
// digit there, such as "" or "-x", is a valid 0, so false is left for digits that the parser
// refuses.
bool ReadKeyDecimal(std::u16string_view text, int32_t& value) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  const size_t first = !text.empty() && (text.front() == u'+' || text.front() == u'-') ? 1 : 0;
  if (first >= text.size() || !IsDigit(text[first])) {
    value = 0;
    return true;
  }
  return kv::TryParseLeadingInt32(text, value);
}

bool IsStageFlagSet(const char16_t* key) {
  return ReadPeer([key](gs::PeerWrapper& peer) {
    const char16_t* value = peer.GetRoomKey(gs::PeerWrapper::kStagingRoom, key);
    int32_t number = 0;
    // The number counts, not the text: "1" and " 01" are set, while "2", "" and a missing key are
    // not.
    return value != nullptr && ReadKeyDecimal(value, number) && number == 1;
  });
}

// Stops at the first control that is missing, so later pointers may stay null; Show tests all
// three for that reason.
bool StageGameIcons::Bind(kv::XWin& page) {
  return BindIMControl(page, u"cntGameIcons", m_container) && BindIMControl(page, u"sprPasswordedGame", m_passworded) &&
         BindIMControl(page, u"sprRankedGame", m_ranked);
}

void StageGameIcons::ApplyKey(const kv::kvString& key, const kv::kvString& value) {
  // Any value but exactly "1" hides the icon, an empty one included.
  if (key == u"GP") ShowPassworded(value == u"1");
  if (key == u"GR") ShowRanked(value == u"1");
}

void StageGameIcons::Show(kv::XSprite* icon, bool shown) {
  // All three or none: a page without its icons keeps none of them.
  if (m_container == nullptr || m_passworded == nullptr || m_ranked == nullptr) return;
  SetIMWindowShown(icon, shown);
  // Lays the row out again after an icon appears or vanishes.
  m_container->Arrange();
}

// Ends a start attempt by its outcome. Success starts the combat and returns at once, so the match
// players are kept; any other outcome undoes the attempt and clears them.
void FinishStagingStart(const kv::kvDataStorage& outcome, bool stopGame) {
  if (outcome.GetInt(u"success", 0) != 0) {
    if (auto* screen = dynamic_cast<UIInetGame*>(UIMultiplayerGame::GetInstance())) screen->StartCombat();
    return;
  }
  if (stopGame) {
    // The engine's lock ends with this block and is not held while the warning below is shown.
    if (gs::Engine* engine = gs::Engine::Instance()) {
      gs::LocableGuard hold(*engine);
      if (gs::PeerWrapper* peer = engine->FindPeerWrapper()) peer->StopGame();
    }
  }
  MatchPlayers::Current().Clear();
  // A start the player canceled needs no warning, but the cleanup around it still runs.
  if (outcome.GetInt(u"canceled", 0) == 0) ShowOnlineWarning(u"MSG_GAME_CANT_START");
  ClearOnlineError();
}

void HandleStagingPeerCommand(const kv::kvDataStorage& payload, UIChat* chat) {
  HandleCantPlayCommand(payload.Get(u"cmd", kPeerEmpty), payload.Get(u"params", kPeerEmpty), chat);
}

// Does nothing without an engine or a presence wrapper; the lock covers both the lookup and the
// call.
void AnnounceStagingPresence() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  if (gs::PresenceWrapper* presence = engine->FindPresenceWrapper()) presence->SetStatus(1, u"", u"");
}
