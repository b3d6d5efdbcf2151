/*
 * Fills in the steps of the peer jobs: Request starts an operation on the wrapper, IsDone polls
 * for its visible effect, and End tidies up or publishes the result. Success is judged from the
 * wrapper's state or lists, not from the answer to the request. The group room join is put
 * together from smaller jobs, because it needs the listing before it can turn a name into an id.
 */
#include "online/Online/gsPeerJobs.h"

#include <vector>

#include "online/Online/gsStatJobs.h"

namespace gs {

// ----- login -------------------------------------------------------------------------------------

int32_t JobPeerLogin::Request(PeerWrapper& peer) { return peer.Connect(m_account, m_ignoreError, true); }

bool JobPeerLogin::IsDone(PeerWrapper& peer) { return peer.IsConnected(); }

// A failed login disconnects, which also makes the wrapper forget the account and its error text.
void JobPeerLogin::End(PeerWrapper& peer, bool success) {
  if (!success) {
    peer.Disconnect();
    return;
  }
  // The engine's lock is held by OnFinish.
  Engine::Instance()->SetUniqueId(peer.GetNick());
}

// ----- group rooms -------------------------------------------------------------------------------

bool pvtGetGroupRooms::IsDone(PeerWrapper& peer) {
  // Each poll refreshes m_status, so a listing that fails later is noticed too. A status of 3
  // without a list does not count as done.
  const std::vector<PeerGroupRoom>* rooms = nullptr;
  m_status = peer.GetGroupRooms(&rooms);
  return m_status == 3 && rooms != nullptr;
}

void pvtGetGroupRooms::End(PeerWrapper& peer, bool success) {
  // An unsuccessful end for which IsFailed() is false leaves the room alone, as does keep.
  if (!success && !m_keep && IsFailed()) peer.LeaveRoom(PeerWrapper::kGroupRoom);
}

// Reads the listing that the job before it in the queue waited for. Without one m_roomId stays 0,
// which RequestFailed takes as failure.
int32_t pvtJoinGroupRoom::Request(PeerWrapper& peer) {
  const std::vector<PeerGroupRoom>* rooms = nullptr;
  if (peer.GetGroupRooms(&rooms) != 3 || rooms == nullptr) return 0;
  // An empty list goes to the loop even for an empty name: the loop then finds nothing and
  // m_roomId stays 0, whereas front() on an empty vector would be undefined.
  if (!m_roomName.empty() || rooms->empty()) {
    for (const PeerGroupRoom& room : *rooms) {
      if (room.name == m_roomName) {
        m_roomId = room.groupId;
        break;
      }
    }
  } else {
    m_roomId = rooms->front().groupId;
  }
  // No room chosen: nothing is asked, and the job fails at its first poll.
  return m_roomId != 0 ? peer.JoinGroupRoom(m_roomId) : 0;
}

bool pvtJoinGroupRoom::IsDone(PeerWrapper& peer) { return peer.IsInRoom(PeerWrapper::kGroupRoom); }

void pvtJoinGroupRoom::End(PeerWrapper& peer, bool success) {
  if (!success && !m_keep) peer.LeaveRoom(PeerWrapper::kGroupRoom);
}

JobInetJoinGroupRoom::JobInetJoinGroupRoom(const kv::kvString& roomName, bool keep) {
  AddJob(new pvtWaitOwnProfile());
  auto* rooms = new JobQueue();
  rooms->AddJob(new pvtGetGroupRooms(keep))->AddJob(new pvtJoinGroupRoom(roomName, keep));
  AddJob(rooms);
}

// ----- staging rooms -----------------------------------------------------------------------------

int32_t JobInetStageCreate::Request(PeerWrapper& peer) {
  return peer.CreateStagingRoom(m_maxPlayers, m_password.c_str());
}

// Being in the room is not enough: the room carries the host's own nick as its name, so the
// listing is searched for that nick.
bool JobInetStageCreate::IsDone(PeerWrapper& peer) {
  if (!peer.IsInRoom(PeerWrapper::kStagingRoom)) return false;
  const kv::kvString nick = peer.GetNick();
  const PeerGame* game = nullptr;
  return peer.FindGame(nick.c_str(), &game) == 3;
}

void JobInetStageCreate::End(PeerWrapper& peer, bool success) {
  if (!success) peer.LeaveRoom(PeerWrapper::kStagingRoom);
}

int32_t JobInetStageJoin::Request(PeerWrapper& peer) {
  return peer.JoinStagingRoom(m_gameName.c_str(), m_password.c_str());
}

bool JobInetStageJoin::IsDone(PeerWrapper& peer) { return peer.IsInRoom(PeerWrapper::kStagingRoom); }

void JobInetStageJoin::End(PeerWrapper& peer, bool success) {
  if (!success) peer.LeaveRoom(PeerWrapper::kStagingRoom);
}

int32_t JobInetStageReady::Request(PeerWrapper& peer) { return peer.SetReady(m_ready); }

// Compares with the wanted value, so the job also works for taking ready back. A request answered
// with anything but 3 has already failed in RequestFailed.
bool JobInetStageReady::IsDone(PeerWrapper& peer) {
  const kv::kvString nick = peer.GetNick();
  const PeerPlayer* player = nullptr;
  return peer.FindPlayer(PeerWrapper::kStagingRoom, nick.c_str(), &player) == 3 && player != nullptr &&
         player->ready == m_ready;
}

}  // namespace gs
