/*
 * Builds a test profile in which the graphics paths already exist, so that SetInt, which refuses a
 * missing path, can write to them.
 */
#include "tests/app/Engine/FakeProfile.h"

#include "engine/Renderer/GraphicsSettings.h"

namespace test {

FakeProfile FakeProfile::WithGraphicsKeys(std::map<std::string, int32_t> overrides) {
  FakeProfile profile;
  for (int32_t i = 0; i < GraphicsSettings::kCount; ++i) {
    profile.values[GraphicsSettings::Key(i)] = GraphicsSettings::DefaultValue(i);
  }
  // Written after the table's defaults, so these values win for a path found in both.
  for (const char* key : {"settings/graphics/Width", "settings/graphics/Height",
                          "settings/graphics/VSync", "settings/graphics/RefreshRate",
                          "settings/graphics/Multisampling"}) {
    profile.values[key] = 0;
  }
  profile.values["settings/graphics/FirstAppRun"] = 1;
  // Overrides come last and so win; a path not present yet is added.
  for (const auto& [key, value] : overrides) profile.values[key] = value;
  return profile;
}

}  // namespace test
