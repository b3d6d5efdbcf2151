#include "zorez/Data/kvDMNodeBinLoader.h"

#include <string>

#include "zorez/Log/kvLog.h"
#include "zorez/Resource/ResourceFiles.h"
#include "zorez/Resource/kvCompressedStream.h"

namespace kv {


namespace {

// Binary node files are the user's settings and data files: anything larger is not ours.
constexpr uint32_t kMaxPlainFileBytes = 256u << 20;

// The file a node names, or false when it names none (success without effect).
bool NamedFile(kvDMNode& node, const kvString*& path) {
  path = nullptr;
  if (!node.kvDMNode::HasAttribute(u"loader")) return false;
  path = node.kvDMNode::GetAttribute(u"loader_data");
  return path != nullptr;
}

}  // namespace

bool kvDMNodeBinLoader::Load(kvDMNode& node) {
  const kvString* named = nullptr;
  if (!NamedFile(node, named)) return true;
  const kvString path = *named;
  if (path.empty()) return false;

  kvCompressedStream compressed;
  if (compressed.Open(path, kvOpenRead | 0x40)) {
    if (LoadFromStream(node, compressed)) return true;
  } else {
    std::string bytes;
    if (!ReadWholeResource(path, bytes, kMaxPlainFileBytes)) return false;
    kvMemStream plain(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    if (LoadFromStream(node, plain)) return true;
  }
  kvLog::Error(u"%S: '%s' is not a readable binary node file", "kv::kvDMNodeBinLoader::Load", path.c_str());
  return false;
}

bool kvDMNodeBinLoader::Save(kvDMNode& node) {
  const kvString* named = nullptr;
  if (!NamedFile(node, named)) return true;
  const kvString path = *named;
  if (path.empty()) return false;

  kvCompressedStream out;
  out.Open(path, kvOpenWrite | kvOpenCreate);
  out.SetFileMode(kFileMode);
  if (!SaveToStream(node, out)) {
    out.Clear();  // nothing half-made reaches the file
    kvLog::Error(u"%S: the node could not be stored; '%s' was not written", "kv::kvDMNodeBinLoader::Save",
                 path.c_str());
    return false;
  }
  return out.Commit();
}

}  // namespace kv
