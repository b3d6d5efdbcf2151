#pragma once
// kv::kvEnvironmentVariables: the settings store, named texts for tuning values and developer
// switches that live for one run and are never saved. The console command "set name value" fills
// it (typed, or from the start-up scripts); many parts of the system read it, each its own names
// when it starts (the store names none of them).
// Rules: no lock. Written by console commands on the main thread (the start-up scripts set values
// before the logic thread reads them), read by the main and logic threads. Names compare by
// UTF-16 code unit (case-sensitive). Values are kept as text and converted when read. The path
// variables of the resource manager (%USERDATA% and the others) are not in this store.
#include <cstdint>
#include <map>

#include "zorez/Subsystem/kvSingleton.h"
#include "zorez/Text/kvString.h"

namespace kv {

class kvEnvironmentVariables : public kvSingleton<kvEnvironmentVariables> {
 public:
  // The store, made on the first call and deleted at process exit.
  static kvEnvironmentVariables* getInstance() { return &Instance(); }

  kvEnvironmentVariables() = default;
  virtual ~kvEnvironmentVariables() = default;

  // Stores the value under the name, replacing an earlier one.
  void Set(const kvString& name, const kvString& value);
  // The stored text, or the default when the name was never set.
  kvString Get(const kvString& name, const kvString& defaultText) const;
  // The stored text read as a number through kv::variant, or the default when never set.
  int32_t GetInt(const kvString& name, int32_t defaultValue) const;
  float GetFloat(const kvString& name, float defaultValue) const;

 private:
  std::map<kvString, kvString> m_values;
};

}  // namespace kv
