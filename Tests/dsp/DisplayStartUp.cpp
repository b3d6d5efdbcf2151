// The display's start-up in its test executable, as the programs' entry does it: the logic's class
// table (which holds the display commands) and the display controllers register before the first
// test, so every archive and factory lookup finds its classes whichever test runs first.
#include "dsp/Controllers/ControllerRegistrations.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "tests/Support/ProcessStartUp.h"

namespace {

const bool kAdded = (test::AddProcessStartUp(&logic::RegisterLogicClasses, "logic::RegisterLogicClasses"),
                     test::AddProcessStartUp(&dsp::RegisterDisplayControllers, "dsp::RegisterDisplayControllers"), true);

}  // namespace
