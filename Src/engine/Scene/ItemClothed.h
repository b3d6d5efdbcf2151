#pragma once
// crv::ItemClothed: an item with clothed geometry. An ordinary item until the cloth renderer
// fills it in place.
// Rules: main thread; reference counted.
#include "engine/Core/ClassIds.h"
#include "engine/Scene/Item.h"

namespace crv {

class ItemClothed : public Item {
 public:
  static constexpr const char* kTypeName = "class crv::ItemClothed";
  ItemClothed() { setType(CRV_ITEM_CLOTHED); }
};

}  // namespace crv
