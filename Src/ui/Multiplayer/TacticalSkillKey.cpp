// UIInetGame's publication of the own tactical skill as the group-room player key "TS".
#include <cmath>
#include <mutex>

#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "online/Statistics/gsStatService.h"
#include "ui/Multiplayer/ProfileRecordEquality.h"
#include "ui/Multiplayer/UIInetGame.h"

namespace {

constexpr const char16_t* kSkillKey = u"TS";
constexpr int32_t kReady = 3;

// The record last published (state 0: none, or withdrawn since).
gs::StatData::ProfileData& Published() {
  // Built on first use and kept until the process ends, so the remembered record is shared by all
  // UIInetGame objects.
  static gs::StatData::ProfileData published(600.0f);
  return published;
}

// Takes the peer's lock itself, so the nick is read and the key written under one hold.
void WriteSkillKey(gs::PeerWrapper& peer, const kv::kvString& value) {
  gs::LocableGuard own(peer);
  const kv::kvString nick = peer.GetNick();
  peer.SetKey(gs::PeerWrapper::kGroupRoom, nick.c_str(), kSkillKey, value.c_str());
}

}  // namespace

void UIInetGame::ResetPublishedSkill() { Published() = gs::StatData::ProfileData(600.0f); }

bool UIInetGame::PublishTacticalSkill(bool force) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  gs::LocableGuard hold(*engine);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  if (peer == nullptr) return false;
  gs::StatData::ProfileData& published = Published();
  int32_t profileId = 0;
  {
    gs::LocableGuard own(*peer);
    if (!peer->IsInRoom(gs::PeerWrapper::kGroupRoom)) {
      // Outside the room the record counts as withdrawn, so a later failed request finds nothing
      // to withdraw and returns false.
      published.m_nStatus = 0;
      return false;
    }
    // The peer's lock ends with this block, before the statistics lock is taken; the engine's lock
    // is held throughout.
    profileId = peer->GetProfileId();
  }
  gs::StatService& stats = engine->GetStatService();
  kv::kvString value;
  {
    std::lock_guard<std::recursive_mutex> statsHold(stats.GetLock());
    const gs::StatData::ProfileData* record = nullptr;
    if (stats.RequestProfileData(profileId, &record, false) == kReady && record != nullptr) {
      if (!force && SameProfileRecord(*record, published)) return false;
      // Rounds down, not towards zero: 1234.9 gives "1234" and -0.5 gives "-1".
      value = kv::kvString::Format(u"%d", static_cast<int32_t>(std::floor(record->Skill)));
      // Copied while the statistics lock is still held, since the pointer leads to the service's
      // own record.
      published = *record;
    } else {
      if (published.m_nStatus != kReady) return false;
      // The value is still empty here, so an empty key is written once; state 0 then makes further
      // failed requests return false.
      published.m_nStatus = 0;
    }
  }
  WriteSkillKey(*peer, value);
  return true;
}
