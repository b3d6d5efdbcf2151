#pragma once
// kv::kvDMNodeLink: a node that stands for another node of the tree, named by a path query that
// is resolved from the link itself on first use and then kept for the link's whole life.
//
// Rules (besides those of kv::kvDMNode):
// - The link keeps its own name, value and attributes; its children are the target's: child
//   operations, GetAttributes, Detach and queries are answered by the target.
// - Sibling queries are answered from the link's own position, so every walk over a child list
//   ends, even when a link's target stands before it in the same list.
// - A target that cannot be found is logged ("kvDMNodeLink: Can't find the target node '%s'") and
//   the link then answers as a plain node, from its own fields, without searching again until a
//   data load has finished (RetryFailedSearches) or its target path is read anew from an archive:
//   searching on every use would repeat a whole query each time.
// - A lookup that passes through the link while it is itself resolving answers as a plain node.
// - Clear does nothing (the link has no children of its own); destroying it clears it as a node.
#include "zorez/Data/kvDMNode.h"

namespace kv {

class kvDMNodeLink : public kvDMNode {
 public:
  static constexpr const char* kTypeName = "class kv::kvDMNodeLink";

  kvDMNodeLink() = default;
  // The target path is trimmed of spaces, tabs, line feeds and carriage returns.
  kvDMNodeLink(std::u16string_view name, std::u16string_view targetPath);

  const kvString& GetTargetPath() const { return m_targetPath; }
  // The target node; the link itself when the target cannot be found (logged).
  kvDMNode* GetTarget();

  // Lets every link whose search failed search once more on its next use; loaders call it when
  // a load has finished, since the load may have added targets. Any thread.
  static void RetryFailedSearches();

  bool IsLink() const override { return true; }
  // As a node's; loading takes the target path from the link's own "link_path" attribute (the
  // path itself is not stored) and forgets any target found before.
  void SerializeRecordHead(Archive& ar) override;
  void Clear() override {}
  // Sets only the link's own attribute when it has one of that name; otherwise sets the target's
  // attribute and then the link's own.
  void SetAttribute(const char16_t* name, const char16_t* text) override;
  const AttributeMap& GetAttributes() override;
  kvDMNode* AddChild(kvDMNode* node) override;
  kvDMNode* Detach() override;
  kvDMNode* GetFirstChild() override;
  kvDMNode* GetLastChild() override;
  kvDMNode* GetChild(std::u16string_view name) override;
  kvDMNode* GetChildByPath(std::u16string_view path) override;
  void FindNodes(std::u16string_view path, kvDMNodeCollection& collection) override;
  kvDMNode* GetNode(std::u16string_view path) override;

  // The link's own attribute if it has it, else the target's.
  bool HasAttributeOrTarget(std::u16string_view name);
  const kvString* GetAttributeOrTarget(std::u16string_view name);
  // The target's GetValueByPath.
  Variant GetValueByPathFromTarget(std::u16string_view path, const Variant& defaultValue);

 private:
  // The target, or null when it cannot be found (the caller then answers as a plain node).
  kvDMNode* ResolvedTarget();

  kvString m_targetPath;
  kvDMNode* m_target = nullptr;
  bool m_resolving = false;
  bool m_unresolvable = false;  // the search failed; the link answers as a plain node
  uint32_t m_failedRound = 0;   // the RetryFailedSearches round in which it failed
};

}  // namespace kv
