// The user profile app::Profile seen as the engine start's integer settings.
#include "app/Profile/Profile.h"

#include "app/Engine/EngineSubsystem.h"
#include "engine/Renderer/ProfileValues.h"

namespace crv {
namespace {

// Looks the profile up at each call and keeps no pointer, so one object serves whichever instance
// exists at that moment. Without a profile, reads give the caller's default and writes and saves
// give false.
class AppProfileValues final : public app::ProfileValues {
 public:
  int32_t GetInt(const char* path, int32_t defaultValue) const override {
    app::Profile* profile = app::Profile::Instance();
    if (profile == nullptr) return defaultValue;
    return profile->GetValue(kv::kvString(path), Variant::fromInt(defaultValue)).toInt();
  }
  bool SetInt(const char* path, int32_t value) override {
    app::Profile* profile = app::Profile::Instance();
    return profile != nullptr && profile->SetValue(kv::kvString(path), Variant::fromInt(value));
  }
  bool Save() override {
    app::Profile* profile = app::Profile::Instance();
    return profile != nullptr && profile->SaveCurrentProfile();
  }
};

}  // namespace

EngineProfile AppProfile() {
  // Static because the result carries its address, which must stay valid after the return. Without
  // a profile the result is an empty EngineProfile.
  static AppProfileValues values;
  app::Profile* profile = app::Profile::Instance();
  if (profile == nullptr) return EngineProfile{};
  return EngineProfile{profile, &values};
}

}  // namespace crv
