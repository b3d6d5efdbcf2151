/*
 * Holds the one settings object, built with its defaults on first use.
 */
#include "engine/Vegetation/ForestSettings.h"

namespace crv {

ForestSettings& TheForestSettings() {
  static ForestSettings settings;
  return settings;
}

}  // namespace crv
