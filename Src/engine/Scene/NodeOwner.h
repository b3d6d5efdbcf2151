#pragma once
// What a node tells the item that owns it: the nodes of each function code, the geometry that
// leaves it, and whether the item keeps two states (secondary bone transforms), passed on to the
// owner item (engine/Scene/Item.h) without the nodes including it.
// Rules: main thread.
#include <cstdint>

namespace crv {

class GeometryNode;
class Item;
class Node1;

namespace NodeOwner {

void addFunctionNode(Item& item, uint32_t code, Node1& node);
void removeFunctionNode(Item& item, uint32_t code, Node1& node);
void removeGeometryNode(Item& item, GeometryNode* geometry);
bool isMultiState(const Item& item);

}  // namespace NodeOwner
}  // namespace crv
