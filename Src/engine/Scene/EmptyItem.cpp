#include "engine/Scene/EmptyItem.h"

#include "engine/Core/ClassIds.h"

namespace crv {

EmptyItem::EmptyItem() {
  setType(CRV_ITEM_EMPTY);
  // The root is installed as a script would install a tree: counted, owned by this item and bound
  // to its placement.
  Pointer<Node1> root(new Node1());
  root->setName(kRootName);
  insertNodesTree(root.get());
}

}  // namespace crv
