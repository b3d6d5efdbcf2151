#pragma once
// What the debris renderer keeps per model: the item the model file built, the geometry that draws
// every piece of the model and the pieces by actor.
#include <map>
#include <string>

#include "engine/Core/Pointer.h"
#include "engine/Math/crvMatrix.h"

class NxActor;

namespace crv {

class GeometryNode;
class Item;

struct DebrisPiece {
  NxActor* actor = nullptr;
  float expiry = 0.0f;  // engine game time, seconds
  float scale = 1.0f;
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

struct DebrisModel {
  std::string name;
  Pointer<Item> item;
  GeometryNode* geometry = nullptr;  // the first geometry of the first child of the item's first node
  std::multimap<NxActor*, DebrisPiece> pieces;
  STRIDE_FLOAT16 matrix;  // the world matrix the geometry is drawn with, one piece at a time
};

}  // namespace crv
