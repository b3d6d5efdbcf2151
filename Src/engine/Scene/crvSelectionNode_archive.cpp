// The saved form of crv::crvSelectionNode.
#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Scene/crvProjectedSprite.h"
#include "engine/Scene/crvSelectionNode.h"

namespace crv {

void crvSelectionNode::serialize(kv::Archive& ar) {
  archive::baseClass<Node1>(ar, *this);
  archive::reference(ar, m_outerSprite);
  archive::reference(ar, m_innerSprite);
  archive::embedded(ar, m_lastProjected);
  archive::value(ar, m_heightOffset);
  archive::value(ar, m_gpuProjection);
  // The saved position is still read above, because values have to leave the archive in the order
  // they were written; only then is it replaced to force a new projection.
  if (ar.IsLoading()) m_lastProjected = {-100.0f, -100.0f, -100.0f};
}

}  // namespace crv
