#pragma once
// The names of the node-function codes (the FN_ constants of the engine script package).
#include <cstdint>

namespace crv {

// "FN_ROOT" for 4 and likewise for 1 to 63; any other code gives "< unknown bone #<code> >" in the
// calling thread's buffer, which the next such call overwrites.
const char16_t* nodeFunctionName(int32_t code);

}  // namespace crv
