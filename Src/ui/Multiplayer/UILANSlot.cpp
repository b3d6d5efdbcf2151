/*
 * Answers questions about a row by reading the lobby afresh on each call, so the row keeps no copy
 * that could grow stale. RowKey reads what belongs to the position, PlayerKey what belongs to the
 * occupant, and both go through ReadLobby. Requests are passed to the current slots container and
 * are dropped when there is none.
 */
#include "ui/Multiplayer/UILANSlot.h"

#include "ui/Multiplayer/LanStageSupport.h"
#include "ui/Multiplayer/UISlotsContainer.h"
#include "zorez/Text/NumberText.h"
#include "zorez/XWin/UICreator.h"

namespace {

constexpr int32_t kNoStatus = 5;

// A value read under the lobby client's lock; the fallback without a lobby client.
template <class Result, class Reader>
Result ReadLobby(Result fallback, Reader read) {
  Result result = fallback;
  WithLobbyClient([&](gs::Engine& engine, gs::LobbyClient& lobby) {
    gs::LocableGuard table(lobby);
    // The value leaves through the captured result, so the answer of WithLobbyClient is not
    // needed. The readers follow pointers into the lobby's tables and must therefore finish while
    // the guard is held.
    result = read(lobby, engine.GetUniqueId());
    return true;
  });
  return result;
}

kv::kvString OwnUid() {
  gs::Engine* engine = gs::Engine::Instance();
  return engine != nullptr ? engine->GetUniqueId() : kv::kvString();
}

}  // namespace

UILANSlot::UILANSlot(kv::XWin* parent, const kv::kvString& name) : UISlotInfo(parent, name) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScreenFunction));
}

void UILANSlot::kickPlayer(const kv::kvString& playerId, const kv::kvString& reason) {
  gs::Engine* engine = gs::Engine::Instance();
  UISlotsContainer* container = UISlotsContainer::GetCurrent();
  if (engine == nullptr || container == nullptr) return;
  gs::LocableGuard hold(*engine);
  container->kickPlayer(playerId, reason);
}

void UILANSlot::requestPosition(int32_t position) {
  gs::Engine* engine = gs::Engine::Instance();
  UISlotsContainer* container = UISlotsContainer::GetCurrent();
  if (engine == nullptr || container == nullptr) return;
  gs::LocableGuard hold(*engine);
  // Moves the local player, not this row's occupant.
  container->movePlayer(engine->GetUniqueId(), position, false);
}

void UILANSlot::requestRace(int32_t position, const kv::kvString& race) {
  if (UISlotsContainer* container = UISlotsContainer::GetCurrent()) container->setRowRace(position, race);
}

bool UILANSlot::requestStatus(int32_t position, int32_t status) {
  if (UISlotsContainer* container = UISlotsContainer::GetCurrent()) container->setRowStatus(position, status);
  // True also without a container, so the answer does not tell whether the status was changed.
  return true;
}

bool UILANSlot::isHostView() {
  return ReadLobby(false, [](const gs::LobbyClient& lobby, const kv::kvString& own) {
    // The own uid must be in the client table too, so the host's view stays off until the table
    // lists it.
    return lobby.FindClient(own) != nullptr && lobby.IsHost(own);
  });
}

// The empty test comes first because OwnUid is empty without an engine, and a free row would then
// pass as the own one.
bool UILANSlot::isOwnSlot() { return !getPlayer().empty() && getPlayer() == OwnUid(); }

bool UILANSlot::isReady() { return PlayerKey(u"Ready") == u"1"; }

int32_t UILANSlot::getRemoteStatus() {
  const kv::kvString value = RowKey(UISlotsContainer::kStatusKey);
  return value.empty() ? kNoStatus : kv::ParseLeadingInt32(value);
}

kv::kvString UILANSlot::getRemoteRace() { return RowKey(UISlotsContainer::kRaceKey); }

kv::kvString UILANSlot::getRemoteNick() { return PlayerKey(u"Nick"); }

kv::kvString UILANSlot::RowKey(const char16_t* word) {
  // The word and the position are joined without a separator: "SlSt" at position 2 reads "SlSt2".
  const kv::kvString key = kv::kvString::Format(u"%s%d", word, getPosition());
  return ReadLobby(kv::kvString(), [&key](const gs::LobbyClient& lobby, const kv::kvString&) {
    const kv::kvString* value = lobby.GetKey(key);
    return value != nullptr ? *value : kv::kvString();
  });
}

kv::kvString UILANSlot::PlayerKey(const char16_t* key) {
  if (getPlayer().empty()) return kv::kvString();
  const kv::kvString uid = getPlayer();
  return ReadLobby(kv::kvString(), [&uid, key](const gs::LobbyClient& lobby, const kv::kvString&) {
    const kv::kvString* value = lobby.GetClientKey(uid, kv::kvString(key));
    return value != nullptr ? *value : kv::kvString();
  });
}
