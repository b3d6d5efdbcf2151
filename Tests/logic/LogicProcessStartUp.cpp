// The logic's start-up in the executables that link the logic, as the programs' entry does it: the
// class table registers before the first test, so every archive and factory lookup finds its
// classes whichever test runs first.
#include "logic/Registrations/LogicClassRegistrations.h"
#include "tests/Support/ProcessStartUp.h"

namespace {

const bool kAdded = (test::AddProcessStartUp(&logic::RegisterLogicClasses, "logic::RegisterLogicClasses"), true);

}  // namespace
