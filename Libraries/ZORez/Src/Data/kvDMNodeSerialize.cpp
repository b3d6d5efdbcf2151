// Storing and restoring a subtree through any archive. A node's record holds its first child's
// record, which holds that child's next sibling's record, and so on: the nesting follows the
// sibling chains. Both directions therefore keep an explicit stack of open records instead of
// recursing; a node list of any length nests as deep as it is long, so the stack is bounded by the
// archive's element limit (kv::ArchiveLimits::maxElements), like the number of nodes.
#include <array>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "zorez/Archive/Archive.h"
#include "zorez/Archive/BasicStreamArchive.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeRecord.h"

namespace kv {

void kvDMNode::Serialize(Archive& ar) {
  if (ar.Failed()) return;
  if (ar.IsSaving()) {
    bin_node::SaveRecords(ar, *this);
  } else {
    bin_node::LoadRecords(ar, *this);
  }
}

void kvDMNode::SerializeRecordHead(Archive& ar) {
  if (ar.Failed()) return;
  if (ar.IsSaving()) {
    bin_node::WriteRecordHead(ar, *this);
  } else {
    bin_node::ReadRecordHead(ar, *this);
  }
}

namespace bin_node {

namespace {

constexpr const char* kWhere = "kv::kvDMNode::Serialize";

// ----- saving --------------------------------------------------------------------------------

// A node pointer while saving. The archive calls SaveContent when it stores the node in full for
// the first time in the pass; the node's record is then written by the work list, in place.
class NodeSaveSlot final : public PointerSlot {
 public:
  explicit NodeSaveSlot(const kvDMNode* node = nullptr) : m_node(node) {}
  uintptr_t Key() const override { return Detail::ObjectKey(m_node); }
  void SaveContent(Archive&) override { fresh = true; }
  // A null node pointer is a null shared pointer (the untagged format has a form of its own).
  bool IsShared() const override { return true; }

  bool fresh = false;

 private:
  const kvDMNode* m_node;
};

// One open record: the shared-pointer node that holds it (absent for the start, whose record the
// caller's item holds) and the value node of the record itself.
struct SaveFrame {
  kvDMNode* node = nullptr;
  bool viaPointer = false;
  int next = 0;  // the next pointer member to write
  NodeSaveSlot slot;
  ArchiveNode pointer{Chunk::TypeSharedPointer, 1, ""};
  ArchiveNode value{Chunk::TypeValueClass, 1, ""};
};

// The node's own links, never those a link forwards to its target.
kvDMNode* PointerMemberOf(kvDMNode& node, int member, const kvDMNode& start, bool startKnown) {
  const bool isStart = &node == &start;
  switch (member) {
    case kParent:
      if (isStart) return nullptr;
      // Without an id for the start its children cannot name it; the reader knows their parent.
      if (node.GetParent() == &start && !startKnown) return nullptr;
      return node.GetParent();
    case kFirstChild: return node.kvDMNode::GetFirstChild();
    case kLastChild: return node.kvDMNode::GetLastChild();
    case kNextSibling: return isStart ? nullptr : node.kvDMNode::GetNextSibling();
    default: return nullptr;
  }
}

void CloseFrame(Archive& ar, SaveFrame& frame, bool end) {
  if (!frame.viaPointer) return;
  if (end) ar.EndObject(frame.value);
  ar.CloseNode(frame.value);
  if (end) ar.EndObject(frame.pointer);
  ar.CloseNode(frame.pointer);
}

// ----- loading -------------------------------------------------------------------------------

// The nodes one load creates, in creation order, and the pointer members their records hold.
struct ReadNodes {
  struct Entry {
    size_t index = 0;  // in `created`; the start has none
    std::array<kvDMNode*, kPointerCount> links{};
  };
  std::vector<std::unique_ptr<kvDMNode>> created;  // null once placed in the tree
  std::unordered_map<const kvDMNode*, Entry> entries;  // looked up only, never walked
};

// A node pointer while loading: null, a node read before, or a new node created through the node
// factory by its stored class id (its record is then read by the work list).
class NodeLoadSlot final : public PointerSlot {
 public:
  NodeLoadSlot(kvDMNode*& variable, ReadNodes& nodes) : m_variable(&variable), m_nodes(&nodes) {}
  uintptr_t Key() const override { return 0; }
  bool IsShared() const override { return true; }
  void SetNull() override { *m_variable = nullptr; }
  bool Create(Archive& ar, ArchiveNode& node, uint32_t typeCode, ObjectRef& ref) override {
    if (m_nodes->created.size() >= GetArchiveLimits().maxElements) {
      ar.MarkFailed(kWhere, "a subtree holds more nodes than the archive limits allow");
      return false;
    }
    // Only the node classes themselves: an unknown id is damage, not a plain node.
    const auto* record = PatternFactory<kvDMNode>::getInstance().GetFactoryInfoById(typeCode);
    kvDMNode* made = record && *record->GetId() == typeCode ? record->Create() : nullptr;
    if (!made) {
      ar.MarkFailed(kWhere, "a node class id names no node class");
      return false;
    }
    if (node.version < 0) node.version = static_cast<int16_t>(record->GetVersion());
    m_nodes->entries[made].index = m_nodes->created.size();
    m_nodes->created.emplace_back(made);
    *m_variable = made;
    created = made;
    // Described as its exact class, so that cross pointers of either node class resolve.
    ref.address = dynamic_cast<void*>(made);
    ref.type = &record->ExactType();
    ref.thrower = record->GetThrower();
    return true;
  }
  bool BindShared(Archive& ar, const ObjectRef& object) override {
    *m_variable = ar.CastTo<kvDMNode>(object);
    return *m_variable != nullptr;
  }

