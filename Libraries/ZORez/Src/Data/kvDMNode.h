#pragma once
// kv::kvDMNode: one named node of the data tree that all game data lives in.
//
// Rules:
// - A node owns its children (a singly linked list in insertion order) and deletes them when it
//   is cleared or destroyed; destroying a node also unlinks it from its parent.
// - Nodes have no lock. The tree is built and changed on the thread that loads data; other
//   threads read it only while holding the data manager's data lock (Data/kvDataManager.h).
// - Nothing here throws; absence is reported by null (or an empty collection).
// - Names never change after construction (except through SetName, for a loader that fills a
//   node it did not create); names of up to kInlineNameLength characters are kept
//   inside the node, longer ones on the heap.
// - Adding a node under itself or one of its descendants is a caller error the tree does not
//   check.
// - Serialize stores a node's subtree inside any archive (a member of a saved object, a message,
//   a binary node file) and restores it as new nodes. Records nest along sibling chains, so both
//   directions walk them with a work list: the stack never grows with the tree, and a subtree
//   of more nodes than kv::ArchiveLimits::maxElements fails the pass instead.
//
// Path queries (FindNodes, GetNode) understand steps separated by "/": a name or "*", at most
// one predicate in brackets ("[@attr='v']", "[@attr!='v']", "[child]"), ".", "..", a leading
// "/" (from the root, naming the root) and a leading "//" (every descendant). Build queries that
// contain outside text with kv::kvDMQuery (Data/kvDMQuery.h), never by formatting text in.
// A query visits at most kMaxQueryVisits nodes: "//" and ".." steps can revisit the same nodes
// exponentially often, so one that needs more logs an error and finds nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "zorez/Factory/PatternFactory.h"
#include "zorez/Data/Variant.h"
#include "zorez/Text/kvString.h"

namespace kv {

class Archive;
class kvDMNodeCollection;

// Creatable by class name through kv::PatternFactory<kvDMNode> ("kvDMNode", "kvDMNodeLink").
class kvDMNode : public UsingClassFactory<kvDMNode> {
 public:
  static constexpr const char* kTypeName = "class kv::kvDMNode";

  // Attribute texts by name, ordered by UTF-16 code unit (a proper prefix first).
  using AttributeMap = std::map<std::u16string, kvString, std::less<>>;
  // Frees a binary object (the data type's destroy function): given the object pointer's address.
  using BinaryDestroy = void (*)(void** object);

  static constexpr size_t kInlineNameLength = 10;
  // Most nodes one path query visits; a query that needs more logs an error and finds nothing.
  static constexpr uint32_t kMaxQueryVisits = 1000000;

  kvDMNode();
  explicit kvDMNode(std::u16string_view name);
  virtual ~kvDMNode();
  kvDMNode(const kvDMNode&) = delete;
  kvDMNode& operator=(const kvDMNode&) = delete;

  std::u16string_view GetName() const;
  // Replaces the name: only for loaders that fill an existing node from a file that names it.
  void SetName(std::u16string_view name);
  kvDMNode* GetParent() const { return m_parent; }

  // A copy of the value (an owned text is copied).
  Variant getValue() const;
  // Replaces the value with a copy of the given one, keeping its kind and owned flag.
  void setValue(const Variant& value);

  virtual bool IsLink() const { return false; }
  // Stores or restores the node and its subtree: name, value, attributes, then the parent,
  // first-child, last-child and next-sibling pointers, each node reached for the first time
  // stored in place. Only the subtree travels: the node's own parent and next sibling are stored
  // as null. Loading replaces the node's name, value, attributes and children. The binary object
  // is not stored. Failures mark the archive failed (logged once).
  virtual void Serialize(Archive& ar);
  // The part of the record that is this node's alone (name, value, attributes): what Serialize
  // writes or reads for every node of the subtree, between which the walk places the pointers.
  virtual void SerializeRecordHead(Archive& ar);
  // Frees the binary object, deletes every child, leaves the node-id table (when the node has a
  // "node_id" attribute), drops every attribute and the value.
  virtual void Clear();

  virtual bool HasAttribute(std::u16string_view name) const;
  // The attribute's text, valid until the attribute changes; null when absent.
  virtual const kvString* GetAttribute(std::u16string_view name) const;
  // Sets the attribute; a null text removes it; a null name does nothing.
  virtual void SetAttribute(const char16_t* name, const char16_t* text);
  // The attributes, or one shared empty map when the node has none.
  virtual const AttributeMap& GetAttributes();

  // Makes the node this node's last child (detaching it from its former parent first); returns it.
  virtual kvDMNode* AddChild(kvDMNode* node);
  // Unlinks this node from its parent; it and its subtree become the caller's. Returns this node.
  virtual kvDMNode* Detach();
  virtual kvDMNode* GetFirstChild();
  virtual kvDMNode* GetLastChild();
  virtual kvDMNode* GetNextSibling();
  // Found by walking the parent's child list; null for a first child or a node without parent.
  virtual kvDMNode* GetPrevSibling();
  // The first child with exactly this name, or null.
  virtual kvDMNode* GetChild(std::u16string_view name);

  // Plain paths: names separated by "/" or "\\", each selecting the first child of that name. An
  // empty path, an empty name or a missing child gives null.
  virtual kvDMNode* GetChildByPath(std::u16string_view path);
  // The value of GetChildByPath(path), else a copy of the default.
  virtual Variant GetValueByPath(std::u16string_view path, const Variant& defaultValue);
  // Walks the path creating missing nodes and sets the last one's value. An empty name ends the
  // walk without setting anything (nodes created so far stay).
  virtual void SetValueByPath(std::u16string_view path, const Variant& value);

  // Appends the nodes that match the query, in match order, until the collection is full.
  virtual void FindNodes(std::u16string_view path, kvDMNodeCollection& collection);
  // The first match of the query, or null.
  virtual kvDMNode* GetNode(std::u16string_view path);

  // "/" + every name from the root down to this node, each preceded by "/". Returns true.
  virtual bool GetFullPath(kvString& out);

  // The node's integer id: its "node_id" attribute when present, else one handed out by the data
  // manager (0 when there is no data manager).
  int32_t GetNodeId();

  // The object of a registered data type built from this node, owned by the node; null if none.
  void* GetBinaryObject() const { return m_binary; }
  // Gives the node an object and the function that frees it; frees the previous one.
  void SetBinaryObject(void* object, BinaryDestroy destroy);

 protected:
  // The query engine, run from this node exactly as the node (never forwarded by links).
  void FindNodesHere(std::u16string_view path, kvDMNodeCollection& collection);

 private:
  void FreeBinaryObject();
  void UnlinkFromParent();

  kvDMNode* m_parent = nullptr;
  kvDMNode* m_firstChild = nullptr;
  kvDMNode* m_lastChild = nullptr;
  kvDMNode* m_nextSibling = nullptr;
  std::unique_ptr<AttributeMap> m_attributes;
  std::unique_ptr<kvString> m_longName;
  char16_t m_shortName[kInlineNameLength + 1] = {};
  void* m_binary = nullptr;
  BinaryDestroy m_binaryDestroy = nullptr;
  Variant m_value;
};

}  // namespace kv
