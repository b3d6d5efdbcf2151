// The saved forms of crv::crvWireNode and its records.
#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Landscape/crvWireNode.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/Item.h"

namespace crv {

void WireParams_t::serialize(kv::Archive& ar) {
  archive::value(ar, width);
  archive::value(ar, sag);
  archive::value(ar, segmentLength);
}

void crvWireNode::OneWire::serialize(kv::Archive& ar) {
  archive::embedded(ar, start);
  archive::embedded(ar, end);
  archive::value(ar, pointCount);
  archive::value(ar, length);
  archive::value(ar, segmentLength);
}

void crvWireNode::serialize(kv::Archive& ar) {
  archive::baseClass<Node1>(ar, *this);
  // The parameters as three floats of the node, not as a record of their own.
  m_params.serialize(ar);
  archive::pointer(ar, m_itemA);
  archive::pointer(ar, m_itemB);
  archive::value(ar, m_wireCount);
  archive::embedded(ar, m_wires);
  archive::pointer(ar, m_parameters);
  archive::pointer(ar, m_vertices);
  if (ar.IsLoading() && !ar.Failed() && static_cast<size_t>(m_wireCount) != m_wires.size()) {
    ar.MarkFailed("crvWireNode::serialize", "the wire count differs from the wires stored");
    m_wireCount = 0;
    m_wires.clear();
  }
}

}  // namespace crv
