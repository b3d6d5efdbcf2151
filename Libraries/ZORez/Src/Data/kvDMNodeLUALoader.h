#pragma once
// kv::kvDMNodeLUALoader: the data loader "LUA". A node whose "loader_data" is "file:table" (or
// just "table", a global defined by an earlier script) is filled from a Lua table: the file runs
// in the current Lua machine, then a walking script visits the table and calls back into the
// loader, which turns every entry into a child node (nested tables into nested nodes). A key
// beginning with a digit gives the node name "node_<key>"; every node's "name" attribute is the
// key as it came; values are parsed as data values (numbers, "$" constants, else text).
// Rules: the thread of the Lua machine (the main thread). Script errors are logged by the machine
// and do not fail the load; whatever the walk created before the error stays.
#include <vector>

#include "zorez/Data/kvDMNodeLoader.h"
#include "zorez/Text/kvString.h"

namespace kv {

class kvLuaMachine;

class kvDMNodeLUALoader : public kvDMNodeLoader {
 public:
  // The loader runs its scripts in `machine`, or in the current machine when null.
  explicit kvDMNodeLUALoader(kvLuaMachine* machine = nullptr) : m_machine(machine) {}

  // True (nothing done) without "loader" or "loader_data"; false for an empty "loader_data", a
  // table name that is not a Lua name ("a", "a.b_1") or no Lua machine; else loads and is true.
  bool Load(kvDMNode& node) override;
  // Lua data files are never written. True.
  bool Save(kvDMNode& /*node*/) override { return true; }

  // The walk's callbacks: a value entry, the start of a nested table, the end of a table.
  void onElement(const kvString& key, const kvString& text);
  void onBeginTable(const kvString& key);
  void onEndTable();

  // Open tables of the walk in progress (0 between loads).
  size_t GetStackDepth() const { return m_stack.size(); }

 private:
  kvLuaMachine* Machine() const;
  // Enters DM_getDMNodeLUALoader and the loader's methods into the machine's globals.
  void Bind(kvLuaMachine& machine);

  kvLuaMachine* m_machine;
  std::vector<kvDMNode*> m_stack;  // not owned; the last entry is the current node
};

}  // namespace kv
