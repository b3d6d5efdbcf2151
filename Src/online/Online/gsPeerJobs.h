#pragma once
// Jobs over the peer (chat-room) wrapper of Internet play (the engine's, made by the job's start
// when missing):
// - gs::JobPeerLogin: connects with the account (by unique nick; the flag lets a held error pass)
//   and waits for the connection; success makes the peer nick the engine's unique id (what the
//   session jobs send as "UniqueId"), failure disconnects.
// - gs::pvtGetGroupRooms: waits for the listing of the group rooms.
// - gs::pvtJoinGroupRoom: joins the group room of the name (the first listed one for an empty
//   name); fails at once when no listed room has the name.
// - gs::JobInetJoinGroupRoom: a batch of the own statistics profile's wait and the queue of the
//   two above. Without keep, a failed listing or join leaves the group room.
// - gs::JobInetStageCreate: creates the own staging room and waits until the listing shows it
//   under the own nick; failure leaves the staging room.
// - gs::JobInetStageJoin: joins the listed staging room of the name; failure leaves it.
// - gs::JobInetStageReady: sets the own ready flag and waits until the room reports it.
// Each has the common form of gs::WrapperJob. They log nothing; the account copy never leaves the
// job but to the wrapper.
#include <cstdint>

#include "online/Online/gsPeerWrapper.h"
#include "online/Online/gsWrapperJob.h"
#include "online/Services/gsAccount.h"
#include "zorez/Text/kvString.h"

namespace gs {

using JobPeerRequest = WrapperJob<PeerWrapper, &Engine::GetPeerWrapper, &Engine::FindPeerWrapper>;

class JobPeerLogin : public JobPeerRequest {
 public:
  JobPeerLogin(const LoginInfo& account, int32_t ignoreError) : m_account(account), m_ignoreError(ignoreError != 0) {}

 protected:
  int32_t Request(PeerWrapper& peer) override;
  bool IsDone(PeerWrapper& peer) override;
  void End(PeerWrapper& peer, bool success) override;

 private:
  LoginInfo m_account;
  bool m_ignoreError;
};

class pvtGetGroupRooms : public JobPeerRequest {
 public:
  explicit pvtGetGroupRooms(bool keep) : m_keep(keep) {}

 protected:
  bool IsDone(PeerWrapper& peer) override;
  void End(PeerWrapper& peer, bool success) override;

 private:
  bool m_keep;
};

class pvtJoinGroupRoom : public JobPeerRequest {
 public:
  pvtJoinGroupRoom(const kv::kvString& roomName, bool keep) : m_roomName(roomName), m_keep(keep) {}

 protected:
  int32_t Request(PeerWrapper& peer) override;
  bool IsDone(PeerWrapper& peer) override;
  bool RequestFailed() const override { return m_status == 2 || m_roomId == 0; }
  void End(PeerWrapper& peer, bool success) override;

 private:
  kv::kvString m_roomName;
  bool m_keep;
  int32_t m_roomId = 0;
};

class JobInetJoinGroupRoom : public JobBatch {
 public:
  JobInetJoinGroupRoom(const kv::kvString& roomName, bool keep);
};

class JobInetStageCreate : public JobPeerRequest {
 public:
  JobInetStageCreate(int32_t maxPlayers, const kv::kvString& password) : m_maxPlayers(maxPlayers), m_password(password) {}

 protected:
  int32_t Request(PeerWrapper& peer) override;
  bool IsDone(PeerWrapper& peer) override;
  void End(PeerWrapper& peer, bool success) override;

 private:
  int32_t m_maxPlayers;
  kv::kvString m_password;
};

class JobInetStageJoin : public JobPeerRequest {
 public:
  JobInetStageJoin(const kv::kvString& gameName, const kv::kvString& password) : m_gameName(gameName), m_password(password) {}

 protected:
  int32_t Request(PeerWrapper& peer) override;
  bool IsDone(PeerWrapper& peer) override;
  void End(PeerWrapper& peer, bool success) override;
  // The room to join, for a job that chooses it before it asks.
  void SetGameName(const kv::kvString& gameName) { m_gameName = gameName; }

 private:
  kv::kvString m_gameName;
  kv::kvString m_password;
};

class JobInetStageReady : public JobPeerRequest {
 public:
  explicit JobInetStageReady(bool ready) : m_ready(ready) {}

 protected:
  int32_t Request(PeerWrapper& peer) override;
  bool IsDone(PeerWrapper& peer) override;
  bool RequestFailed() const override { return m_status != 3; }

 private:
  bool m_ready;
};

}  // namespace gs
