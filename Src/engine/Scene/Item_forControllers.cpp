// The item operations the item controllers and effects need, in their minimal form: node lists
// are read by walking the roots' subtrees.
#include "engine/Scene/Item.h"

namespace crv {

namespace {

size_t CountInSubtree(Node1* root, uint32_t code) {
  size_t count = 0;
  while (root->findNthWithFunction(code, count) != nullptr) ++count;
  return count;
}

}  // namespace

// List 0 is never filled: every node has bit 0.
Node1* Item::getFunctionNode(uint32_t code, size_t index) const {
  if (code == 0 || code >= 64) return nullptr;
  for (const Pointer<Node1>& root : m_roots) {
    if (Node1* node = root->findNthWithFunction(code, index)) return node;
    index -= CountInSubtree(root.get(), code);
  }
  return nullptr;
}

size_t Item::getFunctionNodesCount(uint32_t code) const {
  if (code == 0 || code >= 64) return 0;
  size_t count = 0;
  for (const Pointer<Node1>& root : m_roots) count += CountInSubtree(root.get(), code);
  return count;
}

void Item::setItemObjectFlag(uint32_t flags) {
  setFlags(flags);
  for (const Pointer<Node1>& root : m_roots) root->setObjectFlagAll(flags);
}

void Item::addChildNode(Node1* parent, Node1* child) {
  if (parent == nullptr || child == nullptr) return;
  parent->attachChild(child);
}

void Item::removeChildNode(Node1* node) {
  if (node == nullptr || node->parent() == nullptr) return;
  node->parent()->detachChild(node);
}

}  // namespace crv
