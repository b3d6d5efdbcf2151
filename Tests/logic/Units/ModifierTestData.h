#pragma once
// The modifier tests' fixture: a combat state over the prototype tests' data tree, whose
// "/root/preferences/modifiers" each test writes anew, and an empty modifier registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logic/Units/Modifiers.h"
#include "logic/Units/Prototypes.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Units/PrototypeTestData.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"

namespace modifier_test {

// One child node with attributes below an item ("items/unit" prototype="A" count="2").
struct ChildNode {
  std::u16string path;  // "parent/name"
  std::vector<std::pair<std::u16string, std::u16string>> attributes;
};

// One "item" of the modifiers node: name (null: no attribute), type, values by path, child nodes.
struct Item {
  const char16_t* name;
  std::u16string type;
  std::vector<std::pair<std::u16string, std::u16string>> values = {};
  std::vector<ChildNode> children = {};
};

class ModifierTest : public combat_test::CombatStateTest {
 protected:
  void SetUp() override {
    prototype_test::ReloadData();
    prototype_test::Data().SetInstance(&prototype_test::Data());
    logic::modifier::ClearModifierRegistry();
    logic::RemoveModifiedPrototypes();
  }
  void TearDown() override {
    logic::modifier::ClearModifierRegistry();
    logic::RemoveModifiedPrototypes();
    SetItems({});
    prototype_test::Data().SetInstance(nullptr);
  }

  // Replaces "/root/preferences/modifiers" with the items, in this order.
  static void SetItems(const std::vector<Item>& items) {
    kv::kvDMNode* preferences = prototype_test::Data().GetNode(u"/root/preferences");
    if (kv::kvDMNode* old = preferences->GetChild(u"modifiers")) delete old->Detach();
    kv::kvDMNode* modifiers = preferences->AddChild(new kv::kvDMNode(u"modifiers"));
    for (const Item& item : items) {
      kv::kvDMNode* node = modifiers->AddChild(new kv::kvDMNode(u"item"));
      if (item.name != nullptr) node->SetAttribute(u"name", item.name);
      node->SetAttribute(u"type", item.type.c_str());
      for (const auto& [path, value] : item.values) node->SetValueByPath(path, Variant::fromWString(value));
      for (const ChildNode& child : item.children) {
        const size_t slash = child.path.find(u'/');
        const std::u16string parentName = child.path.substr(0, slash);
        kv::kvDMNode* parent = node->GetChild(parentName);
        if (parent == nullptr) parent = node->AddChild(new kv::kvDMNode(parentName));
        kv::kvDMNode* added = parent->AddChild(new kv::kvDMNode(child.path.substr(slash + 1)));
        for (const auto& [key, text] : child.attributes) added->SetAttribute(key.c_str(), text.c_str());
      }
    }
  }
  // Writes the items and registers them.
  static bool Register(const std::vector<Item>& items) {
    SetItems(items);
    return logic::modifier::ResetModifierRegistry();
  }

  // A registered unit prototype under a fresh name, made from the data tree's "Tank" (states A, B
  // with Cannon as weapon 0, C with MG as weapon 1) with the given hit points.
  static const logic::UnitPrototype* TankNamed(const char16_t* name, int32_t maxHP = 100) {
    if (const logic::UnitPrototype* held = logic::GetUnitPrototype(name, false); held && held->name == name)
      return held;
    auto copy = std::make_unique<logic::UnitPrototype>(*logic::GetUnitPrototype(u"Tank", false));
    copy->name = name;
    copy->m_baseName = name;
    copy->max_HP = maxHP;
    return logic::RegisterUnitPrototype(std::move(copy));
  }

  int32_t AddUnitOf(int32_t companyID, const logic::UnitPrototype* prototype) {
    const int32_t id = AddUnit(companyID);
    cs.GetUnit(id)->assignPrototype(prototype, false);
    return id;
  }
};

}  // namespace modifier_test
