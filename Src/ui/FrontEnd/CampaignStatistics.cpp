/*
 * Reads and adds to per-campaign counters kept in the settings tree. StatisticsPath turns a
 * campaign name into a path, FindStatisticsNode looks up or makes one record under it, and
 * AddToStatistic and StoredTotal wrap that lookup in the data lock. An empty path or a null node
 * ends the work quietly, so a count for a campaign without a store is dropped and a read gives 0.
 */
#include "ui/FrontEnd/CampaignStatistics.h"

#include <cstdint>
#include <string_view>

#include "app/Profile/Profile.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"

namespace campaign {

namespace {

kv::kvDMNode* SettingsRoot() {
  app::Profile* profile = app::Profile::Instance();
  return profile != nullptr ? profile->GetWorkingTree() : nullptr;
}

}  // namespace

kv::kvString StatisticsPath(const kv::kvString& campaign, const char16_t* tail) {
  kv::kvString path;
  // Outside a campaign (a quick battle's overview) there is no store to read: no path, no error.
  if (campaign.empty()) return path;
  if (!kv::kvDMQuery::Build(path, u"settings/campaigns/%s/progress/statistics/", {std::u16string_view(campaign)}))
    return kv::kvString();
  path += tail;
  return path;
}

kv::kvDMNode* FindStatisticsNode(const kv::kvString& path, const char16_t* child, const kv::kvString& id, bool create) {
  kv::kvDMNode* root = SettingsRoot();
  kv::kvString predicate;
  if (root == nullptr || path.empty() || !kv::kvDMQuery::Build(predicate, u"[@id='%s']", {std::u16string_view(id)}))
    return nullptr;
  // For the path ".../total/killed", the child "killed" and the id 3 the query ends in
  // "total/killed/killed[@id='3']".
  kv::kvString query = path;
  query += u"/";
  query += child;
  query += predicate;
  if (kv::kvDMNode* node = root->GetNode(query)) return node;
  if (!create) return nullptr;
  // The path is made of checked steps only, so its query matches that one node.
  kv::kvDMNode* parent = root->GetNode(path);
  if (parent == nullptr) return nullptr;
  kv::kvDMNode* node = parent->AddChild(new kv::kvDMNode(child));
  node->SetAttribute(u"id", id.c_str());
  return node;
}

void AddToStatistic(const kv::kvString& path, const char16_t* child, const kv::kvString& id, int32_t amount) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return;
  // Held until the value is written, so that lookup and update are one step for other holders of
  // the lock.
  kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNode* node = FindStatisticsNode(path, child, id, true);
  if (node == nullptr) return;
  // Summed in 64 bits so that the clamp sees the true result: 2147483647 plus 5 stays 2147483647
  // instead of overflowing.
  const int64_t sum = int64_t{node->getValue().toInt()} + amount;
  node->setValue(Variant::fromInt(static_cast<int32_t>(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum)));
}

int32_t StoredTotal(const kv::kvString& campaign, const char16_t* column, int32_t unitClass) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return 0;
  kv::kvDataManager::DataLockGuard hold(*data);
  const kv::kvString path = StatisticsPath(campaign, (kv::kvString(u"total/") + column).c_str());
  const kv::kvDMNode* node = FindStatisticsNode(path, column, kv::kvString::Format(u"%d", unitClass), false);
  return node != nullptr ? node->getValue().toInt() : 0;
}

}  // namespace campaign
