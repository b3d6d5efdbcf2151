#pragma once
// app::ProfileValues: the integer settings of the user profile as the engine start and the
// graphics settings read and write them, by path ("settings/graphics/Width"). Declared beside the
// graphics settings, which read it; the application implements it over its profile
// (app/Engine/ProfileValues_AppProfile.cpp), hence the name.
// Rules: main thread only. A write changes an existing setting only (a missing one is not
// created, and the write answers false); nothing reaches the user's file before Save.
#include <cstdint>

namespace app {

class ProfileValues {
 public:
  virtual ~ProfileValues() = default;
  // The setting's value as an integer, or the default when the profile lacks it.
  virtual int32_t GetInt(const char* path, int32_t defaultValue) const = 0;
  // Replaces the value of an existing setting; false when it is missing.
  virtual bool SetInt(const char* path, int32_t value) = 0;
  // Writes the working settings to the user's file; false on failure.
  virtual bool Save() = 0;
};

}  // namespace app
