#pragma once
// crv::EmptyItem: an item that shows nothing. It owns one empty root node, "EmptyItemRoot", so it
// can be placed, moved, selected and animated like any item while it has no geometry; levelled
// damaging items show it for their invisible (destroyed, removed) levels.
// Rules: main thread; reference counted. The constructor inserts nothing into the scene.
#include "engine/Scene/Item.h"

namespace crv {

class EmptyItem : public Item {
 public:
  static constexpr const char* kTypeName = "class crv::EmptyItem";
  // Saved: the crv::Item part only.
  void serialize(kv::Archive& ar) override;
  static constexpr const char16_t* kRootName = u"EmptyItemRoot";

  EmptyItem();
};

}  // namespace crv
