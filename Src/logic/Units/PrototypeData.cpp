#include "logic/Units/PrototypeData.h"

#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"

namespace logic {

std::recursive_mutex& PrototypeStoreLock() {
  static std::recursive_mutex lock;
  return lock;
}

PrototypeCreationLock::PrototypeCreationLock() {
  m_data = kv::kvDataManager::Instance();
  if (m_data != nullptr) m_data->LockData();
  PrototypeStoreLock().lock();
}

PrototypeCreationLock::~PrototypeCreationLock() {
  PrototypeStoreLock().unlock();
  if (m_data != nullptr) m_data->UnlockData();
}

kv::kvDMNode* PrototypeDataRoot::Get() {
  // Looked up at each call: only a prototype's first creation asks, and a node kept from an
  // earlier data tree would dangle once that tree is replaced.
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  return data != nullptr ? data->GetNode(m_path) : nullptr;
}

kv::kvDMNode* FindPrototypeEntry(kv::kvDMNode* root, std::u16string_view pattern, const kv::kvString& name) {
  if (root == nullptr) return nullptr;
  kv::kvString query;
  if (!kv::kvDMQuery::Build(query, pattern, {std::u16string_view(name)})) return nullptr;
  return root->GetNode(query);
}

}  // namespace logic
