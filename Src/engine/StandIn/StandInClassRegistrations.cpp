/*
 * Registers HeadlessEffect under its class name through a function-local static, so later calls
 * only return the first result.
 */
#include "engine/StandIn/StandInClassRegistrations.h"

#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/StandIn/HeadlessEffect.h"

namespace crv {

bool RegisterStandInClasses() {
  static const bool registered = RegisterEngineClass<Object, HeadlessEffect>("crv::HeadlessEffect");
  return registered;
}

}  // namespace crv
