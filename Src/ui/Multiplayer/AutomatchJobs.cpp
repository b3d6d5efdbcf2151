/*
 * Both jobs make their progress inside IsFinished: a poll takes the locks, looks at what the peer
 * wrapper has by now and returns, and IsFailed tells from the same state whether the wait is lost.
 * The first job copies the room listing and keeps checking that copy; the second ranks the current
 * listing and then hands over to the base join job. Both keep the answer to their listing request
 * in m_listStatus, where 2 makes IsFailed true.
 */
#include "ui/Multiplayer/AutomatchJobs.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>

#include "app/Localization/Localization.h"
#include "online/Online/gsEngine.h"
#include "online/Statistics/gsStatService.h"
#include "ui/Multiplayer/AutomatchStages.h"

namespace {

// The own tactical skill rounded down, when the own profile is loaded and its skill is a number.
std::optional<int32_t> OwnSkill(gs::Engine& engine, gs::PeerWrapper& peer) {
  gs::StatService& stats = engine.GetStatService();
  std::lock_guard<std::recursive_mutex> hold(stats.GetLock());
  const gs::StatData::ProfileData* profile = nullptr;
  if (stats.RequestProfileData(peer.GetProfileId(), &profile, false) != 3 || profile == nullptr) return std::nullopt;
  const double skill = std::floor(static_cast<double>(profile->Skill));
  // The range is checked before the cast, because converting a double that int32_t cannot hold is
  // undefined. NaN would pass both comparisons, hence isfinite; 1499.7 gives 1499 and -0.5 gives
  // -1.
  if (!std::isfinite(skill) || skill < INT32_MIN || skill > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(skill);
}

}  // namespace

// ----- JobCheckStagesKeys ------------------------------------------------------------------------

void JobCheckStagesKeys::Start() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  gs::PeerWrapper* peer = engine->GetPeerWrapper();
  gs::LocableGuard own(*peer);
  for (const char16_t* key : kAutomatchKeys) peer->WatchPlayerKey(gs::PeerWrapper::kGroupRoom, key);
}

// Without an engine or peer wrapper it answers true to end the wait; IsFailed is true in the same
// cases, so that end does not count as success.
bool JobCheckStagesKeys::IsFinished() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return true;
  gs::LocableGuard hold(*engine);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  if (peer == nullptr) return true;
  gs::LocableGuard own(*peer);
  if (m_stages.empty() && m_listStatus != 3) {
    const std::vector<gs::PeerGame>* listing = nullptr;
    m_listStatus = peer->GetGameList(&listing);
    if (m_listStatus != 3 || listing == nullptr) {
      // A pending listing (1) is left to arrive; any other answer asks for it anew.
      if (m_listStatus != 1) m_listStatus = peer->StartListingGames();
      return false;
    }
    // A copy, so later polls check the same rooms however the wrapper's listing changes.
    m_stages = *listing;
  }
  for (const gs::PeerGame& stage : m_stages) {
    // Only the presence of the key counts here; its value is judged later, in the ranking.
    if (stage.staging && peer->GetPlayerKey(gs::PeerWrapper::kGroupRoom, stage.name.c_str(), u"APPV") == nullptr) {
      return false;
    }
  }
  return true;
}

bool JobCheckStagesKeys::IsFailed() {
  if (m_listStatus == 2) return true;
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return true;
  gs::LocableGuard hold(*engine);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  return peer == nullptr || peer->HasError();
}

// ----- JobInetStageAutomatch ---------------------------------------------------------------------

bool JobInetStageAutomatch::IsFinished() {
  if (!m_chosen && m_listStatus != 2) Choose();
  // The base job is not consulted before a request was made; a search that found no room ends
  // through IsFailed instead.
  if (!m_chosen) return false;
  return gs::JobInetStageJoin::IsFinished();
}

void JobInetStageAutomatch::Choose() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  if (peer == nullptr) return;
  gs::LocableGuard own(*peer);
  const std::vector<gs::PeerGame>* listing = nullptr;
  if (peer->GetGameList(&listing) != 3 || listing == nullptr) {
    m_listStatus = peer->StartListingGames();
    return;
  }
  m_listStatus = 3;
  // Ranking reads the hosts' keys, so both locks stay held. An unknown own skill is passed on as
  // nullopt and leaves the rooms in listing order.
  const std::vector<gs::PeerGame> ranked = RankAutomatchStages(*peer, *listing, OwnSkill(*engine, *peer));
  if (ranked.empty()) {
    m_noStage = true;
    return;
  }
  // The base was constructed with an empty name, so the room's name is set before the request goes
  // out.
  SetGameName(ranked.front().name);
  m_chosen = true;
  m_status = Request(*peer);
}

bool JobInetStageAutomatch::IsFailed() {
  return m_listStatus == 2 || m_noStage || gs::JobInetStageJoin::IsFailed();
}

void JobInetStageAutomatch::OnFinish(bool success) {
  if (m_noStage) {
    if (gs::Engine* engine = gs::Engine::Instance()) engine->ReportError(app::LocalizeNarrow(kNoStageKey));
  }
  gs::JobInetStageJoin::OnFinish(success);
}
