/*
 * Deletes the owned item controller with the entity and carries the saved state through the
 * archive, channels first.
 */
#include "dsp/Entities/ControlPointEntity.h"

#include "dsp/Commands/BaseController.h"
#include "engine/Archive/MathArchive.h"
#include "zorez/Archive/Archive.h"

namespace dsp {

ControlPointEntity::~ControlPointEntity() { delete itemCtrl; }

void ControlPointEntity::Serialize(kv::Archive& ar) {
  if (ar.IsLoading()) {
    // The read replaces the pointer, so a controller from before the load would leak if not
    // deleted here.
    delete itemCtrl;
    itemCtrl = nullptr;
  }
  ar.BaseClass<CommandChannels>(*this);
  ar.Member("itemCtrl", kv::Owner(itemCtrl));
  ar.Member("oldColor", oldColor).Member("newColor", newColor);
  ar.Member("progress", progress).Member("shProgress", shProgress).Member("radius", radius);
  ar.Member("position", position);
  ar.Member("isSelection", isSelection);
}

}  // namespace dsp
