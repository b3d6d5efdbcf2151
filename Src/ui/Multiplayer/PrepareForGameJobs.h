#pragma once
// The match-start queues: JobHostPrepareForGame on the host, JobClientPrepareForGame on every
// client, each run by its waiting dialog.
// - Host: {JobGetSendPlayerInfo, JobSendRetrieveInfo over "local"}, JobStatCreateCombat, then
//   {JobSendCombatID, JobEnterCombat}. Client: {JobSendRetrieveInfo, JobGetCombatID} to the
//   host's address, then JobEnterCombat. Building the host queue first pre-validates the host
//   session jobs left from an earlier start.
// - Failure relay over the peer command "PRF" (PrepareFailureRelay.h): the first failure a queue
//   signals, its own (a child failed: reason 1; the dialog was cancelled: reason 0; the own
//   unique id) or another player's (a "PRF" heard), sets its preparation-failed flag, which fails
//   the queue at the next poll, and shows another player's text. A host sends every failure it
//   signals to the staging room; a client sends only its own to the host, who passes it on. Later
//   failures and "PRF"s change nothing, so each machine sends at most one.
// - "PRF" is heard from the event "PeerWrapper.Command" of the current engine's peer wrapper only;
//   one with an empty sender, another command, or one from a nick that is not in the staging room
//   is ignored. Only the room's host may name another player; a client's "PRF" naming somebody
//   else counts as that client's own, so that nobody can end a start in another player's name.
// Rules: built, polled and destroyed on one thread (the main thread), whose event queue runs the
// listener; the listener and the signals take the engine's lock, then the peer wrapper's.
#include <atomic>
#include <cstdint>

#include "app/Transport/TransportURI.h"
#include "online/Online/gsJob.h"
#include "zorez/Events/kvEventer.h"
#include "zorez/Text/kvString.h"

class PrepareForGameQueue : public gs::JobQueue, public kv::kvEventer {
 public:
  // Unregisters the event sender (its listener goes with it), then the children go.
  ~PrepareForGameQueue() override;

  bool IsFailed() override;
  // Sets the aborted flag, then aborts as a container (ending with OnFinish(false)).
  void Abort() override;
  // Ends as a queue; an unsuccessful end signals the own failure (reason 0 when aborted, else 1).
  void OnFinish(bool success) override;

  // The listener of "PeerWrapper.Command".
  void OnPeerCommand();
  // A failure of the player `uniqueId` (this machine's or a remote one): see above.
  virtual void SignalFailure(int32_t reason, const kv::kvString& uniqueId) = 0;

  bool HasPreparationFailed() const { return m_preparationFailed; }
  bool WasAborted() const { return m_aborted; }

 protected:
  // queue: the event queue of the listener and of the session jobs' handlers; -1 gives the
  // listener the main thread's queue (0) and the sessions the transport's.
  PrepareForGameQueue(const char16_t* eventerName, int32_t queue);
  // Sets the preparation-failed flag; false when it was set already.
  bool MarkPreparationFailed();
  int32_t SessionQueue() const { return m_queue; }

 private:
  int32_t m_queue;
  int32_t m_listenerQueue;
  std::atomic<bool> m_preparationFailed{false};
  std::atomic<bool> m_aborted{false};
};

class JobHostPrepareForGame : public PrepareForGameQueue {
 public:
  // ranked and combatType go to JobStatCreateCombat unchanged.
  JobHostPrepareForGame(bool ranked, int32_t combatType, int32_t queue = -1);

  // Shows a remote failure, then sends "PRF" with the reason and id to the staging room.
  void SignalFailure(int32_t reason, const kv::kvString& uniqueId) override;
};

class JobClientPrepareForGame : public PrepareForGameQueue {
 public:
  // host: the host's game address; the session jobs set its service part.
  explicit JobClientPrepareForGame(const TransportURI& host, int32_t queue = -1);

  // Shows a remote failure; the own failure goes to the host of the staging room's game.
  void SignalFailure(int32_t reason, const kv::kvString& uniqueId) override;
};
