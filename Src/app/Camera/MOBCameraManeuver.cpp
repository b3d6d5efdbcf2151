/*
 * Builds a camera maneuver from script values and turns it into a running flight algorithm.
 * InitValue writes one field per key; MakeAlgorithm then reads those fields together with
 * isStatic, so the script's values must be in place before it is called.
 */
#include "app/Camera/MOBCameraManeuver.h"

#include <cstring>

#include "app/Camera/FancyBuzzingFactory.h"
#include "app/Camera/TrackingModes.h"
#include "zorez/Data/kvDataManager.h"

namespace app {

MOBCameraManeuver::MOBCameraManeuver() { preSpeed = 1000000.0f; }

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

std::unique_ptr<FancyBuzzing> MOBCameraManeuver::MakeAlgorithm(int32_t unit, bool wallClock) {
  // Chosen before Resolve, which reads algType to set attachKind and followFlags. A static camera
  // wins over a unit: isStatic with unit 7 still gives kClosingUp.
  algType = isStatic ? kClosingUp : unit != -1 ? kOverForces : kAlongTrajectory;
  TrackingModes::Resolve(*this);
  std::unique_ptr<FancyBuzzing> algorithm = FancyBuzzingFactory::Create(algType, wallClock);
  if (algorithm == nullptr) return nullptr;
  FancyEventOccurrence target;
  // With unit -1 the id list stays empty, so Start gets no target unit.
  if (unit != -1) target.unitIds.push_back(unit);
  algorithm->Start(*this, target);
  return algorithm;
}

}  // namespace app
