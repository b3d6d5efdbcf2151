// Reading a subtree: the file's node is read into a detached node by kvDMNode::Serialize and
// moved into the target only when the whole pass succeeded.
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Data/kvDMNodeBinLoader.h"

namespace kv {

namespace {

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
  kvDMNode root;  // filled first, moved into the target only when everything was read
  {
    ArchiveScope scope(ar);
    Detail::CrossValueSlot<kvDMNode> rootSlot(root);
    ArchiveNode cross(Chunk::TypeCrossValue, 0, "");
    cross.value = &root;
    cross.pointer = &rootSlot;
    ar.OpenCrossValueNode(cross);
    if (!ar.Failed() && !ar.BeginObject(cross)) {
      ar.MarkFailed("kv::kvDMNodeBinLoader::Load", "the file holds no node");
    }
    if (!ar.Failed()) {
      ArchiveNode record(Chunk::TypeValueClass, 1, "");
      record.value = &root;
      ArchiveNodeScope open(ar, record);
      if (!ar.BeginObject(record)) {
        ar.MarkFailed("kv::kvDMNodeBinLoader::Load", "a node record is missing");
      } else {
        root.Serialize(ar);
        ar.EndObject(record);
      }
    }
    scope.End();
  }
  if (Archive::SerializeVersioned(ar) != 0) return false;
  MoveInto(root, target);
  return true;
}

}  // namespace kv
