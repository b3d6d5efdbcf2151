/*
 * Connects a chat panel to one peer room. Outgoing text goes to the peer wrapper without being
 * added to the panel; messages, joins and departures come in as events, and ReadRoomEvent drops
 * those of other rooms before a line is added. The room type rules both directions, so it must be
 * set before the panel can send.
 */
#include "ui/Multiplayer/UIInetChat.h"

#include <string_view>

#include "app/Hooks/AppHooks.h"
#include "app/Localization/Localization.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "ui/Multiplayer/Catalogue/SameVersionPlayer.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/Text/Placeholder.h"

UIInetChat::UIInetChat(kv::XWin* parent, const kv::kvString& name) : UIChat(parent, name) {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    const auto event = [](const char16_t* name) {
      return kv::kvString::Format(u"%s.%s", gs::PeerWrapper::kEventerName, name);
    };
    events->AddListener(event(u"Message"), GetEventerId(), this, &UIInetChat::OnPeerMessage, GetEventQueue());
    events->AddListener(event(u"PlayerJoined"), GetEventerId(), this, &UIInetChat::OnPlayerJoined, GetEventQueue());
    events->AddListener(event(u"PlayerLeft"), GetEventerId(), this, &UIInetChat::OnPlayerLeft, GetEventQueue());
  }
}

kv::kvString UIInetChat::GetClassName() const { return kv::kvString(u"UIInetChat"); }

void UIInetChat::InitValue(const char* key, const kv::variant& value) {
  // Swallowed here so that the base does not get this key. The null test comes first because a
  // string_view must not be built from a null pointer.
  if (key != nullptr && std::string_view(key) == "private_room") return;
  UIChat::InitValue(key, value);
}

void UIInetChat::SendText(const kv::kvString& text) {
  if (m_nRoomType == kNoRoom) return;
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  // The wrapper refuses a room type it is not in; nothing is shown until the room echoes it.
  if (gs::PeerWrapper* peer = engine->FindPeerWrapper()) peer->SendRoomMessage(m_nRoomType, text.c_str());
}

bool UIInetChat::ReadRoomEvent(kv::kvDataStorage& payload, kv::kvString& displayNick) const {
  if (!IsBound()) return false;
  payload = kv::kvDataStorage(CurrentPayloadText().c_str());
  // An event without a "room" key counts as kNoRoom (3): a panel set to room 1 drops it, a panel
  // still at the default accepts it.
  if (payload.GetInt(u"room", kNoRoom) != m_nRoomType) return false;
  // The nick is passed on as the event carries it; the callers trim it with ToDisplayNick.
  displayNick = payload.Get(u"nick");
  return true;
}

void UIInetChat::OnPeerMessage() {
  kv::kvDataStorage payload;
  kv::kvString nick;
  // The version test gets the untrimmed nick; trimming is applied only to what is shown.
  if (!ReadRoomEvent(payload, nick) || !IsSameVersionPlayer(nick)) return;
  AddMessage(kPlayerLine, gs::PeerWrapper::ToDisplayNick(nick), payload.Get(u"message"));
  AppPlayGuiSound(u"chat_incoming");
}

void UIInetChat::OnPlayerJoined() { AddPresenceLine("MSG_CHAT_PLAYER_JOINED"); }
void UIInetChat::OnPlayerLeft() { AddPresenceLine("MSG_CHAT_PLAYER_LEFT"); }

void UIInetChat::AddPresenceLine(const char* key) {
  kv::kvDataStorage payload;
  kv::kvString nick;
  if (!ReadRoomEvent(payload, nick)) return;
  // The translation is data: its first "%s" takes the nick, nothing in it is run as a format.
  AddMessage(kSystemLine, kv::kvString(),
             kv::FillFirstPlaceholder(app::LocalizeNarrow(key), gs::PeerWrapper::ToDisplayNick(nick)));
}
