#pragma once
// crv::tOkopGeometry: the geometry body of a trench's visible model. It draws, levels and bounds as
// any geometry body; what makes a trench is the item's hidden "h_map" mesh, which the height map
// stamps (HeightMap::addItem). Scene and model data name it "crv::tOkopGeometry".
// Naming one only stores the name: it makes no copy of the body's vertices (a copy nothing kept).
// Rules: main thread; reference counted.
#include "engine/Renderer/GeometryNode.h"

namespace crv {

class tOkopGeometry : public GeometryBody {
 public:
  static constexpr const char* kTypeName = "class crv::tOkopGeometry";
};

}  // namespace crv
