/*
 * Builds the job queues that prepare a match on the host and on a client, and spreads a failure
 * between them. A failure comes either from the queue's own end or from a peer command, and both
 * paths meet in SignalFailure, which acts on the first one only. The host passes a failure on to
 * the whole staging room; a client reports only its own, to the host. The order of the jobs
 * matters, since later ones read what earlier ones have stored.
 */
#include "ui/Multiplayer/PrepareForGameJobs.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "online/Online/gsSessionJobs.h"
#include "ui/Multiplayer/MultiplayerStatJobs.h"
#include "ui/Multiplayer/PreMatchSessionJobs.h"
#include "ui/Multiplayer/PrepareFailureRelay.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"

namespace {

constexpr const char16_t* kCommandEvent = u"PeerWrapper.Command";
// What a missing key of the command's payload reads as.
constexpr const char16_t* kMissing = u">Empty<";

kv::kvString OwnUniqueId() {
  gs::Engine* engine = gs::Engine::Instance();
  return engine != nullptr ? engine->GetUniqueId() : kv::kvString();
}

// Whether the event was raised by the current engine's peer wrapper.
bool FromOwnPeerWrapper(int32_t sender) {
  // The event name alone does not tell which peer wrapper raised it, so the sender's eventer id is
  // compared with that of the current one.
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  gs::LocableGuard hold(*engine);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  return peer != nullptr && peer->GetEventerId() == sender;
}

// A failure heard from `sender` counts only when the sender is a player of the staging room, and
// names another player only when the sender hosts the room (the host passes the clients' failures
// on); a client's failure naming somebody else is its own. False: ignore it.
bool Attribute(const kv::kvString& sender, kv::kvString& uniqueId) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  gs::LocableGuard hold(*engine);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  if (peer == nullptr) return false;
  gs::LocableGuard room(*peer);
  if (!peer->LookupPlayer(gs::PeerWrapper::kStagingRoom, sender.c_str())) return false;
  // If client A reports B, the failure is put down to A; if the host reports B, B stays. An id
  // left empty by an unreadable text also becomes the sender's, unless the sender is the host.
  if (uniqueId != sender && !peer->IsPlayerHost(gs::PeerWrapper::kStagingRoom, sender.c_str())) uniqueId = sender;
  return true;
}

}  // namespace

// ----- the common queue --------------------------------------------------------------------------

PrepareForGameQueue::PrepareForGameQueue(const char16_t* eventerName, int32_t queue)
    : m_queue(queue), m_listenerQueue(queue == -1 ? 0 : queue) {
  SetName(this, eventerName);
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    events->AddListener(kv::kvString(kCommandEvent), GetEventerId(), this, &PrepareForGameQueue::OnPeerCommand,
                        m_listenerQueue);
  }
}

PrepareForGameQueue::~PrepareForGameQueue() { Unregister(); }

// This is how a failure heard from another player stops the local preparation: the handler sets
// the flag and the next poll sees it.
bool PrepareForGameQueue::IsFailed() { return m_preparationFailed || gs::JobQueue::IsFailed(); }

void PrepareForGameQueue::Abort() {
  // Set before the base's Abort, so that an OnFinish following from it reports a cancellation and
  // not a failure.
  m_aborted = true;
  gs::JobQueue::Abort();
}

void PrepareForGameQueue::OnFinish(bool success) {
  gs::JobQueue::OnFinish(success);
  if (!success) SignalFailure(m_aborted ? kFailureReasonCanceled : kFailureReasonFailed, OwnUniqueId());
}

// The exchange returns the old value, so exactly one caller gets true, even when the event handler
// and the polling meet. A remote failure that then ends this queue is therefore not announced a
// second time as the own one.
bool PrepareForGameQueue::MarkPreparationFailed() { return !m_preparationFailed.exchange(true); }

