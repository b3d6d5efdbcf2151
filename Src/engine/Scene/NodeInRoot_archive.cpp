// The saved form of crv::NodeInRoot: its crv::Node1 part.
#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/NodeInRoot.h"

namespace crv {

void NodeInRoot::serialize(kv::Archive& ar) { archive::baseClass<Node1>(ar, *this); }

}  // namespace crv
