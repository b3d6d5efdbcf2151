/*
 * Supplies the fallback answers of a back end that cannot pick or project, and ties start-up to
 * the main process being there.
 */
#include "dsp/Commands/InterfaceGraphic.h"

#include "app/Main/MainProcess.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace dsp {

bool InterfaceGraphic::Initialize() {
  return kv::SubsystemRegistry::Require(this, app::MainProcess::Instance(), "dsp::InterfaceGraphic::Initialize",
                                        "app::MainProcess");
}

void InterfaceGraphic::Serialize(kv::Archive& /*ar*/) {}

crvVec3* InterfaceGraphic::GetPickedLocation(crvVec3* out, int32_t /*x*/, int32_t /*y*/) {
  // A null out is tolerated and handed straight back, so the result may be null too.
  if (out != nullptr) *out = crvVec3{};
  return out;
}

crvVec3* InterfaceGraphic::GetScreenPosition(crvVec3* out, float /*x*/, float /*y*/, float /*z*/) {
  if (out != nullptr) *out = crvVec3{};
  return out;
}

}  // namespace dsp
