#pragma once
// The jobs of automatch, which puts the player into a waiting Internet staging room without
// browsing (the rooms' choice: AutomatchStages.h).
// - JobCheckStagesKeys: watches the host keys of the group room, takes the peer wrapper's listing
//   of staging rooms (asking for it while it is not there) and waits until the host of every
//   listed staging room has published "APPV"; an empty listing finishes at once. Failed when the
//   listing cannot be asked for, without a peer wrapper or while it holds an error.
// - JobWaitOwnTacticalSkill: waits for the statistics profile of the player the service logged
//   in; failed while the service holds an error.
// - JobInetStageAutomatch: once the listing is there, chooses the first room of the ranking once
//   (the own skill from the own profile when it is loaded; later listings change nothing) and
//   joins it without a password. With no suitable room it fails and reports the localised
//   "MSG_STAGE_AUTOMATCH_NOSTAGE" through gs::Engine::ReportError; a failed join leaves the room.
// Rules: polled by one thread (their waiting dialog's, the main thread); each step takes the
// online engine's lock, then the peer wrapper's, then the statistics service's. They log nothing.
#include <cstdint>
#include <vector>

#include "online/Online/gsJob.h"
#include "online/Online/gsPeerJobs.h"
#include "online/Online/gsPeerWrapper.h"
#include "online/Online/gsStatJobs.h"

class JobCheckStagesKeys : public gs::Job {
 public:
  void Start() override;
  bool IsFinished() override;
  bool IsFailed() override;

 private:
  std::vector<gs::PeerGame> m_stages;
  // The listing: 0 not asked, 1 pending, 2 failed, 3 done.
  int32_t m_listStatus = 0;
};

class JobWaitOwnTacticalSkill : public gs::pvtWaitOwnProfile {
 public:
  JobWaitOwnTacticalSkill() : gs::pvtWaitOwnProfile(true) {}
};

class JobInetStageAutomatch : public gs::JobInetStageJoin {
 public:
  static constexpr const char* kNoStageKey = "MSG_STAGE_AUTOMATCH_NOSTAGE";

  JobInetStageAutomatch() : gs::JobInetStageJoin(kv::kvString(), kv::kvString()) {}

  // Nothing is joined before a room is chosen.
  void Start() override {}
  bool IsFinished() override;
  bool IsFailed() override;
  void OnFinish(bool success) override;

 private:
  void Choose();

  bool m_chosen = false;
  bool m_noStage = false;
  int32_t m_listStatus = 0;
};
