/*
 * Keeps every setting as text in one map and converts it anew at each numeric read.
 */
#include "zorez/Settings/kvEnvironmentVariables.h"

#include "zorez/Text/kvVariant.h"

namespace kv {

void kvEnvironmentVariables::Set(const kvString& name, const kvString& value) {
  m_values[name] = value;
}

kvString kvEnvironmentVariables::Get(const kvString& name, const kvString& defaultText) const {
  const auto it = m_values.find(name);
  return it == m_values.end() ? defaultText : it->second;
}

int32_t kvEnvironmentVariables::GetInt(const kvString& name, int32_t defaultValue) const {
  const auto it = m_values.find(name);
  if (it == m_values.end()) return defaultValue;
  // The default covers only a name that was never set: once a text is stored, its conversion is
  // the result, whatever the text holds.
  return variant::FromWide(it->second.c_str()).AsInt();
}

float kvEnvironmentVariables::GetFloat(const kvString& name, float defaultValue) const {
  const auto it = m_values.find(name);
  if (it == m_values.end()) return defaultValue;
  return variant::FromWide(it->second.c_str()).AsFloat();
}

}  // namespace kv
