#include "platform/System/FloatingPoint.h"

#include <cfenv>
#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

namespace platform {

void SetSinglePrecisionRoundToNearest() {
  std::fesetround(FE_TONEAREST);
#if defined(__i386__) || defined(__x86_64__)
  // SSE maths already rounds each float to 24 bits; the x87 unit still serves long double and
  // some library calls, so its precision control is set to match.
  fpu_control_t word = 0;
  _FPU_GETCW(word);
  word = static_cast<fpu_control_t>((word & ~_FPU_EXTENDED) | _FPU_SINGLE);
  word = static_cast<fpu_control_t>((word & ~(_FPU_RC_DOWN | _FPU_RC_UP | _FPU_RC_ZERO)) | _FPU_RC_NEAREST);
  _FPU_SETCW(word);
#endif
}

}  // namespace platform
