#pragma once
// crv::PhantomItem and crv::PhantomController: the formation preview, an item whose one root is a
// phantom cursor node (the ground rectangle the formation will take), and its controller.
// Rules: main thread; reference counted.
#include <cstdint>

#include "engine/Core/Pointer.h"
#include "engine/Scene/crvPhantomCursorNode.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"

namespace crv {

class PhantomItem : public Item {
 public:
  static constexpr const char* kTypeName = "class crv::PhantomItem";
  // Saved: the crv::Item part only.
  void serialize(kv::Archive& ar) override;

  // Makes the cursor node, builds its rectangle `width` × `depth` and installs the node as the
  // item's root; false (the item without a root) when the rectangle cannot be built.
  bool createPhantom(float width, float depth) {
    Pointer<crvPhantomCursorNode> node(new crvPhantomCursorNode());
    m_cursorNode = node.get();
    if (!node->initGeometry(width, depth)) {
      m_cursorNode = nullptr;
      return false;
    }
    insertNodesTree(node.get());
    return true;
  }
  crvPhantomCursorNode* cursorNode() const { return m_cursorNode; }

 private:
  crvPhantomCursorNode* m_cursorNode = nullptr;  // one of the roots, held by them
};

class PhantomController : public ItemController {
 public:
  static constexpr const char* kTypeName = "class crv::PhantomController";
  // Saved: the crv::ItemController part only.
  void serialize(kv::Archive& ar) override;
  // Placements through the controller take the transform unchanged (land orientation 2, free),
  // as the control point's do: the preview lies as the caller lays it.
  static constexpr int32_t kLandOrientationFree = 2;

  PhantomController() { setLandOrientationType(kLandOrientationFree); }
  explicit PhantomController(Item* item) : PhantomController() { attachItem(item); }
};

}  // namespace crv
