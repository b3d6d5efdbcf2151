// A statistics reply body as the HTTP client hands it over ("text/xml", no error), loaded by the
// reply reader and read by every reader the statistics service runs on a reply: the login record,
// the armies table with its ranks, a profile with its armies and the extra statistics, the
// combat replies, and the leaderboard's pages and rows (then a move through them).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/Support/FuzzDataManager.h"
#include "fuzz/Support/FuzzTarget.h"
#include "online/Online/gsOnlineRegistrations.h"
#include "online/Statistics/gsStatData.h"
#include "online/Statistics/gsStatLeaderboard.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = gs::RegisterOnlineClasses();
  // A reply names no files: every resource read answers the empty text.
  static const std::string noFile;
  static kv::kvDataManager& manager = fuzz::MakeDataManager(noFile, fuzz::DataManagerScope::kProcessInstance);
  (void)manager;
  if (!registered) return 0;
  kv::kvDMNode* root = nullptr;
  const std::unique_ptr<kv::kvDMNode> tree = gs::StatData::LoadStatReplyBytes(0, kv::kvString(u"text/xml"), data, size, root);
  if (root == nullptr) return 0;
  gs::StatData::LoginResponse login;
  kv::kvDataManager::FillObject(root, u"LoginResponse", &login);
  kv::kvDMNodeCollection nodes(gs::StatData::kMaxFoundNodes);
  root->FindNodes(u"//*", nodes);
  gs::StatData::ArmiesScopeData armies(31536000.0f);
  armies.LoadArmies(&nodes);
  gs::StatData::ProfileData profile;
  kv::kvDataManager::FillObject(root, u"ProfileData", &profile);
  nodes.Clear();
  root->FindNodes(u"//armies/*", nodes);
  profile.LoadArmies(&nodes);
  gs::StatData::ProfileExtraData extra;
  nodes.Clear();
  root->FindNodes(u"//Awards/*", nodes);
  extra.LoadAwards(&nodes);
  nodes.Clear();
  root->FindNodes(u"//KilledLost/*", nodes);
  extra.LoadKilledLost(&nodes);
  gs::StatData::CommonCombatResponse common;
  kv::kvDataManager::FillObject(root, u"CommonCombatResponse", &common);
  gs::StatData::CreateCombatResponse created;
  kv::kvDataManager::FillObject(root, u"CreateCombatResponse", &created);
  gs::StatData::CheckCombatResponse checked;
  kv::kvDataManager::FillObject(root, u"CheckCombatResponse", &checked);
  // No request can be made: a move only plans one.
  gs::StatLeaderboard board([](const char16_t*) { return -1; }, [] { return 16.0; });
  board.ReadReply(*root);
  board.NextPage();
  board.LastPage();
  if (const gs::StatLeaderboard::LeaderboardPage* page = board.FindCurrentPage()) (void)page->GetRow(page->highlightedRow);
  return 0;
}
