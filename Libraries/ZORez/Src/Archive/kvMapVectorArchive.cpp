/*
 * Asks the settings for the id limit on every call, keeping no copy.
 */
#include "zorez/Archive/kvMapVectorArchive.h"

#include "zorez/Settings/kvEnvironmentVariables.h"

namespace kv::Detail {

int32_t MaxLoadedTableId() {
  return kvEnvironmentVariables::getInstance()->GetInt(u"archive_max_table_id", 1048576);
}

}  // namespace kv::Detail
