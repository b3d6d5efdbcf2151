#pragma once
// kv::kvDMNodeBinLoader: the data manager's loader "BIN". Stores a subtree of the data tree as a
// binary node file: a binary archive with the signature "FW_DMNODE_0001" holding the node and
// every node reachable from it, wrapped in the compressed format "COMPRESSEDSTREAM" (a plain
// archive without the wrapper is read as well). The user's settings are kept this way.
//
// Rules:
// - A node names its file with the attributes "loader" and "loader_data" (the path: a resource
//   path, or a local file when it begins with "/"). Without them Load and Save succeed and do
//   nothing; an empty path fails.
// - Save writes only the node's own subtree, also for a node that still has a parent: the
//   parent and the next sibling are stored as null pointers. The file is written under a
//   temporary name and renamed; a failed write is reported (false) and leaves the old file.
//   Binary node files hold the user's own data (the settings, with its saved online accounts),
//   so they are written readable by the user alone (mode 0600).
// - Load reads the whole file before it changes anything: a missing, foreign or damaged file
//   fails and leaves the node as it was. A successful load replaces the node's name, value,
//   attributes and children (the old children are deleted) and keeps its parent and siblings.
// - Records nest along sibling chains; both directions keep their own work list instead of
//   recursing, so long child lists cannot exhaust the stack.
// - Stateless; used on the thread that loads data (the main thread).
#include <cstdint>

#include "zorez/Data/kvDMNodeLoader.h"

namespace kv {

class kvDMNodeBinLoader : public kvDMNodeLoader {
 public:
  static constexpr const char* kSignature = "FW_DMNODE_0001";
  static constexpr uint32_t kFileMode = 0600;

  bool Load(kvDMNode& node) override;
  bool Save(kvDMNode& node) override;

  // The archive bytes of a node's subtree, without the compressed wrapper (tests, tools).
  static bool SaveToStream(kvDMNode& node, kvStream& stream);
  // Fills the node from archive bytes as Load does; false (node unchanged) on failure.
  static bool LoadFromStream(kvDMNode& node, kvStream& stream);
};

}  // namespace kv
