/*
 * Builds the jobs that join the group room and then publish the own player's keys there. The keys
 * are filled in while the tree is built, so the own unique id must be known by then.
 */
#include "ui/Multiplayer/GroupRoomJobs.h"

#include "app/Version/AppVersion.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerJobs.h"
#include "online/Online/gsPeerWrapper.h"

namespace {

constexpr int32_t kGroup = gs::PeerWrapper::kGroupRoom;

kv::kvString OwnUniqueId() {
  gs::Engine* engine = gs::Engine::Instance();
  return engine != nullptr ? engine->GetUniqueId() : kv::kvString();
}

}  // namespace

pvtPublishSteamID::pvtPublishSteamID() {
  const char* steamId = nullptr;
  if (gs::Engine* engine = gs::Engine::Instance()) {
    gs::LocableGuard hold(*engine);
    steamId = gs::GetLocalSteamIdString();
  }
  // No key is added in this case; the flag alone makes the job fail.
  if (steamId == nullptr || *steamId == '\0') {
    m_bNoSteamUser = true;
    return;
  }
  AddPlayerKey(kGroup, OwnUniqueId().c_str(), kKey, kv::kvString::FromUtf8(steamId).c_str());
}

bool pvtPublishSteamID::IsFailed() { return m_bNoSteamUser || gs::JobInetSetKeys::IsFailed(); }

gs::JobQueue* CreateJoinGroupRoomJob(bool automatch) {
  auto* queue = new gs::JobQueue();
  queue->AddJob(new gs::JobInetJoinGroupRoom(gs::GetTitleConfiguration().groupRoom, automatch));
  // Queued behind the join because the keys belong to the room; within the batch neither key waits
  // for the other.
  auto* keys = new gs::JobBatch();
  keys->AddJob(new pvtPublishSteamID());
  auto* version = new gs::JobInetSetKeys();
  version->AddPlayerKey(kGroup, OwnUniqueId().c_str(), u"APPV", GetAppVersionString().c_str());
  keys->AddJob(version);
  queue->AddJob(keys);
  return queue;
}
