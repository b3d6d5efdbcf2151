#pragma once
// tCoverItem: the cover item. An ordinary item until the particle system's item interfaces fill
// it in place.
// Rules: main thread; reference counted.
#include "engine/Scene/Item.h"

class tCoverItem : public crv::Item {
 public:
  static constexpr const char* kTypeName = "class tCoverItem";
};
