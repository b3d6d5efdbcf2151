// Writing a subtree: the saved node as the cross value of the pass, its record written by the
// node itself (kvDMNode::Serialize walks the subtree without recursing).
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Data/kvDMNodeBinLoader.h"

namespace kv {

bool kvDMNodeBinLoader::SaveToStream(kvDMNode& root, kvStream& stream) {
  BinaryArchive ar(kSignature, 0, false);
  BinaryArchive::Rebind(&ar, &stream, false);
  {
    ArchiveScope scope(ar);
    Detail::CrossValueSlot<kvDMNode> rootSlot(root);
    ArchiveNode cross(Chunk::TypeCrossValue, 0, "");
    cross.value = &root;
    cross.pointer = &rootSlot;
    ar.OpenCrossValueNode(cross);
    if (ar.BeginObject(cross)) {
      ArchiveNode record(Chunk::TypeValueClass, 1, "");
      record.value = &root;
      ArchiveNodeScope open(ar, record);
      if (ar.BeginObject(record)) {
        root.Serialize(ar);
        ar.EndObject(record);
      }
    }
    scope.End();
  }
  return Archive::SerializeVersioned(ar) == 0 && stream.Flush();
}

}  // namespace kv
