/*
 * Packs variadic arguments into a va_list for the module's own WriteV.
 */
#include "zorez/Log/kvLogModule.h"

namespace kv {

void kvLogModule::Print(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  WriteV(format, args);
  va_end(args);
}

}  // namespace kv
