// Reading a subtree: the archive pass with an explicit stack of open records, then the links
// between the records checked and turned into the tree.
#include <array>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "Archive/BinaryArchive.h"
#include "Data/kvDMNodeBinLoader.h"
#include "Data/kvDMNodeBinRecord.h"
#include "Log/kvLog.h"

namespace kv {

namespace {

using namespace bin_node;

// The nodes a pass reads: owned here until they are placed in the tree, with the pointer
// members their records hold.
struct ReadNodes {
  std::unordered_map<kvDMNode*, std::unique_ptr<kvDMNode>> owned;  // looked up only
  std::unordered_map<const kvDMNode*, std::array<kvDMNode*, kPointerCount>> links;  // looked up only
};

void DescribeNode(kvDMNode* node, ObjectRef& ref) {
  ref.address = node;
  ref.type = &typeid(kvDMNode);
  ref.thrower = &Detail::ThrowAs<kvDMNode>;
}

// A node pointer member while loading: null, a node read before, or a new node created through
// the node factory by its stored class id (its record is read by the work list afterwards).
class NodeLoadSlot final : public PointerSlot {
 public:
  NodeLoadSlot(kvDMNode*& variable, ReadNodes& nodes) : m_variable(&variable), m_nodes(&nodes) {}
  uintptr_t Key() const override { return 0; }
  void SetNull() override { *m_variable = nullptr; }
  bool Create(Archive& ar, ArchiveNode&, uint32_t typeCode, ObjectRef& ref) override {
    // Only the node classes themselves: an unknown id is damage, not a plain node.
    const auto* record = PatternFactory<kvDMNode>::getInstance().GetFactoryInfoById(typeCode);
    kvDMNode* node = record && *record->GetId() == typeCode ? record->Create() : nullptr;
    if (!node) {
      ar.MarkFailed("kv::kvDMNodeBinLoader::Load", "a node class id names no node class");
      return false;
    }
    m_nodes->owned.emplace(node, std::unique_ptr<kvDMNode>(node));
    m_nodes->links[node] = {};
    *m_variable = node;
    created = node;
    DescribeNode(node, ref);
    return true;
  }
  bool BindShared(Archive& ar, const ObjectRef& object) override {
    *m_variable = ar.CastTo<kvDMNode>(object);
    return *m_variable != nullptr;
  }
  void Describe(ObjectRef& ref) override { DescribeNode(*m_variable, ref); }

  kvDMNode* created = nullptr;

