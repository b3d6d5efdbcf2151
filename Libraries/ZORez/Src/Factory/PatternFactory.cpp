/*
 * Writes the error log line for a failed factory lookup.
 */
#include "zorez/Factory/PatternFactory.h"

#include <string>

#include "zorez/Log/kvLog.h"

namespace kv::Detail {

void LogFactoryMiss(const char* method, std::string_view what, uint32_t id) {
  // A string_view may lack the terminating null that %s needs, hence the std::string copy.
  if (!what.empty())
    kvLog::ErrorA("%s: no class registered as '%s' and no base record", method, std::string(what).c_str());
  else
    kvLog::ErrorA("%s: no class registered with id 0x%08X and no base record", method, id);
}

}  // namespace kv::Detail
