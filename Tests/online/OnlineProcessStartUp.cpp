// The online start-up in the online tests, as the programs' entry does it: the lobby's classes
// register before the first test, so every lobby message decodes whichever test runs first.
#include "online/Online/gsOnlineRegistrations.h"
#include "tests/Support/ProcessStartUp.h"

namespace {

const bool kAdded = (test::AddProcessStartUp(&gs::RegisterOnlineClasses, "gs::RegisterOnlineClasses"), true);

}  // namespace
