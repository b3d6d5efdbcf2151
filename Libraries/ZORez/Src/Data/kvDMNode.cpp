#include "zorez/Data/kvDMNode.h"

#include <algorithm>
#include <vector>

#include "zorez/Data/kvDataManager.h"
#include "zorez/Text/NumberText.h"

namespace kv {
namespace {

const kvDMNode::AttributeMap& EmptyAttributes() {
  static const kvDMNode::AttributeMap empty;
  return empty;
}

bool IsPathSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// Cuts a plain path into its names; false when the path is empty or has an empty name.
template <class Visit>
bool ForEachPathName(std::u16string_view path, Visit&& visit) {
  if (path.empty()) return false;
  size_t start = 0;
  while (true) {
    size_t end = start;
    while (end < path.size() && !IsPathSeparator(path[end])) ++end;
    if (end == start) return false;
    if (!visit(path.substr(start, end - start), end == path.size())) return false;
    if (end == path.size()) return true;
    start = end + 1;
  }
}

}  // namespace

kvDMNode::kvDMNode() = default;

kvDMNode::kvDMNode(std::u16string_view name) {
  if (name.size() <= kInlineNameLength) {
    std::copy(name.begin(), name.end(), m_shortName);
  } else {
    m_longName = std::make_unique<kvString>(name);
  }
}

kvDMNode::~kvDMNode() {
  kvDMNode::Clear();
  UnlinkFromParent();
}

std::u16string_view kvDMNode::GetName() const {
  if (m_longName) return *m_longName;
  return std::u16string_view(m_shortName);
}

void kvDMNode::SetName(std::u16string_view name) {
  std::fill(std::begin(m_shortName), std::end(m_shortName), u'\0');
  if (name.size() <= kInlineNameLength) {
    m_longName.reset();
    std::copy(name.begin(), name.end(), m_shortName);
  } else {
    m_longName = std::make_unique<kvString>(name);
  }
}

Variant kvDMNode::getValue() const { return m_value; }

void kvDMNode::setValue(const Variant& value) { m_value = value; }

void kvDMNode::FreeBinaryObject() {
  if (m_binary && m_binaryDestroy) m_binaryDestroy(&m_binary);
  m_binary = nullptr;
  m_binaryDestroy = nullptr;
}

void kvDMNode::SetBinaryObject(void* object, BinaryDestroy destroy) {
  if (object == m_binary) {
    m_binaryDestroy = destroy;
    return;
  }
  FreeBinaryObject();
  m_binary = object;
  m_binaryDestroy = destroy;
}

void kvDMNode::Clear() {
  FreeBinaryObject();
  // Deletes the subtree leaf by leaf, so deep trees cost no stack: a node is deleted once it has
  // no children left (its destructor unlinks it), then the walk goes on from its parent.
  kvDMNode* node = m_firstChild;
  while (node) {
    if (node->m_firstChild) {
      node = node->m_firstChild;
      continue;
    }
    kvDMNode* parent = node->m_parent;
    delete node;
    node = parent == this ? m_firstChild : parent;
  }
  if (HasAttribute(u"node_id")) {
    if (kvDataManager* manager = kvDataManager::Instance()) manager->RemoveNodeId(this);
  }
  m_attributes.reset();
  m_value = Variant();
}

bool kvDMNode::HasAttribute(std::u16string_view name) const {
  return m_attributes && m_attributes->find(name) != m_attributes->end();
}

const kvString* kvDMNode::GetAttribute(std::u16string_view name) const {
  if (!m_attributes) return nullptr;
  auto it = m_attributes->find(name);
  return it == m_attributes->end() ? nullptr : &it->second;
}

void kvDMNode::SetAttribute(const char16_t* name, const char16_t* text) {
  if (!name) return;
  if (!text) {
    if (!m_attributes) return;
    auto it = m_attributes->find(std::u16string_view(name));
    if (it != m_attributes->end()) m_attributes->erase(it);
    if (m_attributes->empty()) m_attributes.reset();
    return;
  }
  if (!m_attributes) m_attributes = std::make_unique<AttributeMap>();
  (*m_attributes)[std::u16string(name)] = kvString(text);
}

const kvDMNode::AttributeMap& kvDMNode::GetAttributes() {
  return m_attributes ? *m_attributes : EmptyAttributes();
}

void kvDMNode::UnlinkFromParent() {
  if (!m_parent) return;
  kvDMNode* previous = nullptr;
  for (kvDMNode* c = m_parent->m_firstChild; c && c != this; c = c->m_nextSibling) previous = c;
  if (previous) {
    previous->m_nextSibling = m_nextSibling;
  } else if (m_parent->m_firstChild == this) {
    m_parent->m_firstChild = m_nextSibling;
  }
  if (m_parent->m_lastChild == this) m_parent->m_lastChild = previous;
  m_parent = nullptr;
  m_nextSibling = nullptr;
}

kvDMNode* kvDMNode::AddChild(kvDMNode* node) {
  if (!node) return nullptr;
  node->UnlinkFromParent();
  node->m_parent = this;
  if (m_lastChild) {
    m_lastChild->m_nextSibling = node;
  } else {
    m_firstChild = node;
  }
  m_lastChild = node;
  return node;
}

kvDMNode* kvDMNode::Detach() {
  UnlinkFromParent();
  return this;
}

kvDMNode* kvDMNode::GetFirstChild() { return m_firstChild; }
kvDMNode* kvDMNode::GetLastChild() { return m_lastChild; }
kvDMNode* kvDMNode::GetNextSibling() { return m_nextSibling; }

kvDMNode* kvDMNode::GetPrevSibling() {
  if (!m_parent) return nullptr;
  kvDMNode* previous = nullptr;
  for (kvDMNode* c = m_parent->m_firstChild; c && c != this; c = c->m_nextSibling) previous = c;
  return previous;
}

kvDMNode* kvDMNode::GetChild(std::u16string_view name) {
  for (kvDMNode* c = m_firstChild; c; c = c->m_nextSibling) {
    if (c->GetName() == name) return c;
  }
  return nullptr;
}

kvDMNode* kvDMNode::GetChildByPath(std::u16string_view path) {
  kvDMNode* node = this;
  const bool complete = ForEachPathName(path, [&](std::u16string_view name, bool) {
    // This node answers as itself (a link falls back here); the nodes below answer as they are.
    node = node == this ? kvDMNode::GetChild(name) : node->GetChild(name);
    return node != nullptr;
  });
  return complete ? node : nullptr;
}

Variant kvDMNode::GetValueByPath(std::u16string_view path, const Variant& defaultValue) {
  if (kvDMNode* node = GetChildByPath(path)) return node->getValue();
  return defaultValue;
}

void kvDMNode::SetValueByPath(std::u16string_view path, const Variant& value) {
  kvDMNode* node = this;
  ForEachPathName(path, [&](std::u16string_view name, bool last) {
    kvDMNode* child = node->GetChild(name);
    if (!child) child = node->AddChild(new kvDMNode(name));
    node = child;
    if (last) node->setValue(value);
    return true;
  });
}

bool kvDMNode::GetFullPath(kvString& out) {
  std::vector<std::u16string_view> names;
  for (kvDMNode* n = this; n; n = n->GetParent()) names.push_back(n->GetName());
  out.clear();
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    out += u'/';
    out += *it;
  }
  return true;
}

int32_t kvDMNode::GetNodeId() {
  if (const kvString* id = GetAttribute(u"node_id")) return ParseLeadingInt32(*id);
  kvDataManager* manager = kvDataManager::Instance();
  return manager ? manager->AssignNodeId(this) : 0;
}

}  // namespace kv
