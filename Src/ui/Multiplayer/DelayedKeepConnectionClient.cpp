/*
 * Repeats a two-step lookup on each poll, first the current game and then its host's address,
 * until a keep-connection session can be started as the root job. IsFinished drives the lookup;
 * IsFailed only judges the state it left behind.
 */
#include "ui/Multiplayer/DelayedKeepConnectionClient.h"

#include "app/Transport/TransportURI.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "ui/Multiplayer/Catalogue/HostAddress.h"
#include "ui/Multiplayer/KeepConnectionJobs.h"

namespace {

constexpr int32_t kDone = 3;
constexpr int32_t kFailed = 2;

}  // namespace

JobDelayedKeepConnectionClient::JobDelayedKeepConnectionClient() : gs::JobProcessor(nullptr) {}

JobDelayedKeepConnectionClient::~JobDelayedKeepConnectionClient() { Abort(); }

// Any result but kDone leaves m_sessionMade false, so the next poll starts over; kFailed is also
// what IsFailed reports.
void JobDelayedKeepConnectionClient::TryMakeSession() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  kv::kvString host;
  {
    gs::LocableGuard hold(*engine);
    gs::PeerWrapper* peer = engine->FindPeerWrapper();
    if (peer == nullptr) return;
    gs::LocableGuard own(*peer);
    const gs::PeerGame* game = nullptr;
    m_lastResult = peer->GetCurrentGame(&game);
    if (m_lastResult != kDone) return;
    if (game == nullptr) {
      m_lastResult = kFailed;
      return;
    }
    // Copied because the game record may only be read under the locks, which end with this block.
    host = game->name;
  }
  // The lookup takes the same locks itself.
  TransportURI address;
  m_lastResult = ResolveHostURI(host.c_str(), &address);
  if (m_lastResult != kDone) return;
  m_sessionMade = true;
  Restart(new JobKeepConnectionClient(address));
}

bool JobDelayedKeepConnectionClient::IsFinished() {
  // Tested first, so a Finish before the host is known ends the job without opening a session.
  if (m_finish) return true;
  if (!m_sessionMade) {
    TryMakeSession();
    if (!m_sessionMade) return false;
  }
  // Once the session job ended (its session broke) the processor holds no root any more.
  return GetRoot() == nullptr || gs::JobProcessor::IsFinished();
}

bool JobDelayedKeepConnectionClient::IsFailed() {
  if (m_lastResult == kFailed) return true;
  // Without a root the session was either not made yet or has ended; the peer wrapper's state
  // decides in both cases.
  if (GetRoot() != nullptr) return gs::JobProcessor::IsFailed();
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return true;
  gs::LocableGuard hold(*engine);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  return peer == nullptr || peer->HasError();
}
