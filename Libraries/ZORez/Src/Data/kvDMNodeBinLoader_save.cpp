// Writing a subtree: the archive pass with an explicit stack of open records.
#include <memory>
#include <set>
#include <vector>

#include "Archive/BinaryArchive.h"
#include "Data/kvDMNodeBinLoader.h"
#include "Data/kvDMNodeBinRecord.h"

namespace kv {

namespace {

using namespace bin_node;

// A node as the archive sees it while saving: its identity only; the record is written by the
// work list, not from inside the archive.
class NodeSaveSlot final : public PointerSlot {
 public:
  explicit NodeSaveSlot(const kvDMNode* node = nullptr) : m_node(node) {}
  uintptr_t Key() const override { return Detail::ObjectKey(m_node); }

 private:
  const kvDMNode* m_node;
};

// One record being written: the shared-pointer node that holds it (absent for the saved node,
// which is the cross value) and the value node of the record itself.
struct SaveFrame {
  kvDMNode* node = nullptr;
  bool viaPointer = false;
  int next = kFirstPointerOrdinal;  // ordinal of the next pointer member
  NodeSaveSlot slot;
  ArchiveNode pointer{Chunk::TypeSharedPointer, 1, ""};
  ArchiveNode value{Chunk::TypeValueClass, 1, ""};
};

// The node's own links, never those a link forwards to its target. The saved node's parent and
// next sibling lie outside its subtree and are stored as null.
kvDMNode* PointerMemberOf(kvDMNode& node, int member, bool isSavedNode) {
  switch (member) {
    case kParent: return isSavedNode ? nullptr : node.GetParent();
    case kFirstChild: return node.kvDMNode::GetFirstChild();
    case kLastChild: return node.kvDMNode::GetLastChild();
    case kNextSibling: return isSavedNode ? nullptr : node.kvDMNode::GetNextSibling();
    default: return nullptr;
  }
}

void OpenRecord(Archive& ar, SaveFrame& frame) {
  ar.OpenNode(frame.value);
  ar.BeginObject(frame.value);
  WriteRecordHead(ar, *frame.node);
}

// A null pointer, or a node stored earlier in this pass: one complete item.
void WritePointerItem(Archive& ar, const kvDMNode* target) {
  NodeSaveSlot slot(target);
  ArchiveNode item(Chunk::TypeSharedPointer, 1, "");
  item.pointer = &slot;
  if (!target) {
    item.kind = static_cast<uint8_t>(Chunk::TypeNullPointer);
    item.version = 0;
  }
  ar.OpenNode(item);
  if (ar.BeginObject(item)) ar.EndObject(item);
  ar.CloseNode(item);
}

}  // namespace

bool kvDMNodeBinLoader::SaveToStream(kvDMNode& root, kvStream& stream) {
  BinaryArchive ar(kSignature, 0, false);
  BinaryArchive::Rebind(&ar, &stream, false);
  auto& factory = PatternFactory<kvDMNode>::getInstance();
  {
    ArchiveScope scope(ar);
    NodeSaveSlot rootSlot(&root);
    ArchiveNode cross(Chunk::TypeCrossValue, 0, "");
    cross.pointer = &rootSlot;
    ar.OpenCrossValueNode(cross);
    if (ar.BeginObject(cross)) {
      std::set<const kvDMNode*> stored{&root};
      std::vector<std::unique_ptr<SaveFrame>> frames;
      frames.push_back(std::make_unique<SaveFrame>());
      frames.back()->node = &root;
      OpenRecord(ar, *frames.back());
      while (!frames.empty() && !ar.Failed()) {
        SaveFrame& frame = *frames.back();
        if (frame.next < kFirstPointerOrdinal + kPointerCount) {
          const int member = frame.next++ - kFirstPointerOrdinal;
          kvDMNode* target = PointerMemberOf(*frame.node, member, frame.node == &root);
          if (!target || stored.count(target)) {
            WritePointerItem(ar, target);
            continue;
          }
          // A node not stored yet: its record follows in place, inside the pointer item.
          const auto* record = factory.GetFactoryInfoOf(target);
          if (!record) {
            ar.MarkFailed("kv::kvDMNodeBinLoader::Save", "a node class is not registered with its factory");
            break;
          }
          auto child = std::make_unique<SaveFrame>();
          child->node = target;
          child->viaPointer = true;
          child->slot = NodeSaveSlot(target);
          child->pointer.pointer = &child->slot;
          child->pointer.version = static_cast<int16_t>(record->GetVersion());
          child->pointer.typeCode = static_cast<int32_t>(*record->GetId());
          ar.OpenNode(child->pointer);
          ar.BeginObject(child->pointer);
          stored.insert(target);
          OpenRecord(ar, *child);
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
    }
    scope.End();
  }
  return Archive::SerializeVersioned(ar) == 0 && stream.Flush();
}

}  // namespace kv