void PrepareForGameQueue::OnPeerCommand() {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  // Asked for the queue the listener was registered on, because the current event is kept per
  // queue.
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(m_listenerQueue) : nullptr;
  if (event == nullptr || !FromOwnPeerWrapper(event->sender)) return;
  const kv::kvDataStorage command(event->payload, event->size);
  const kv::kvString sender = command.Get(u"sender", kMissing);
  const kv::kvString name = command.Get(u"cmd", kMissing);
  // An absent key reads as kMissing, which is not empty: an absent command fails the comparison
  // with kFailureCommand, and an absent sender is left to the staging room lookup in Attribute.
  if (sender.empty() || name.empty() || name != kFailureCommand) return;
  FailureParams params = ParseFailureParams(command.Get(u"params", kMissing));
  if (!Attribute(sender, params.uniqueId)) return;
  // An unknown reason still fails the preparation; it merely shows no message.
  SignalFailure(params.reason, params.uniqueId);
}

// ----- the host's queue --------------------------------------------------------------------------

JobHostPrepareForGame::JobHostPrepareForGame(bool ranked, int32_t combatType, int32_t queue)
    : PrepareForGameQueue(u"JobHostPrepareForGame", queue) {
  // Comes before the host jobs are built, since those listen from their construction on.
  gs::JobHost::PreValidate();
  // The host's own record goes to its own service like every client's, over the loopback.
  const TransportURI local(u"local", u"", nullptr, nullptr);
  AddJob((new gs::JobBatch())
             ->AddJob(new JobGetSendPlayerInfo(SessionQueue()))
             ->AddJob(new JobSendRetrieveInfo(local, SessionQueue())));
  // Needs the batch before it: its Start reads the match players list, which JobSendRetrieveInfo
  // fills.
  AddJob(new JobStatCreateCombat(ranked, combatType));
  // Comes after the creation, as JobSendCombatID reads the new combat's id from the service when
  // it starts.
  AddJob((new gs::JobBatch())->AddJob(new JobSendCombatID(SessionQueue()))->AddJob(new JobEnterCombat()));
}

void JobHostPrepareForGame::SignalFailure(int32_t reason, const kv::kvString& uniqueId) {
  if (!MarkPreparationFailed()) return;
  // Called before the engine's lock is taken here, so its text is reported without that lock held.
  ReportRemoteStartFailure(reason, uniqueId);
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  if (gs::PeerWrapper* peer = engine->FindPeerWrapper()) {
    // Keeps the id of the player who failed, not the host's, so that each client can show the
    // right nick; Attribute accepts this from the host.
    peer->SendRoomCommand(gs::PeerWrapper::kStagingRoom, kFailureCommand, MakeFailureParams(reason, uniqueId).c_str());
  }
}

// ----- a client's queue --------------------------------------------------------------------------

JobClientPrepareForGame::JobClientPrepareForGame(const TransportURI& host, int32_t queue)
    : PrepareForGameQueue(u"JobclientPrepareForGame", queue) {
  AddJob((new gs::JobBatch())
             ->AddJob(new JobSendRetrieveInfo(host, SessionQueue()))
             ->AddJob(new JobGetCombatID(host, SessionQueue())));
  // Waits for the batch, because the combat to enter is known to the service only once
  // JobGetCombatID has stored its id.
  AddJob(new JobEnterCombat());
}

void JobClientPrepareForGame::SignalFailure(int32_t reason, const kv::kvString& uniqueId) {
  if (!MarkPreparationFailed()) return;
  ReportRemoteStartFailure(reason, uniqueId);
  // Another player's failure reached the host already; only the own one is sent there.
  if (uniqueId != OwnUniqueId()) return;
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  if (peer == nullptr) return;
  gs::LocableGuard room(*peer);
  const gs::PeerGame* game = nullptr;
  if (peer->GetCurrentGame(&game) != 3 || game == nullptr) return;
  // Copied while the peer wrapper is locked, so the send does not depend on the game entry behind
  // the pointer.
  const kv::kvString host = game->name;
  peer->SendPlayerCommand(host.c_str(), kFailureCommand, MakeFailureParams(reason, uniqueId).c_str());
}
