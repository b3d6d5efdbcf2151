// The command-line switches: the input's lines are the arguments after the program, read as the
// program reads its own (with a version block, so switches are parsed), then every switch and a
// few known names are asked for.
#include <string>
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "zorez/CommandLine/kvCommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments{"/opt/fieldrun/fieldrun"};
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    arguments.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  const kv::kvCommandLine commandLine(arguments, arguments[0], u"1.0.0.0");
  for (const auto& [name, value] : commandLine.GetOptions()) {
    (void)commandLine.HasOption(name.c_str());
    (void)commandLine.GetOption(name.c_str()).AsInt();
  }
  for (const char* name : {"rm", "cfg", "nosound", "replay", "server", ""}) (void)commandLine.GetOption(name).AsFloat();
  return 0;
}
