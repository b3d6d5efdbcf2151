/*
 * Carries buddy messages between the messenger and the presence wrapper. Becoming available binds
 * the listener and then switches message delivery on; becoming unavailable undoes the two in
 * reverse order. Sending checks the contact, the buddy list and the wrapper's answer, while
 * receiving reads the current event's payload and passes it to the messenger. Both directions
 * start with the same availability test.
 */
#include "ui/Messenger/IMGPProtocol.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsPresenceWrapper.h"
#include "ui/Messenger/IMContact.h"
#include "ui/Messenger/IMContactId.h"
#include "ui/Messenger/IMEventPayload.h"
#include "ui/Messenger/IMMessenger.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/NumberText.h"
#include "zorez/Text/kvDataStorage.h"

namespace {

constexpr const char16_t* kBuddyMessageEvent = u"GPWrapper.BuddyMessage";

// The presence wrapper of the published engine, or null; the caller holds the engine's lock.
gs::PresenceWrapper* Presence(gs::Engine& engine) { return engine.GetPresenceWrapper(); }

}  // namespace

IMGPProtocol::IMGPProtocol(IMMessenger* messenger) : IMProtocol(messenger, kv::kvString(kName)) {
  SetName(this, kv::kvString(kName));
}

IMGPProtocol::~IMGPProtocol() { Unregister(); }

// Takes and releases the engine's lock itself, so the answer can be out of date once it returns.
// SendMessage therefore looks the wrapper up again under its own lock.
bool IsPresenceUsable() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  const gs::LocableGuard hold(*engine);
  gs::PresenceWrapper* presence = Presence(*engine);
  return presence != nullptr && presence->IsConnected() && presence->GetStatus() != 0;
}

bool IMGPProtocol::IsAvailable() { return IsPresenceUsable(); }

void IMGPProtocol::OnAvailable() {
  // The listener is bound before delivery is enabled, so messages that were queued meanwhile find
  // someone to receive them.
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->AddListener(kv::kvString(kBuddyMessageEvent), GetEventerId(), this, &IMGPProtocol::OnBuddyMessage, GetEventQueue());
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  const gs::LocableGuard hold(*engine);
  if (gs::PresenceWrapper* presence = Presence(*engine)) presence->SetMessagesEnabled(true);
}

void IMGPProtocol::OnUnavailable() {
  if (gs::Engine* engine = gs::Engine::Instance()) {
    const gs::LocableGuard hold(*engine);
    // Delivery stops before the listener goes; in the other order a message could be delivered
    // with nobody bound to hear it.
    if (gs::PresenceWrapper* presence = Presence(*engine)) presence->SetMessagesEnabled(false);
  }
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->RemoveListenerBindings(GetEventerId());
}

bool IMGPProtocol::SendMessage(const IMContact& to, const char16_t* text) {
  if (to.GetId().kind != u"GS" || !IsAvailable()) return false;
  int32_t profile = 0;
  // Profile 0 means no profile here, as it does in OnBuddyMessage, where 0 is also the default for
  // a missing key.
  if (!kv::TryParseLeadingInt32(to.GetId().id, profile) || profile == 0) return false;
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  const gs::LocableGuard hold(*engine);
  gs::PresenceWrapper* presence = Presence(*engine);
  if (presence == nullptr || !presence->IsBuddy(profile)) return false;
  return presence->SendBuddyMessage(profile, text) == 3;
}

void IMGPProtocol::OnBuddyMessage() {
  if (!IsAvailable()) return;
  kv::kvDataStorage payload;
  if (!ReadCurrentPayload(GetEventQueue(), payload)) return;
  const int32_t profile = payload.GetInt(u"profile", 0);
  if (profile == 0) return;
  if (IMMessenger* messenger = IMMessenger::GetInstance()) {
    messenger->OnMessageReceived(MakeProfileContactId(profile), kIMNobodyId, payload.Get(u"message", u""),
                                 payload.GetInt(u"uid", 0));
  }
}
