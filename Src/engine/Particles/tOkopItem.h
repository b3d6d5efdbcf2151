#pragma once
// tOkopItem: the trench item, an engine item built with a flag set or clear. An ordinary item
// until the particle system's item interfaces fill it in place.
// Rules: main thread; reference counted.
#include "engine/Scene/Item.h"

class tOkopItem : public crv::Item {
 public:
  static constexpr const char* kTypeName = "class tOkopItem";
  explicit tOkopItem(bool flag) : m_flag(flag) {}
  bool flag() const { return m_flag; }

 private:
  bool m_flag;
};
