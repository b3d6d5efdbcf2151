#include "engine/Archive/CoreClassRegistrations.h"

#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/Core/Timer.h"
#include "engine/Core/Timer_DX9.h"

namespace crv {

bool RegisterCoreClasses() {
  bool ok = true;
  ok = RegisterEngineClass<Object, Object>("crv::Object") && ok;
  // The timer's family has an abstract base: its own record is there for lookups to fall back to
  // and creates nothing.
  ok = RegisterEngineClass<Timer, Timer>("crv::Timer") && ok;
  ok = RegisterEngineClass<Timer, Timer_DX9>("crv::Timer_DX9") && ok;
  return ok;
}

}  // namespace crv
