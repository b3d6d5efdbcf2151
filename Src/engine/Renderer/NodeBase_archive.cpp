// The saved form of crv::NodeBase, the base part of every scene node and geometry object.
#include "engine/Archive/EngineArchive.h"
#include "engine/Renderer/NodeBase.h"

namespace crv {

void NodeBase::serialize(kv::Archive& ar) {
  archive::baseClass<Object>(ar, *this);
  archive::value(ar, m_priority);
}

}  // namespace crv
