#include "logic/Movement/RoadsMap.h"

#include "zorez/Log/kvLog.h"

namespace logic {

void RoadsMap::buildFromObjects() {
  kv::kvLog::MessageOn(8, u"Roads Graph...");
  m_built = true;
}

}  // namespace logic
