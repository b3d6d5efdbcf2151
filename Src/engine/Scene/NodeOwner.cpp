/*
 * Forwards each call straight to the item, with no state or checks of its own.
 */
#include "engine/Scene/NodeOwner.h"

#include "engine/Scene/Item.h"

namespace crv::NodeOwner {

void addFunctionNode(Item& item, uint32_t code, Node1& node) { item.addFunctionNode(&node, code); }
void removeFunctionNode(Item& item, uint32_t code, Node1& node) { item.removeFunctionNode(&node, code); }
// Node1::detachGeometry calls this even when the geometry was not in its list.
void removeGeometryNode(Item& item, GeometryNode* geometry) { item.removeGeometryNode(geometry); }
bool isMultiState(const Item& item) { return item.multiState(); }

}  // namespace crv::NodeOwner
