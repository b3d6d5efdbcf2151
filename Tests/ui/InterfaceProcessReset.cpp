// The interface's process-wide objects, reset after every test of the executables that link the
// interface: the front end's video freeze (a test that froze the videos and failed before its own
// clean-up would otherwise leave every later test's video windows frozen).
#include "tests/Support/ProcessReset.h"
#include "ui/Screens/XVideoWnd.h"

namespace {

void ResetInterfaceProcessState() { XVideoWnd::SetVideosSuspended(false); }

const bool kRegistered = (test::AddProcessReset(&ResetInterfaceProcessState), true);

}  // namespace
