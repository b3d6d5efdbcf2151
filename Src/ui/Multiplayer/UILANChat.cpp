/*
 * Exchanges chat lines with the players of a LAN room and shows them in the panel. SendText turns
 * recipient ids into addresses through the server browser, posts one formatted line to them and
 * shows it locally. OnChatMessage goes the other way, from the sender's address to a nick in the
 * same browser table. Lines carry a room number, and those of another room are dropped. The
 * engine's lock is taken before the browser's in both directions, an order that new code has to
 * keep to avoid a deadlock.
 */
#include "ui/Multiplayer/UILANChat.h"

#include "app/Hooks/AppHooks.h"
#include "online/Online/gsChatService.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsNetLayerGT2.h"
#include "online/Online/gsQRWrapper.h"
#include "online/Online/gsSBWrapper.h"
#include "ui/Multiplayer/Catalogue/RouteAddress.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"

namespace {

constexpr const char16_t* kMissing = u">Empty<";

}  // namespace

UILANChat::UILANChat(kv::XWin* parent, const kv::kvString& name) : UIChat(parent, name) {
  // Null selects the default, so the resolver can be called from the start.
  SetSenderResolver(nullptr);
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  if (gs::ChatService* chat = engine->GetChatService()) {
    kv::kvEventManager* events = kv::kvEventManager::Instance();
    if (events != nullptr && chat->GetReceiveEventId() != -1)
      events->AddListener(chat->GetReceiveEventId(), GetEventerId(), this, &UILANChat::OnChatMessage, GetEventQueue());
  }
  engine->GetQRWrapper();
  engine->GetSBWrapper();
}

UILANChat::~UILANChat() { m_Recipients.clear(); }

kv::kvString UILANChat::GetClassName() const { return kv::kvString(u"UILANChat"); }

void UILANChat::SetSenderResolver(SenderResolver resolver) {
  // An empty function is replaced by the GT2 lookup, which keeps m_resolveSender callable.
  m_resolveSender = resolver ? std::move(resolver) : SenderResolver([](const TransportRoute& route) { return GT2SenderAddress(route); });
}

void UILANChat::AddRecipient(const kv::kvString& uniqueId) {
  gs::Engine* engine = gs::Engine::Instance();
  // The own id is left out because SendText adds the player's line to the panel itself; sending it
  // back would show it twice.
  if (engine != nullptr && uniqueId == engine->GetUniqueId()) return;
  m_Recipients.push_back(uniqueId);
}

kv::kvString UILANChat::FormatLine(const kv::kvString& name, const kv::kvString& text, int32_t room) {
  // Escaped as the store escapes its values, so that the receiver's store gives them back as typed.
  return kv::kvString::Format(u"from=%s\nmsg=%s\nroom=%d", kv::kvString::HexEncode(name).c_str(),
                              kv::kvString::HexEncode(text).c_str(), room);
}

void UILANChat::SendText(const kv::kvString& text) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr || m_nRoom == kNoRoom) return;
  gs::LocableGuard hold(*engine);
  gs::ChatService* chat = engine->GetChatService();
  gs::QRWrapper* qr = engine->GetQRWrapper();
  gs::SBWrapper* sb = engine->GetSBWrapper();
  if (chat == nullptr || qr == nullptr || sb == nullptr) return;
  const kv::kvString name = qr->GetKey(kNickKey);
  kv::kvString recipients;
  {
    // The entry points into the browser's table, so its address is copied while the lock is held.
    gs::LocableGuard browsed(*sb);
    for (const kv::kvString& id : m_Recipients) {
      const gs::SBServerInfo* entry = nullptr;
      // A recipient the browser does not list is skipped. With three ids of which two are found at
      // A and B, the string becomes "A;B;", including the last separator.
      if (sb->FindServer(id, &entry) != 3 || entry == nullptr) continue;
      recipients += entry->address;
      recipients += u";";
    }
  }
  gs::ChatService::PostMessage(*chat, recipients, FormatLine(name, text, m_nRoom));
  AddMessage(kPlayerLine, name, text);
}

// True means the address is listed, even if the nick is empty; the caller treats the two cases
// differently. The first matching entry wins.
bool UILANChat::FindBrowsedNick(const kv::kvString& address, kv::kvString& nick) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr || address.empty()) return false;
  gs::LocableGuard hold(*engine);
  gs::SBWrapper* sb = engine->GetSBWrapper();
  if (sb == nullptr) return false;
  gs::LocableGuard browsed(*sb);
  const gs::SBWrapper::ServerTable* table = nullptr;
  if (sb->GetServerList(&table) != 3 || table == nullptr) return false;
  for (const auto& [id, entry] : *table) {
    if (entry.address != address) continue;
    nick = entry.nick;
    return true;
  }
  return false;
}

kv::kvString UILANChat::GT2SenderAddress(const TransportRoute& route) { return GT2RouteAddress(route); }

kv::kvString UILANChat::GT2SenderAddress(gs::appNetLayerGT2* layer, const TransportRoute& route) {
  return GT2RouteAddress(layer, route);
}

void UILANChat::OnChatMessage() {
  // A panel in no room is in no conversation: a line without a room is not one of its lines.
  if (!IsBound() || m_nRoom == kNoRoom) return;
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(GetEventQueue()) : nullptr;
  gs::ChatReceived received;
  // Without a current event, or with a payload that cannot be read, there is no line to show.
  if (event == nullptr || !gs::ChatService::ReadReceived(event->payload, event->size, received)) return;
  if (received.text.empty()) return;
  const kv::kvDataStorage line(received.text.c_str());
  // A line without a room reads as kNoRoom, which cannot equal m_nRoom after the test above.
  if (line.GetInt(u"room", kNoRoom) != m_nRoom) return;
  // The sender is who the browser lists at the address the line came from, whatever "from" says.
  kv::kvString nick;
  if (!FindBrowsedNick(SenderAddress(received, m_resolveSender), nick)) return;
  // A listed sender with no nick is shown under the placeholder, whereas an unlisted address has
  // already dropped the line.
  if (nick.empty()) nick = kv::kvString(kMissing);
  AddMessage(kPlayerLine, nick, line.Get(u"msg", kMissing));
  AppPlayGuiSound(u"chat_incoming");
}
