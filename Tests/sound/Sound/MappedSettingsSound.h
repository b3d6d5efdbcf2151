#pragma once
// A sound service whose user settings come from a map instead of the profile.
#include <map>
#include <string>

#include "sound/Sound/SoundSystem.h"

namespace soundtest {

class MappedSettingsSound : public SoundSystem {
 public:
  std::map<std::u16string, Variant> values;

 protected:
  Variant ReadSetting(const kv::kvString& path, const Variant& fallback) const override {
    const auto found = values.find(path);
    return found == values.end() ? fallback : found->second;
  }
};

}  // namespace soundtest
