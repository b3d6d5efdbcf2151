#pragma once
// kv::kvDMNodeLoader: reads a subtree of the data tree from the source a node's attributes name
// ("loader" names the loader, "loader_data" the source) and writes it back there.
// Loaders are owned by the data manager and used on the thread that loads data.
#include "zorez/Data/kvDMNode.h"

namespace kv {

class kvStream;

class kvDMNodeLoader {
 public:
  virtual ~kvDMNodeLoader() = default;
  // Reads a whole tree from the stream; the new root node (the caller's), or null.
  virtual kvDMNode* LoadStream(kvStream& /*stream*/) { return nullptr; }
  // Fills the node from the source its attributes name; false on failure.
  virtual bool Load(kvDMNode& node) = 0;
  // Writes the node's subtree to the destination its attributes name; false on failure.
  virtual bool Save(kvDMNode& node) = 0;
};

}  // namespace kv
