// The saved form of crv::ItemClothed: its crv::Item part, the variant count and the variant shown.
#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/ItemClothed.h"

namespace crv {

void ItemClothed::serialize(kv::Archive& ar) {
  archive::baseClass<Item>(ar, *this);
  archive::value(ar, m_clothStateCount);
  uint32_t current = static_cast<uint32_t>(m_clothState);
  archive::value(ar, current);
  // A variant the item cannot show is not taken, as when it is set.
  if (ar.IsLoading() && !ar.Failed() && current < m_clothStateCount) m_clothState = static_cast<int32_t>(current);
}

}  // namespace crv
