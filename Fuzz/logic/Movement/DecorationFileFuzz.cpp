// A decoration file ("KVDECO0.000B") read whole and, when it reads, turned into the map entities
// of a small battle whose classes know "house_01" and "any_tree".
#include <memory>

#include "fuzz/Support/FuzzTarget.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Map.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/MapEntities.h"
#include "logic/Movement/MapEntitiesFileData.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"

namespace {

kv::kvDMNode* ClassTree() {
  // Built on the first call and kept for the whole process, so every input looks its classes up in
  // the same tree and the nodes handed out outlive each run.
  static std::unique_ptr<kv::kvDMNode> root = [] {
    auto tree = std::make_unique<kv::kvDMNode>(u"root");
    // AddChild returns the child it was given, so the chain leaves items at the innermost node.
    kv::kvDMNode* items = tree->AddChild(new kv::kvDMNode(u"preferences"))
                              ->AddChild(new kv::kvDMNode(u"map_entities"))
                              ->AddChild(new kv::kvDMNode(u"items"));
    kv::kvDMNode* house = items->AddChild(new kv::kvDMNode(u"item"));
    house->SetAttribute(u"name", u"House_01");
    house->SetAttribute(u"hp", u"50");
    // Five x y pairs: (-1,-1), (1,-1), (1,1), (-1,1) and the first again, which closes a square of
    // side 2 around the origin.
    house->AddChild(new kv::kvDMNode(u"border"))
        ->AddChild(new kv::kvDMNode(u"data"))
        ->setValue(Variant::fromWString(u"-1 -1 1 -1 1 1 -1 1 -1 -1"));
    // This class has a name only, so entities of a class without hp or border are covered too.
    items->AddChild(new kv::kvDMNode(u"item"))->SetAttribute(u"name", u"any_tree");
    return tree;
  }();
  return root.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  logic::MapEntitiesFileData file;
  if (!file.Read(data, size)) return 0;
  logic::MapEntities classes([](std::u16string_view path) { return ClassTree()->GetNode(path); });
  Map map;
  map.m_width = 100;
  map.m_height = 100;
  logic::CombatState state;
  // The state keeps a plain pointer to the local map, so map is declared first and destroyed after
  // it.
  state.m_pMap = &map;
  state.m_grid->init(100, 100, 5);
  file.CreateEntities(state, classes);
  // Runs on whatever was read, after the entities are made; the result is not compared with the
  // input.
  file.Write();
  return 0;
}
