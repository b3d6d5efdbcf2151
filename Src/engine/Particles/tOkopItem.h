#pragma once
// tOkopItem: the trench item, an engine item built with a flag set or clear. An ordinary item
// until the particle system's item interfaces fill it in place; what levelled damaging items use
// of it is here: the type test and the placement calls that may borrow another item's collector.
// Rules: main thread; reference counted.
#include "engine/Scene/Item.h"

class tOkopItem : public crv::Item {
 public:
  static constexpr const char* kTypeName = "class tOkopItem";
  explicit tOkopItem(bool flag) : m_flag(flag) {}
  bool flag() const { return m_flag; }

  // The item as a trench item, or null (also for null).
  static tOkopItem* from(crv::Item* item) { return dynamic_cast<tOkopItem*>(item); }

  // setTransform and setRotation with a collector of its own, or else with `borrowed` installed
  // for the call only; without either nothing happens.
  void setTransformBorrowing(const crvMat34& transform, crv::GeomNodeCollector* borrowed) {
    withCollector(borrowed, [&] { setTransform(transform); });
  }
  void setRotationBorrowing(const crvMat33& rotation, crv::GeomNodeCollector* borrowed) {
    withCollector(borrowed, [&] { setRotation(rotation); });
  }

 private:
  template <class Call>
  void withCollector(crv::GeomNodeCollector* borrowed, Call&& call) {
    if (collector() != nullptr) {
      call();
      return;
    }
    if (borrowed == nullptr) return;
    // The lender keeps its reference throughout: the collector outlives the call.
    setCollector(borrowed);
    call();
    setCollector(nullptr);
  }

  bool m_flag;
};
