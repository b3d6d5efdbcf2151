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
  if (!m_fetched) {
    m_fetched = true;
    kv::kvDataManager* data = kv::kvDataManager::Instance();
    m_node = data != nullptr ? data->GetNode(m_path) : nullptr;
  }
  return m_node;
}

kv::kvDMNode* FindPrototypeEntry(kv::kvDMNode* root, std::u16string_view pattern, const kv::kvString& name) {
  if (root == nullptr) return nullptr;
  kv::kvString query;
  if (!kv::kvDMQuery::Build(query, pattern, {std::u16string_view(name)})) return nullptr;
  return root->GetNode(query);
}

}  // namespace logic
