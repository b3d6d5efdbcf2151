#pragma once
// kv::kvDMNodeCollection: the result of a path query. Holds node pointers in match order; the
// nodes are not owned and stay valid only while the tree is unchanged. A query stops adding once
// the collection holds its maximum count.
#include <cstdint>
#include <vector>

namespace kv {

class kvDMNode;

class kvDMNodeCollection {
 public:
  static constexpr uint32_t kDefaultMaxCount = 2048;

  explicit kvDMNodeCollection(uint32_t maxCount = kDefaultMaxCount) : m_maxCount(maxCount) {}

  // The node at the index, or null when the index is not below Count().
  kvDMNode* getItem(uint32_t index) const { return index < m_nodes.size() ? m_nodes[index] : nullptr; }
  uint32_t Count() const { return static_cast<uint32_t>(m_nodes.size()); }
  uint32_t MaxCount() const { return m_maxCount; }
  bool IsFull() const { return m_nodes.size() >= m_maxCount; }

  // Appends a node unless the collection is full; true when it was added.
  bool Add(kvDMNode* node) {
    if (IsFull()) return false;
    m_nodes.push_back(node);
    return true;
  }
  void Clear() { m_nodes.clear(); }

  auto begin() const { return m_nodes.begin(); }
  auto end() const { return m_nodes.end(); }

 private:
  std::vector<kvDMNode*> m_nodes;
  uint32_t m_maxCount;
};

}  // namespace kv
