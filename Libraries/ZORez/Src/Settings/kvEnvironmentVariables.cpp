#include "zorez/Settings/kvEnvironmentVariables.h"

#include "zorez/Console/kvConsole.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Stream/kvCompressStream.h"
#include "zorez/Text/kvVariant.h"

// The console's "set": exactly a name and a value. One static object, registered before the
// program's entry point runs and unregistered at exit.
class kvEnvironmentVariablesConsoleHandler : public kv::kvConsoleCommandProvider {
 public:
  kvEnvironmentVariablesConsoleHandler() {
    kv::kvConsole::getInstance()->RegisterVariable(u"set", u"Environment Variables", this);
  }

  bool Execute(const kv::kvConsoleArgs& arguments) override {
    if (arguments.GetCount() != 3) {
      kv::kvLog::MessageOn(kv::kLogChannelConsole, u"Error: Parameters format not correct");
      return false;
    }
    kv::kvEnvironmentVariables::getInstance()->Set(arguments.Word(1), arguments.Word(2));
    return true;
  }
};

namespace {
kvEnvironmentVariablesConsoleHandler g_setCommand;
}  // namespace

namespace kv {

void kvEnvironmentVariables::Set(const kvString& name, const kvString& value) {
  m_values[name] = value;
  if (name == u"zip_compression_level") kvCompressStream::SetDefaultLevel(GetInt(name, 1));
}

kvString kvEnvironmentVariables::Get(const kvString& name, const kvString& defaultText) const {
  const auto it = m_values.find(name);
  return it == m_values.end() ? defaultText : it->second;
}

int32_t kvEnvironmentVariables::GetInt(const kvString& name, int32_t defaultValue) const {
  const auto it = m_values.find(name);
  if (it == m_values.end()) return defaultValue;
  return variant::FromWide(it->second.c_str()).AsInt();
}

float kvEnvironmentVariables::GetFloat(const kvString& name, float defaultValue) const {
  const auto it = m_values.find(name);
  if (it == m_values.end()) return defaultValue;
  return variant::FromWide(it->second.c_str()).AsFloat();
}

}  // namespace kv
