/*
 * Carries private messages between players of the peer service's group room. Outgoing text goes
 * from SendMessage, which turns a contact's profile into a nick, to SendToPlayer, which puts the
 * target and a separator in front. Incoming events go through OnPeerMessage, which undoes that
 * framing, to OnIncomingMessage, which hands untargeted text to the messenger. The listener exists
 * only between OnAvailable and OnUnavailable, and each access to the peer wrapper holds the
 * engine's lock.
 */
#include "ui/Messenger/IMPeerProtocol.h"

#include <string>

#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "ui/Messenger/IMContact.h"
#include "ui/Messenger/IMContactId.h"
#include "ui/Messenger/IMEventPayload.h"
#include "ui/Messenger/IMGroupRoomLookup.h"
#include "ui/Messenger/IMMessenger.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/NumberText.h"
#include "zorez/Text/kvDataStorage.h"

namespace {

constexpr int32_t kPrivateMessage = 3;  // what a message without a "room" reads as

}  // namespace

IMPeerProtocol::IMPeerProtocol(IMMessenger* messenger) : IMProtocol(messenger, kv::kvString(kName)) {
  SetName(this, kv::kvString(kName));
}

IMPeerProtocol::~IMPeerProtocol() { Unregister(); }

bool IMPeerProtocol::IsAvailable() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  const gs::LocableGuard hold(*engine);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  return peer != nullptr && peer->IsInRoom(gs::PeerWrapper::kGroupRoom);
}

void IMPeerProtocol::OnAvailable() {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->AddListener(kv::kvString(u"PeerWrapper.Message"), GetEventerId(), this, &IMPeerProtocol::OnPeerMessage,
                        GetEventQueue());
}

void IMPeerProtocol::OnUnavailable() {
  // Removes the bindings made under this object's eventer id, the one OnAvailable used to add its
  // listener.
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->RemoveListenerBindings(GetEventerId());
}

int32_t IMPeerProtocol::GetProfileByNick(const char16_t* nick) { return FindGroupRoomProfileByNick(nick); }

kv::kvString IMPeerProtocol::GetNickByProfile(int32_t profile) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return kv::kvString();
  const gs::LocableGuard hold(*engine);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  if (peer == nullptr) return kv::kvString();
  const gs::LocableGuard players(*peer);
  const gs::PeerPlayer* player = nullptr;
  // Any result but 3 is treated as not found. The nick is copied into the return value before the
  // two locks are released, so the caller doesn't depend on the player record.
  if (peer->FindPlayerByProfileId(gs::PeerWrapper::kGroupRoom, profile, &player) != 3 || player == nullptr)
    return kv::kvString();
  return player->nick;
}

bool IMPeerProtocol::SendToPlayer(const char16_t* nick, const char16_t* text, const char16_t* target) {
  // The separator is written even without a target: a null target and "hi" give the separator
  // followed by "hi".
  kv::kvString wire(target != nullptr ? target : u"");
  wire += kSeparator;
  wire += text != nullptr ? text : u"";
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  const gs::LocableGuard hold(*engine);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  return peer != nullptr && peer->SendPlayerMessage(nick, wire.c_str()) == 3;
}

bool IMPeerProtocol::SendMessage(const IMContact& to, const char16_t* text) {
  if (to.GetId().kind != u"GS" || !IsAvailable()) return false;
  int32_t profile = 0;
  // The id must start with a number other than 0, which is the profile.
  if (!kv::TryParseLeadingInt32(to.GetId().id, profile) || profile == 0) return false;
  const kv::kvString nick = GetNickByProfile(profile);
  // The locks taken by IsAvailable are released by now, so the player can have left the room in
  // between; an empty nick ends the send.
  if (nick.empty()) return false;
  std::u16string cleaned(text != nullptr ? text : u"");
  // Leaves SendToPlayer's separator as the only one in the message.
  std::erase(cleaned, kSeparator);
  return SendToPlayer(nick.c_str(), cleaned.c_str(), nullptr);
}

void IMPeerProtocol::OnPeerMessage() {
  if (!IsAvailable()) return;
  kv::kvDataStorage payload;
  if (!ReadCurrentPayload(GetEventQueue(), payload)) return;
  // Events that name another room kind are ignored; one without "room" counts as private.
  if (payload.GetInt(u"room", kPrivateMessage) != kPrivateMessage) return;
  const kv::kvString nick = payload.Get(u"nick", u"");
  const kv::kvString message = payload.Get(u"message", u"");
  // Cuts at the first separator only. With "|" standing for it, "|hi" gives an empty target and
  // "hi", "a|b|c" gives target "a" and text "b|c", and a message without one is all text.
  const size_t cut = message.find(kSeparator);
  const kv::kvString target = cut == kv::kvString::npos ? kv::kvString() : kv::kvString(message.substr(0, cut).c_str());
  const kv::kvString text = cut == kv::kvString::npos ? message : kv::kvString(message.substr(cut + 1).c_str());
  OnIncomingMessage(nick.c_str(), text.c_str(), target.c_str(), payload.GetInt(u"uid", 0));
}

void IMPeerProtocol::OnIncomingMessage(const char16_t* nick, const char16_t* text, const char16_t* target,
                                       int32_t messageId) {
  // A target makes a game message: the game protocol's.
  if (target != nullptr && target[0] != u'\0') return;
  // kIMNobodyId as the recipient makes OnMessageReceived show the line as private, addressed to
  // the local user.
  if (IMMessenger* messenger = IMMessenger::GetInstance())
    messenger->OnMessageReceived(MakePeerContactIdByNick(nick), kIMNobodyId, kv::kvString(text != nullptr ? text : u""),
                                 messageId);
}
