// Console scripts (system.cfg, autoexec.cfg, a -cfg file, the "load" command) and the console's
// line parser: the input runs once as a script file and once line by line, in a console of its
// own with the framework's built-in commands (the shell stays refused).
#include <string>

#include "fuzz/Support/FuzzTarget.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Text/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::kvConsole console;
  const std::string path = fuzz::WriteScratchFile(data, size, ".cfg");
  console.ExecuteFile(kv::kvString::FromUtf8(path), false);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    console.Execute(kv::kvString(kv::NarrowToWide(bytes.substr(start, end - start))));
    start = end + 1;
  }
  return 0;
}