 private:
  kvDMNode** m_variable;
  ReadNodes* m_nodes;
};

struct LoadFrame {
  kvDMNode* node = nullptr;
  bool viaPointer = false;
  int next = kFirstPointerOrdinal;
  kvDMNode* variable = nullptr;  // what the pointer item holding this record stored
  std::unique_ptr<NodeLoadSlot> slot;
  ArchiveNode pointer{Chunk::TypeSharedPointer, 1, ""};
  ArchiveNode value{Chunk::TypeValueClass, 1, ""};
};

bool OpenRecord(Archive& ar, LoadFrame& frame) {
  ar.OpenNode(frame.value);
  if (!ar.BeginObject(frame.value)) {
    ar.MarkFailed("kv::kvDMNodeBinLoader::Load", "a node record is missing");
    return false;
  }
  ReadRecordHead(ar, *frame.node);
  return !ar.Failed();
}

// Places every node reachable from the root along first-child and next-sibling links, checking
// that each one is placed once, under the parent it names, and that the last child is the one
// the parent names. Nodes that are not reached stay in `nodes` and are deleted with it.
bool BuildTree(kvDMNode& root, ReadNodes& nodes) {
  std::vector<kvDMNode*> pending{&root};
  std::set<const kvDMNode*> placed{&root};
  while (!pending.empty()) {
    kvDMNode* parent = pending.back();
    pending.pop_back();
    const auto& parentLinks = nodes.links.at(parent);
    kvDMNode* last = nullptr;
    for (kvDMNode* child = parentLinks[kFirstChild]; child;) {
      const auto owned = nodes.owned.find(child);
      if (owned == nodes.owned.end() || placed.count(child)) return false;
      const auto& childLinks = nodes.links.at(child);
      if (childLinks[kParent] != parent) return false;
      placed.insert(child);
      parent->kvDMNode::AddChild(owned->second.release());
      nodes.owned.erase(owned);
      pending.push_back(child);
      last = child;
      child = childLinks[kNextSibling];
    }
    if (last != parentLinks[kLastChild]) return false;
  }
  return true;
}

// Gives `target` the name, value, attributes and children of `source`; the target's old
// children are deleted, its own parent and siblings stay.
void MoveInto(kvDMNode& source, kvDMNode& target) {
  target.kvDMNode::Clear();
  target.SetName(source.GetName());
  target.setValue(source.getValue());
  for (const auto& [name, text] : source.kvDMNode::GetAttributes()) {
    target.kvDMNode::SetAttribute(name.c_str(), text.c_str());
  }
  while (kvDMNode* child = source.kvDMNode::GetFirstChild()) target.kvDMNode::AddChild(child);
}

}  // namespace

bool kvDMNodeBinLoader::LoadFromStream(kvDMNode& target, kvStream& stream) {
  BinaryArchive ar(kSignature, 0, false);
  BinaryArchive::Rebind(&ar, &stream, true);
  ReadNodes nodes;
  kvDMNode root;  // filled first, moved into the target only when everything was read
  nodes.links[&root] = {};
  {
    ArchiveScope scope(ar);
    kvDMNode* rootVariable = &root;
    NodeLoadSlot rootSlot(rootVariable, nodes);
    ArchiveNode cross(Chunk::TypeCrossValue, 0, "");
    cross.pointer = &rootSlot;
    ar.OpenCrossValueNode(cross);
    if (!ar.Failed() && !ar.BeginObject(cross)) {
      ar.MarkFailed("kv::kvDMNodeBinLoader::Load", "the file holds no node");
    }
    std::vector<std::unique_ptr<LoadFrame>> frames;
    if (!ar.Failed()) {
      frames.push_back(std::make_unique<LoadFrame>());
      frames.back()->node = &root;
      OpenRecord(ar, *frames.back());
    }
    while (!frames.empty() && !ar.Failed()) {
      LoadFrame& frame = *frames.back();
      if (frame.next < kFirstPointerOrdinal + kPointerCount) {
        const int member = frame.next++ - kFirstPointerOrdinal;
        kvDMNode*& variable = nodes.links.at(frame.node)[member];
        auto child = std::make_unique<LoadFrame>();
        child->viaPointer = true;
        child->slot = std::make_unique<NodeLoadSlot>(variable, nodes);
        child->pointer.pointer = child->slot.get();
        ar.OpenNode(child->pointer);
        const bool present = ar.BeginObject(child->pointer);
        if (ar.Failed()) break;
        if (!present) {  // absent from the data: a null pointer
          ar.CloseNode(child->pointer);
          continue;
        }
        if (!child->slot->created) {  // null, or a node read before
          ar.EndObject(child->pointer);
          ar.CloseNode(child->pointer);
          continue;
        }
        child->node = child->slot->created;
        if (!OpenRecord(ar, *child)) break;
        frames.push_back(std::move(child));
        continue;
      }
      ar.EndObject(frame.value);
      ar.CloseNode(frame.value);
      if (frame.viaPointer) {
        ar.EndObject(frame.pointer);
        ar.CloseNode(frame.pointer);
      }
      frames.pop_back();
    }
    scope.End();
  }
  if (Archive::SerializeVersioned(ar) != 0) return false;
  if (!BuildTree(root, nodes)) {
    kvLog::Error(u"%S: the stored nodes do not form a tree", "kv::kvDMNodeBinLoader::Load");
    return false;
  }
  MoveInto(root, target);
  return true;
}

}  // namespace kv
