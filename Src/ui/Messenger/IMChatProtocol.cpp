/*
 * Sends and receives direct chat lines between copies listed in the server browser. SendMessage
 * leads to SendToPlayer, which looks up the address and posts the text FormatLine builds. Incoming
 * lines reach OnChatMessage through the listener that OnAvailable adds and OnUnavailable removes;
 * it filters them by room and sender and hands the rest to OnIncomingMessage, which passes direct
 * lines to the messenger. Where both locks are needed, the engine's is taken before the browser's.
 */
#include "ui/Messenger/IMChatProtocol.h"

#include "app/Random/SingletonRandom.h"
#include "online/Online/gsChatService.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsQRWrapper.h"
#include "online/Online/gsSBWrapper.h"
#include "ui/Messenger/IMContact.h"
#include "ui/Messenger/IMContactId.h"
#include "ui/Messenger/IMMessenger.h"
#include "ui/Multiplayer/Catalogue/RouteAddress.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"

namespace {

// A line without "params" reads as this non-empty target, so OnIncomingMessage drops it as a game
// message.
constexpr const char16_t* kMissing = u">Empty<";
// It has to differ from kRoom, so that such a line fails the room test in OnChatMessage.
constexpr int32_t kNoRoom = 3;  // what a line without a "room" reads as

}  // namespace

IMChatProtocol::IMChatProtocol(IMMessenger* messenger) : IMProtocol(messenger, kv::kvString(kName)) {
  SetName(this, kv::kvString(u"IMProtocolChat"));
  // An empty resolver installs the default, so m_resolveSender can be called from the start.
  SetSenderResolver(nullptr);
}

// Virtual calls made during this destructor still resolve to this class; from the base's
// destructor they would no longer reach the overrides here.
IMChatProtocol::~IMChatProtocol() { Unregister(); }

void IMChatProtocol::SetSenderResolver(SenderResolver resolver) {
  m_resolveSender = resolver ? std::move(resolver)
                             : SenderResolver([](const TransportRoute& route) { return GT2RouteAddress(route); });
}

bool IMChatProtocol::IsAvailable() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  const gs::LocableGuard hold(*engine);
  gs::SBWrapper* browser = engine->GetSBWrapper();
  gs::QRWrapper* report = engine->GetQRWrapper();
  return engine->GetChatService() != nullptr && browser != nullptr && browser->IsStarted() && report != nullptr &&
         report->IsStarted();
}

void IMChatProtocol::OnAvailable() {
  gs::Engine* engine = gs::Engine::Instance();
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (engine == nullptr || events == nullptr) return;
  // -1 stands for no event id, and no listener is added then. The id is read under the engine's
  // lock, the listener added after its release.
  int32_t received = -1;
  {
    const gs::LocableGuard hold(*engine);
    if (gs::ChatService* chat = engine->GetChatService()) received = chat->GetReceiveEventId();
  }
  if (received != -1) events->AddListener(received, GetEventerId(), this, &IMChatProtocol::OnChatMessage, GetEventQueue());
}

void IMChatProtocol::OnUnavailable() {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->RemoveListenerBindings(GetEventerId());
}

bool IMChatProtocol::SendMessage(const IMContact& to, const char16_t* text) {
  // IsAvailable releases its lock before it returns, so SendToPlayer looks the services up again
  // under its own.
  if (to.GetId().kind != u"SB" || !IsAvailable()) return false;
  return SendToPlayer(to.GetId().id.c_str(), text, nullptr);
}

// Only the two numbers go in unescaped: message id 7 gives "id=7", and the last entry is "room=4".
kv::kvString IMChatProtocol::FormatLine(const kv::kvString& uid, int32_t messageId, const kv::kvString& text,
                                        const kv::kvString& target) {
  // Escaped as the store escapes its values: the receiver's store gives each back as written, and
  // nothing inside a value can start a key of its own.
  return kv::kvString::Format(u"uid=%s\nid=%d\nmsg=%s\nparams=%s\nroom=%d\n", kv::kvString::HexEncode(uid).c_str(),
                              messageId, kv::kvString::HexEncode(text).c_str(), kv::kvString::HexEncode(target).c_str(),
                              kRoom);
}

