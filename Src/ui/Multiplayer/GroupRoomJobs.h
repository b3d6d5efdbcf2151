#pragma once
// The job tree that brings the own player into the games room (the title's group room) with the
// keys other players read there:
// - pvtPublishSteamID: publishes the local Steam id as the own player's group-room key "STID",
//   which the others need to reach this player. Without a Steam user there is nothing to publish
//   and the job fails, so that nobody enters a room in which nobody can reach them.
// - CreateJoinGroupRoomJob: a queue of joining the group room (gs::JobInetJoinGroupRoom; with the
//   automatch flag a failed listing or join keeps the room state as it is) and then, side by side,
//   "STID" and the application version "APPV" as the own player's group-room keys. The caller owns
//   the queue (a waiting dialog, usually) and may append further steps.
// Rules: built and polled on the main thread; the keys are read and set under the online
// engine's lock.
#include "online/Online/gsInetJobs.h"
#include "online/Online/gsJob.h"

class pvtPublishSteamID : public gs::JobInetSetKeys {
 public:
  static constexpr const char16_t* kKey = u"STID";

  pvtPublishSteamID();
  bool IsFailed() override;

  bool HasNoSteamUser() const { return m_bNoSteamUser; }

 private:
  bool m_bNoSteamUser = false;
};

gs::JobQueue* CreateJoinGroupRoomJob(bool automatch);
