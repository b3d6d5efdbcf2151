#include "zorez/Data/kvDMNodeLink.h"

#include <atomic>

#include "zorez/Archive/Archive.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Log/kvLog.h"

namespace kv {
namespace {

// Both node classes are created by name when data names them. Registered here, beside the link,
// because every program that has nodes links this file through the XML loader.
// Each keeps its own result, so one failed registration never stops the other.
const bool g_nodeRegistered = PatternFactory<kvDMNode>::getInstance().Register<kvDMNode>("kvDMNode");
const bool g_linkRegistered = PatternFactory<kvDMNode>::getInstance().Register<kvDMNodeLink>("kvDMNodeLink");

// Advanced by RetryFailedSearches; a failed search is remembered for the round it failed in.
std::atomic<uint32_t> g_searchRound{0};

}  // namespace

void kvDMNodeLink::RetryFailedSearches() { g_searchRound.fetch_add(1, std::memory_order_relaxed); }

kvDMNodeLink::kvDMNodeLink(std::u16string_view name, std::u16string_view targetPath)
    : kvDMNode(name), m_targetPath(targetPath) {
  m_targetPath.Trim(u" \t\n\r");
}

kvDMNode* kvDMNodeLink::ResolvedTarget() {
  if (m_target) return m_target;
  if (m_resolving) return nullptr;
  if (m_unresolvable && m_failedRound == g_searchRound.load(std::memory_order_relaxed)) return nullptr;
  m_resolving = true;
  kvDMNodeCollection found(1);
  FindNodesHere(m_targetPath, found);
  m_resolving = false;
  kvDMNode* target = found.getItem(0);
  if (!target || target == this) {
    kvLog::Error(u"kvDMNodeLink: Can't find the target node '%s'", m_targetPath.CStr());
    m_unresolvable = true;
    m_failedRound = g_searchRound.load(std::memory_order_relaxed);
    return nullptr;
  }
  m_target = target;
  return m_target;
}

void kvDMNodeLink::SerializeRecordHead(Archive& ar) {
  kvDMNode::SerializeRecordHead(ar);
  if (!ar.IsLoading() || ar.Failed()) return;
  const kvString* path = kvDMNode::GetAttribute(u"link_path");
  m_targetPath = path ? *path : kvString();
  m_targetPath.Trim(u" \t\n\r");
  m_target = nullptr;
  m_unresolvable = false;
}

kvDMNode* kvDMNodeLink::GetTarget() {
  kvDMNode* target = ResolvedTarget();
  return target ? target : this;
}

void kvDMNodeLink::SetAttribute(const char16_t* name, const char16_t* text) {
  if (!name) return;
  if (!HasAttribute(name)) {
    if (kvDMNode* target = ResolvedTarget()) target->SetAttribute(name, text);
  }
  kvDMNode::SetAttribute(name, text);
}

const kvDMNode::AttributeMap& kvDMNodeLink::GetAttributes() {
  kvDMNode* target = ResolvedTarget();
  return target ? target->GetAttributes() : kvDMNode::GetAttributes();
}

kvDMNode* kvDMNodeLink::AddChild(kvDMNode* node) {
  kvDMNode* target = ResolvedTarget();
  return target ? target->AddChild(node) : kvDMNode::AddChild(node);
}

kvDMNode* kvDMNodeLink::Detach() {
  kvDMNode* target = ResolvedTarget();
  return target ? target->Detach() : kvDMNode::Detach();
}

kvDMNode* kvDMNodeLink::GetFirstChild() {
  kvDMNode* target = ResolvedTarget();
  return target ? target->GetFirstChild() : kvDMNode::GetFirstChild();
}

kvDMNode* kvDMNodeLink::GetLastChild() {
  kvDMNode* target = ResolvedTarget();
  return target ? target->GetLastChild() : kvDMNode::GetLastChild();
}

kvDMNode* kvDMNodeLink::GetChild(std::u16string_view name) {
  kvDMNode* target = ResolvedTarget();
  return target ? target->GetChild(name) : kvDMNode::GetChild(name);
}

kvDMNode* kvDMNodeLink::GetChildByPath(std::u16string_view path) {
  kvDMNode* target = ResolvedTarget();
  return target ? target->GetChildByPath(path) : kvDMNode::GetChildByPath(path);
}

void kvDMNodeLink::FindNodes(std::u16string_view path, kvDMNodeCollection& collection) {
  kvDMNode* target = ResolvedTarget();
  if (target) {
    target->FindNodes(path, collection);
  } else {
    FindNodesHere(path, collection);
  }
}

kvDMNode* kvDMNodeLink::GetNode(std::u16string_view path) {
  kvDMNode* target = ResolvedTarget();
  return target ? target->GetNode(path) : kvDMNode::GetNode(path);
}

bool kvDMNodeLink::HasAttributeOrTarget(std::u16string_view name) {
  if (HasAttribute(name)) return true;
  kvDMNode* target = ResolvedTarget();
  return target && target->HasAttribute(name);
}

const kvString* kvDMNodeLink::GetAttributeOrTarget(std::u16string_view name) {
  if (const kvString* own = GetAttribute(name)) return own;
  kvDMNode* target = ResolvedTarget();
  return target ? target->GetAttribute(name) : nullptr;
}

Variant kvDMNodeLink::GetValueByPathFromTarget(std::u16string_view path, const Variant& defaultValue) {
  kvDMNode* target = ResolvedTarget();
  return target ? target->GetValueByPath(path, defaultValue) : kvDMNode::GetValueByPath(path, defaultValue);
}

}  // namespace kv