bool IMChatProtocol::SendToPlayer(const char16_t* key, const char16_t* text, const char16_t* target) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr || key == nullptr) return false;
  const gs::LocableGuard hold(*engine);
  gs::SBWrapper* browser = engine->GetSBWrapper();
  gs::ChatService* chat = engine->GetChatService();
  if (browser == nullptr || engine->GetQRWrapper() == nullptr || chat == nullptr) return false;
  kv::kvString address;
  {
    const gs::LocableGuard listing(*browser);
    const gs::SBServerInfo* entry = nullptr;
    if (browser->FindServer(kv::kvString(key), &entry) != 3 || entry == nullptr) return false;
    // Copied while the listing is locked; the entry is not used once that lock ends.
    address = entry->address;
  }
  const int32_t messageId = app::SingletonRandom::Instance().Next(2147483647);
  // A null text or target travels as an empty one, and an empty target marks a direct line.
  gs::ChatService::PostMessage(*chat, address,
                               FormatLine(engine->GetUniqueId(), messageId, kv::kvString(text != nullptr ? text : u""),
                                          kv::kvString(target != nullptr ? target : u"")));
  return true;
}

bool IMChatProtocol::IsBrowsedAt(const kv::kvString& uid, const kv::kvString& address) {
  gs::Engine* engine = gs::Engine::Instance();
  // An unknown sender address is refused at once; otherwise it would equal that of an entry whose
  // address is empty too.
  if (engine == nullptr || address.empty()) return false;
  const gs::LocableGuard hold(*engine);
  gs::SBWrapper* browser = engine->GetSBWrapper();
  if (browser == nullptr) return false;
  const gs::LocableGuard listing(*browser);
  const gs::SBServerInfo* entry = nullptr;
  return browser->FindServer(uid, &entry) == 3 && entry != nullptr && entry->address == address;
}

void IMChatProtocol::OnChatMessage() {
  if (!IsAvailable()) return;
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(GetEventQueue()) : nullptr;
  gs::ChatReceived received;
  if (event == nullptr || !gs::ChatService::ReadReceived(event->payload, event->size, received)) return;
  if (received.text.empty()) return;
  const kv::kvDataStorage line(received.text.c_str());
  const kv::kvString uid = line.Get(u"uid", u"");
  // With kRoom at 4, "room=4" passes, while "room=5" or no room at all (read as 3) ends here.
  if (uid.empty() || line.GetInt(u"room", kNoRoom) != kRoom) return;
  // The uid is what the sending copy wrote: believed only from the address the browser lists it at.
  if (!IsBrowsedAt(uid, SenderAddress(received, m_resolveSender))) return;
  const kv::kvString text = line.Get(u"msg", kMissing);
  const kv::kvString target = line.Get(u"params", kMissing);
  OnIncomingMessage(uid.c_str(), text.c_str(), target.c_str(), line.GetInt(u"id", 0));
}

// A null uid or text is treated as empty. The sender becomes an "SB" contact, and kIMNobodyId as
// the receiver marks a private message to the local user.
void IMChatProtocol::OnIncomingMessage(const char16_t* uid, const char16_t* text, const char16_t* target,
                                       int32_t messageId) {
  // A target makes a game message: the game protocol's.
  if (target != nullptr && target[0] != u'\0') return;
  if (IMMessenger* messenger = IMMessenger::GetInstance())
    messenger->OnMessageReceived(MakeServerContactId(kv::kvString(uid != nullptr ? uid : u"")), kIMNobodyId,
                                 kv::kvString(text != nullptr ? text : u""), messageId);
}
