#include "engine/Scene/NodeOwner.h"

namespace crv::NodeOwner {

void addFunctionNode(Item& /*item*/, uint32_t /*code*/, Node1& /*node*/) {}
void removeFunctionNode(Item& /*item*/, uint32_t /*code*/, Node1& /*node*/) {}
void removeGeometryNode(Item& /*item*/, GeometryNode* /*geometry*/) {}
bool isMultiState(const Item& /*item*/) { return false; }

}  // namespace crv::NodeOwner
