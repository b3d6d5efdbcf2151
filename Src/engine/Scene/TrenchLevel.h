#pragma once
// crv::TrenchLevel: what a levelled damaging item (DamagingItemLeveled.h) asks of a level that is
// a trench item (engine/Items/tOkopItem.h): placing it with the levelled item's collector lent
// for the call. A trench keeps its own node tree, so the levelled item inserts it on its own.
// Rules: main thread; implemented by items only.
#include "engine/Math/crvMatrix.h"

namespace crv {

class GeomNodeCollector;
class Item;

class TrenchLevel {
 public:
  // The item as a trench level, or null when it is none (or null).
  static TrenchLevel* from(Item* item);

  // setTransform and setRotation with a collector of its own, or else with `borrowed` installed
  // for the call only; without either nothing happens.
  virtual void setTransformBorrowing(const crvMat34& transform, GeomNodeCollector* borrowed) = 0;
  virtual void setRotationBorrowing(const crvMat33& rotation, GeomNodeCollector* borrowed) = 0;

 protected:
  TrenchLevel() = default;
  TrenchLevel(const TrenchLevel&) = default;
  TrenchLevel& operator=(const TrenchLevel&) = default;
  ~TrenchLevel() = default;
};

}  // namespace crv