  kvDMNode* created = nullptr;

 private:
  kvDMNode** m_variable;
  ReadNodes* m_nodes;
};

struct LoadFrame {
  kvDMNode* node = nullptr;
  bool viaPointer = false;
  int next = 0;
  std::unique_ptr<NodeLoadSlot> slot;
  ArchiveNode pointer{Chunk::TypeSharedPointer, 1, ""};
  ArchiveNode value{Chunk::TypeValueClass, 1, ""};
};

// Places every node reachable from the start along first-child and next-sibling links, checking
// that each one is placed once, under the parent it names, and that the last child is the one the
// parent names. A child of the start may name no parent (the start was held by value).
bool BuildTree(kvDMNode& start, ReadNodes& nodes) {
  std::vector<kvDMNode*> pending{&start};
  std::set<const kvDMNode*> placed{&start};
  while (!pending.empty()) {
    kvDMNode* parent = pending.back();
    pending.pop_back();
    const auto& parentLinks = nodes.entries.at(parent).links;
    kvDMNode* last = nullptr;
    for (kvDMNode* child = parentLinks[kFirstChild]; child;) {
      const auto entry = nodes.entries.find(child);
      if (entry == nodes.entries.end() || child == &start || placed.count(child)) return false;
      const auto& childLinks = entry->second.links;
      const bool namesParent =
          childLinks[kParent] == parent || (parent == &start && childLinks[kParent] == nullptr);
      if (!namesParent) return false;
      placed.insert(child);
      parent->kvDMNode::AddChild(nodes.created[entry->second.index].release());
      pending.push_back(child);
      last = child;
      child = childLinks[kNextSibling];
    }
    if (last != parentLinks[kLastChild]) return false;
  }
  return true;
}

}  // namespace

void SaveRecords(Archive& ar, kvDMNode& start) {
  auto& factory = PatternFactory<kvDMNode>::getInstance();
  const auto* stream = dynamic_cast<const BasicStreamArchive*>(&ar);
  const bool startKnown = stream && stream->IsStored(Detail::ObjectKey(&start));

  std::vector<std::unique_ptr<SaveFrame>> frames;
  uint64_t stored = 0;  // records of nodes below the start
  frames.push_back(std::make_unique<SaveFrame>());
  frames.back()->node = &start;
  start.SerializeRecordHead(ar);
  while (!frames.empty() && !ar.Failed()) {
    SaveFrame& frame = *frames.back();
    if (frame.next == kPointerCount) {
      CloseFrame(ar, frame, true);
      frames.pop_back();
      continue;
    }
    kvDMNode* target = PointerMemberOf(*frame.node, frame.next++, start, startKnown);
    auto child = std::make_unique<SaveFrame>();
    child->node = target;
    child->viaPointer = true;
    child->slot = NodeSaveSlot(target);
    child->pointer.pointer = &child->slot;
    if (!target) {
      child->pointer.kind = static_cast<uint8_t>(Chunk::TypeNullPointer);
      child->pointer.version = 0;
    } else {
      const auto* record = factory.GetFactoryInfoOf(target);
      if (!record) {
        ar.MarkFailed(kWhere, "a node class is not registered with its factory");
        break;
      }
      child->pointer.version = static_cast<int16_t>(record->GetVersion());
      child->pointer.typeCode = static_cast<int32_t>(*record->GetId());
    }
    ar.OpenNode(child->pointer);
    const bool open = ar.BeginObject(child->pointer);
    if (!open || !child->slot.fresh) {  // null, or a node stored before: one complete item
      if (open) ar.EndObject(child->pointer);
      ar.CloseNode(child->pointer);
      continue;
    }
    if (++stored > GetArchiveLimits().maxElements) {  // a reader would refuse the rest
      ar.CloseNode(child->pointer);
      ar.MarkFailed(kWhere, "the subtree holds more nodes than the archive limits allow");
      break;
    }
    ar.OpenNode(child->value);
    ar.BeginObject(child->value);
    target->SerializeRecordHead(ar);
    frames.push_back(std::move(child));
  }
  // A failed pass leaves records open: give the archive back the node it was in.
  while (!frames.empty()) {
    CloseFrame(ar, *frames.back(), false);
    frames.pop_back();
  }
}

void LoadRecords(Archive& ar, kvDMNode& start) {
  start.kvDMNode::Clear();
  ReadNodes nodes;
  nodes.entries[&start] = {};

  std::vector<std::unique_ptr<LoadFrame>> frames;
  frames.push_back(std::make_unique<LoadFrame>());
  frames.back()->node = &start;
  start.SerializeRecordHead(ar);
  while (!frames.empty() && !ar.Failed()) {
    LoadFrame& frame = *frames.back();
    if (frame.next == kPointerCount) {
      if (frame.viaPointer) {
        ar.EndObject(frame.value);
        ar.CloseNode(frame.value);
        ar.EndObject(frame.pointer);
        ar.CloseNode(frame.pointer);
      }
      frames.pop_back();
      continue;
    }
    kvDMNode*& variable = nodes.entries.at(frame.node).links[frame.next++];
    auto child = std::make_unique<LoadFrame>();
    child->viaPointer = true;
    child->slot = std::make_unique<NodeLoadSlot>(variable, nodes);
    child->pointer.pointer = child->slot.get();
    ar.OpenNode(child->pointer);
    const bool present = ar.BeginObject(child->pointer);
    if (ar.Failed() || !present) {  // failed, or absent from the data: a null pointer
      ar.CloseNode(child->pointer);
      continue;
    }
    if (!child->slot->created) {  // null, or a node read before
      ar.EndObject(child->pointer);
      ar.CloseNode(child->pointer);
      continue;
    }
    if (frames.size() > GetArchiveLimits().maxElements) {  // more nodes than created: damage
      ar.CloseNode(child->pointer);
      ar.MarkFailed(kWhere, "node records nest deeper than the archive limits allow");
      break;
    }
    child->node = child->slot->created;
    ar.OpenNode(child->value);
    if (!ar.BeginObject(child->value)) {
      ar.CloseNode(child->value);
      ar.CloseNode(child->pointer);
      ar.MarkFailed(kWhere, "a node record is missing");
      break;
    }
    child->node->SerializeRecordHead(ar);
    frames.push_back(std::move(child));
  }
  while (!frames.empty()) {
    if (frames.back()->viaPointer) {
      ar.CloseNode(frames.back()->value);
      ar.CloseNode(frames.back()->pointer);
    }
    frames.pop_back();
  }

  if (!ar.Failed() && !BuildTree(start, nodes)) ar.MarkFailed(kWhere, "the stored nodes do not form a tree");
  bool stray = false;
  for (auto& node : nodes.created) {
    if (!node) continue;
    // Nodes read but not placed (damaged data): kept under the start, because pointers read
    // earlier in the pass may already refer to them.
    stray = true;
    start.kvDMNode::AddChild(node.release());
  }
  if (stray) ar.MarkFailed(kWhere, "the stored nodes are not all in the node's subtree");
}

}  // namespace bin_node

}  // namespace kv
