// The saved forms of crv::crvPhysWireNode and its records. A loaded state passes the same check
// as setData: a save or a map that breaks it fails the load instead of reaching the simulation.
#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Landscape/crvPhysWireNode.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/Item.h"

namespace crv {

void crvPhysWireNode::MassInfo_t::serialize(kv::Archive& ar) {
  archive::embedded(ar, position);
  archive::embedded(ar, velocity);
}

void crvPhysWireNode::WireInfo_t::serialize(kv::Archive& ar) {
  archive::value(ar, width);
  archive::value(ar, firstMass);
  archive::value(ar, massCount);
  archive::value(ar, restLength);
  archive::value(ar, code);
}

void crvPhysWireNode::PhysWireData_t::serialize(kv::Archive& ar) {
  archive::value(ar, resting);
  archive::embedded(ar, masses);
  archive::embedded(ar, wires);
  if (ar.IsLoading() && !ar.Failed() && !check(*this, "crvPhysWireNode::PhysWireData_t::serialize")) {
    ar.MarkFailed("crvPhysWireNode::PhysWireData_t::serialize", "the wire data is refused");
    masses.clear();
    wires.clear();
  }
}

void crvPhysWireNode::serialize(kv::Archive& ar) {
  archive::baseClass<Node1>(ar, *this);
  archive::pointer(ar, m_vertices);
  // The owner is not retained: its id only. The wire factory writes the item just before the
  // node, so a load never makes an item that nothing holds.
  archive::reference(ar, m_owner);
  archive::value(ar, m_resting);
  archive::embedded(ar, m_masses);
  archive::embedded(ar, m_wires);
  if (ar.IsLoading() && !ar.Failed() && !check(PhysWireData_t{m_resting, m_masses, m_wires}, "crvPhysWireNode::serialize")) {
    ar.MarkFailed("crvPhysWireNode::serialize", "the wire data is refused");
    m_masses.clear();
    m_wires.clear();
  }
}

}  // namespace crv
