#include "app/Camera/MOBCameraManeuver.h"

#include <cstring>

#include "zorez/Data/kvDataManager.h"

namespace app {

MOBCameraManeuver::MOBCameraManeuver() = default;

MOBCameraManeuver::MOBCameraManeuver(const MOBCameraManeuver& other)
    : FancyManeuver(other), kv::CLuaInitableObj(), company(other.company), unitIdx(other.unitIdx), isStatic(other.isStatic) {}

MOBCameraManeuver::~MOBCameraManeuver() = default;

void MOBCameraManeuver::InitValue(const char* key, const kv::variant& value) {
  if (std::strcmp(key, "preSpeed") == 0) {
    preSpeed = value.AsFloat();
  } else if (std::strcmp(key, "attach") == 0) {
    // A number given as such stays that number; text reads as data-tree attribute text.
    attachType = value.GetKind() == kv::variant::Float || value.GetKind() == kv::variant::Int
                     ? value.AsInt()
                     : kv::kvDataManager::ParseValue(value.AsWide()).toInt();
  } else if (std::strcmp(key, "dataFileName") == 0) {
    dataFileName = value.AsString();
  } else if (std::strcmp(key, "company") == 0) {
    company = value.AsInt();
  } else if (std::strcmp(key, "unitIdx") == 0) {
    unitIdx = value.AsInt();
  } else {
    InitFancyValue(key, value);
  }
}

}  // namespace app
