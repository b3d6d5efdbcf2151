#pragma once
// kv::kvCommandLine: what the process knows of its own start: the executable's path and folder,
// the build text of its version block and the command-line switches.
// Rules: made on first use (at the latest by the first static initialiser that reads a switch),
// then only read, from any thread. Switch names are lower case; names and values are narrowed
// with code page 1252, whatever the localisation names later.
//
// Each argument after the program gives one switch: its name is the first run of characters
// other than "/", "-", "=", ":" and blank (so the dash or slash is optional); its value is the
// next run without "=", ":" or blank; the last repetition of a name wins.
#include <map>
#include <string>
#include <vector>

#include "zorez/Subsystem/kvSingleton.h"
#include "zorez/Text/kvString.h"
#include "zorez/Text/kvVariant.h"

namespace kv {

class kvCommandLine : public kvSingleton<kvCommandLine> {
 public:
  // The process's own command line (its arguments, executable and version block).
  kvCommandLine();
  // A command line from given parts: `arguments` with the program first (UTF-8), the
  // executable's path (UTF-8) and the build text (empty: no version block, so no switch is read).
  kvCommandLine(const std::vector<std::string>& arguments, const std::string& executablePath,
                const kvString& build);
  virtual ~kvCommandLine() = default;

  // True when the switch was given; `name` must be lower case. Always true for "".
  bool HasOption(const char* name) const;
  // The switch's value as narrow text; "" for a switch that was not given.
  variant GetOption(const char* name) const;
  // "%d.%d.%d.%d" from the version block; "" when it could not be read.
  const kvString& GetBuild() const { return m_build; }
  // The executable's folder with a trailing "/".
  const kvString& GetApplicationDir() const { return m_applicationDir; }
  // The executable's full path.
  const kvString& GetExePath() const { return m_exePath; }
  // Every switch, by name (the entry with the empty name always exists).
  const std::map<std::string, std::string>& GetOptions() const { return m_options; }
  // The argument that gave the switch, as it was typed ("--Foo=1", "foo"; UTF-8); "" for a switch
  // that was not given. Reports name a switch so, not by its parsed name.
  std::string GetTypedArgument(const char* name) const;

 private:
  void Build(const std::vector<std::string>& arguments, const std::string& executablePath, const kvString& build);
  void ParseArgument(const std::string& argument);

  std::map<std::string, std::string> m_options;
  std::map<std::string, std::string> m_typed;
  kvString m_exePath;
  kvString m_applicationDir;
  kvString m_build;
};

}  // namespace kv
