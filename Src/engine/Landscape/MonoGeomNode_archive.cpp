// The saved form of crv::MonoGeomNode: its crv::GeometryNode part; the member list by hand (the
// count as uint32 on a save, read as int32, then each member that is a scene node as a cross
// reference to crv::Node1); the combined texture (an owned object, exactly a crv::CombinedTexture);
// whether the last rebuild gave geometry and how many bodies it used.
#include <cstdint>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/PointerSequence.h"
#include "engine/Core/LogOutput.h"
#include "engine/Scene/Nodes.h"
#include "engine/Landscape/CombinedTexture.h"
#include "engine/Landscape/MonoGeomNode.h"

namespace crv {

void MonoGeomNode::serialize(kv::Archive& ar) {
  const bool loading = ar.IsLoading();
  archive::baseClass<GeometryNode>(ar, *this);
  if (ar.Failed()) return;

  std::vector<Node1*> nodes;
  if (!loading) {
    for (MonoGeomMember* member : m_members) {
      if (auto* node = dynamic_cast<Node1*>(member)) nodes.push_back(node);
    }
    uint32_t count = static_cast<uint32_t>(nodes.size());
    archive::value(ar, count);
    for (Node1*& node : nodes) archive::crossReference(ar, node);
  } else {
    int32_t count = 0;
    archive::value(ar, count);
    if (ar.Failed()) return;
    if (count < 0) {
      ar.MarkFailed("MonoGeomNode::serialize", "a negative member count");
      return;
    }
    if (count > 0 &&
        !ar.CheckCount(static_cast<uint32_t>(count), ar.MinItemBytes(kv::Chunk::TypeSharedPointer, 0), "mono geometry members"))
      return;
    // A member named before it is read stays null here: the list is reworked right after.
    nodes.assign(static_cast<size_t>(count), nullptr);
    for (Node1*& node : nodes) archive::crossReferenceNow(ar, node);
    // The stored order; a member read inside the list may have joined already.
    forgetMembers();
    bool dropped = false;
    for (Node1* node : nodes) {
      // Kept until the read is over: the list may be the first (and only) holder of what it read.
      if (node != nullptr) m_loadedMembers.emplace_back(node);
      auto* member = dynamic_cast<MonoGeomMember*>(node);
      if (member != nullptr) addMember(member);
      else dropped = true;
    }
    if (dropped) crvLogOutput(u"MonoGeomNode::serialize: a member that is no batched geometry was dropped");
  }

  archive::owned(ar, m_combinedTexture);
  uint32_t bodiesInUse = static_cast<uint32_t>(m_bodiesInUse);
  archive::value(ar, m_hasGeometry);
  archive::value(ar, bodiesInUse);
  // The batch is what the members give now, not what the file says it was.
  if (loading) rebuild();
}

}  // namespace crv
