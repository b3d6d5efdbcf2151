#pragma once
// A user profile of integer settings held in a map, for the engine start's tests: reads give the
// default for a missing path, writes reach only paths that exist, as in the real profile.
#include <cstdint>
#include <map>
#include <string>

#include "engine/Renderer/ProfileValues.h"

namespace test {

class FakeProfile : public app::ProfileValues {
 public:
  FakeProfile() = default;
  explicit FakeProfile(std::map<std::string, int32_t> values) : values(std::move(values)) {}

  int32_t GetInt(const char* path, int32_t defaultValue) const override {
    auto it = values.find(path);
    return it == values.end() ? defaultValue : it->second;
  }
  bool SetInt(const char* path, int32_t value) override {
    auto it = values.find(path);
    if (it == values.end()) return false;
    it->second = value;
    return true;
  }
  bool Save() override {
    saved = values;
    ++saveCount;
    return true;
  }

  // Every graphics key present, with the given values or the record's defaults.
  static FakeProfile WithGraphicsKeys(std::map<std::string, int32_t> overrides = {});

  std::map<std::string, int32_t> values;
  std::map<std::string, int32_t> saved;
  int saveCount = 0;
};

}  // namespace test
