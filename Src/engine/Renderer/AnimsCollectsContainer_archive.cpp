// The saved forms of the track collections and their container.
#include <list>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/IdentifiedList.h"
#include "engine/Renderer/AnimsCollectsContainer.h"

namespace crv {

void AnimTracksCollection::serialize(kv::Archive& ar) {
  archive::baseClass<Object>(ar, *this);
  archive::identifiedList(ar, m_clipsList);
  if (ar.IsLoading() && getName() != nullptr) m_path = getName();
}

void AnimsCollectsContainer::serialize(kv::Archive& ar) { archive::embedded(ar, m_collections); }

}  // namespace crv
