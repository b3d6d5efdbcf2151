/*
 * Builds in memory the node tree that a map entity registry reads, so tests need no data files.
 * The constructor lays out the fixed branches, tests then hang items and destroy classes below
 * them, and Registry hands out a registry that looks its paths up in this tree. Fill the tree
 * before the registry's first find, which is when the classes are loaded.
 */
#pragma once
// A small preferences tree of map entity classes for the registry's tests.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logic/Movement/MapEntities.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"

namespace map_entity_test {

class ClassTree {
 public:
  ClassTree() : m_root(std::make_unique<kv::kvDMNode>(u"root")) {
    kv::kvDMNode* prefs = Add(m_root.get(), u"preferences");
    kv::kvDMNode* entities = Add(prefs, u"map_entities");
    m_items = Add(entities, u"items");
    m_destroy = Add(Add(entities, u"preferences"), u"destroy_classes");
  }
  static kv::kvDMNode* Add(kv::kvDMNode* parent, const char16_t* name,
                           std::vector<std::pair<const char16_t*, const char16_t*>> attributes = {}) {
    kv::kvDMNode* node = parent->AddChild(new kv::kvDMNode(name));
    for (const auto& [key, value] : attributes) node->SetAttribute(key, value);
    return node;
  }
  // An item with attributes; returns it for border and options children.
  kv::kvDMNode* Item(std::vector<std::pair<const char16_t*, const char16_t*>> attributes) {
    return Add(m_items, u"item", std::move(attributes));
  }
  void DestroyClass(const char16_t* name, const char16_t* limits, const char16_t* radius) {
    Add(m_destroy, u"class", {{u"name", name}, {u"limits", limits}, {u"radius", radius}});
  }
  static void Polyline(kv::kvDMNode* border, const char16_t* text) {
    Add(border, u"data")->setValue(Variant::fromWString(text));
  }
  // The lookup keeps a plain pointer to the root, so the ClassTree must outlive the registry it
  // returns; declaring the tree first in a test ensures that.
  logic::MapEntities Registry() {
    kv::kvDMNode* root = m_root.get();
    return logic::MapEntities([root](std::u16string_view path) { return root->GetNode(path); });
  }

 private:
  std::unique_ptr<kv::kvDMNode> m_root;
  kv::kvDMNode* m_items = nullptr;
  kv::kvDMNode* m_destroy = nullptr;
};

}  // namespace map_entity_test
