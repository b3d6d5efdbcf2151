#pragma once
// GraphicsSettings: the user's fourteen graphics quality settings, kept in the user profile under
// "settings/graphics/", their presets for the three performance levels (1 low, 2 medium,
// 3 high) and how each is applied to the running engine. Lower numbers mean better quality.
// The record sits with the renderer, which keeps a copy; applying goes through the facade and
// is defined there (engine/Facade/GraphicsSettings_apply.cpp).
// Rules: a value type; applying runs on the main thread with the engine started.
#include <cstdint>

namespace app {
class ProfileValues;
}

class GraphicsSettings {
 public:
  enum Index : int32_t {
    Anisotropy = 0,
    Brightness,
    Shadows,
    ModelsQuality,
    TexturesQuality,
    ShadersQuality,
    GrassEnabled,
    PhysicsQuality,
    TreesShadowsEnabled,
    TrailsEnabled,
    TreesQuality,
    ReflectionsEnabled,
    WaterQuality,
    SunFlaresEnabled,
    kCount
  };

  // Every setting at its default (the value used when the profile lacks the key).
  GraphicsSettings();

  // The profile key ("settings/graphics/Anisotropy") and default of a setting.
  static const char* Key(int32_t index);
  static int32_t DefaultValue(int32_t index);

  int32_t Get(int32_t index) const { return IsIndex(index) ? m_values[index] : 0; }
  void Set(int32_t index, int32_t value) {
    if (IsIndex(index)) m_values[index] = value;
  }

  // Reads the fourteen keys in index order, each with its default. A stored Shadows or
  // TexturesQuality outside the values that mean something is clamped into them.
  void Load(const app::ProfileValues& profile);
  // Writes the fourteen values in index order to existing settings (none is created); does not
  // save the file. False when any write failed.
  bool Store(app::ProfileValues& profile) const;
  // The preset of level 1, 2 or 3 (Brightness kept); any other level changes nothing.
  void ApplyPreset(int32_t level);
  // True when every setting but Brightness is equal.
  bool Equals(const GraphicsSettings& other) const;
  // Applies every setting in index order.
  void ApplyAll() const;
  // Applies the settings that differ from previous: Shadows, Anisotropy, then ModelsQuality to
  // SunFlaresEnabled in index order. Brightness is not applied.
  void ApplyChanged(const GraphicsSettings& previous) const;

 private:
  static bool IsIndex(int32_t index) { return index >= 0 && index < kCount; }

  int32_t m_values[kCount];
};

// Applies one setting to the engine; an index outside 0..13 does nothing.
void ApplyGraphicsSetting(int32_t index, int32_t value);

// The multisampling of a performance level: 4 for level 3, else 0.
int32_t MultisamplingForLevel(int32_t level);
