#pragma once
// Gives an item's first root a geometry whose level-0 body carries a mesh of the given name,
// corners and triangles (vertex numbers): "h_map" in the name makes it a height-map stamp.
#include <cstdint>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "tests/engine/Scene/SceneNodeFixture.h"
#include "tests/engine/Renderer/MeshSets.h"

namespace test {

inline void AttachMesh(crv::Item& item, const char16_t* name, std::vector<crvVec3> positions,
                       std::vector<uint16_t> indices) {
  crv::Pointer<crv::Vertices> mesh(new crv::Vertices());
  mesh->setName(name);
  test::WriteMesh(*mesh, std::move(positions), std::move(indices));
  crv::Pointer<crv::GeometryBody> body(new crv::GeometryBody());
  body->setVertices(mesh.get());
  crv::Pointer<crv::GeometryNode> geometry = MakeGeometry();
  geometry->addBody(body.get());
  item.getNode(0)->attachGeometry(geometry.get(), crv::Node1::kRigid);
}

}  // namespace test
