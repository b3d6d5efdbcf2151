// The saved form of crv::ControlPointController: its crv::ItemController part.
#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/ControlPointController.h"

namespace crv {

void ControlPointController::serialize(kv::Archive& ar) { archive::baseClass<ItemController>(ar, *this); }

}  // namespace crv
