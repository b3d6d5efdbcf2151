// fieldrun_pkg: builds, lists, extracts and patches package files.
//
//   fieldrun_pkg create <package> <folder> [--mask <mask>] [--scramble] [--key <hex>]
//   fieldrun_pkg add <package> <file> <entry name> [--key <hex>]
//   fieldrun_pkg list <package> [--key <hex>]
//   fieldrun_pkg extract <package> <entry name> <output file> [--key <hex>]
//
// "create" makes a new package (an existing file is replaced) from every file below the folder,
// with entry names relative to it and folder entries for every folder. "add" appends one file
// (with its folder entries) to a package, creating it when missing; a patch is a package of its
// own named like the package with "_p<n>" before the extension. The scrambling key is the
// built-in one unless --key gives 50 bytes as 100 hexadecimal digits (obfuscation, not
// protection). Exit code 0 on success, 1 on a failure (message on stderr), 2 on bad usage.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "zorez/Resource/kvPkgException.h"
#include "zorez/Resource/kvPkgFile.h"
#include "zorez/Resource/kvPkgScrambler.h"
#include "platform/System/Files.h"
#include "zorez/Text/kvString.h"
#include "zorez/Stream/kvStream.h"

namespace {

constexpr uint32_t kCreateFlags = 0x13;       // read, write, create
constexpr uint32_t kOpenOrCreateFlags = 0x23;  // read, write, open or create

class ToolHook : public kv::kvPkgHook {
 public:
  void OnEntryListed(kv::kvPkgFile&, const kv::kvPkgEntry& entry) override {
    std::printf("%10u  %s\n", entry.dataSize, kv::kvString(entry.name).ToUtf8().c_str());
  }
  void OnError(const kv::kvPkgException& error) override {
    std::fprintf(stderr, "fieldrun_pkg: %s", kv::kvString(error.Message()).ToUtf8().c_str());
    if (!error.SystemText().empty()) {
      std::fprintf(stderr, " (%s)", kv::kvString(error.SystemText()).ToUtf8().c_str());
    }
    std::fprintf(stderr, "\n");
  }
};

int Usage() {
  std::fprintf(stderr,
               "usage: fieldrun_pkg create <package> <folder> [--mask <mask>] [--scramble] [--key <hex>]\n"
               "       fieldrun_pkg add <package> <file> <entry name> [--key <hex>]\n"
               "       fieldrun_pkg list <package> [--key <hex>]\n"
               "       fieldrun_pkg extract <package> <entry name> <output file> [--key <hex>]\n");
  return 2;
}

kv::kvString Wide(const std::string& text) { return kv::kvString::FromUtf8(text); }

// The framework makes the executable's folder the current one before main runs, so relative
// paths of the command line are taken from the folder the tool was started in ($PWD).
std::string FromStartFolder(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  const char* start = std::getenv("PWD");
  if (start == nullptr || start[0] != '/' || !platform::DirectoryExists(start)) return path;
  return platform::JoinPath(start, path);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  std::string mask = "*";
  bool scramble = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--scramble") {
      scramble = true;
    } else if ((arg == "--mask" || arg == "--key") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "--mask") {
        mask = value;
      } else {
        kv::kvPkgScrambler::Key key{};
        if (!kv::kvPkgScrambler::ParseKey(value, &key)) {
          std::fprintf(stderr, "fieldrun_pkg: --key needs 50 bytes as 100 hexadecimal digits\n");
          return 2;
        }
        kv::kvPkgScrambler::SetKey(key);
      }
    } else if (arg.starts_with("--")) {
      return Usage();
    } else {
      args.push_back(arg);
    }
  }
  if (args.empty()) return Usage();
  const std::string command = args[0];
  for (size_t i = 1; i < args.size(); ++i) {
    // Entry names are not paths of the file system.
    const bool entryName = (command == "add" && i == 3) || (command == "extract" && i == 2);
    if (!entryName) args[i] = FromStartFolder(args[i]);
  }
  ToolHook hook;
  kv::kvPkgFile package(&hook);

  if (command == "create" && args.size() == 3) {
    if (!platform::DirectoryExists(args[2])) {
      std::fprintf(stderr, "fieldrun_pkg: no folder \"%s\"\n", args[2].c_str());
      return 1;
    }
    // Built under a temporary name, so a failed build leaves no half package behind.
    const std::string temporary = args[1] + ".part";
    package.SetSourceRoot(Wide(args[2]));
    const uint32_t flags = kCreateFlags | (scramble ? kv::kvPkgFile::kScrambledFlag : 0);
    bool ok = package.Open(Wide(temporary), flags) && package.AddFolder(Wide(mask), u"");
    if (ok && package.Entries().size() <= 1) {
      std::fprintf(stderr, "fieldrun_pkg: \"%s\" holds no file matching \"%s\"\n", args[2].c_str(),
                   mask.c_str());
      ok = false;
    }
    package.Close();
    if (!ok || !platform::RenameFile(temporary, args[1])) {
      platform::RemoveFile(temporary);
      return 1;
    }
    return 0;
  }
  if (command == "add" && args.size() == 4) {
    if (!package.Open(Wide(args[1]), kOpenOrCreateFlags)) return 1;
    const bool ok = package.AddFileWithFolders(Wide(args[2]), Wide(args[3]));
    package.Close();
    return ok ? 0 : 1;
  }
  if (command == "list" && args.size() == 2) {
    return package.Open(Wide(args[1]), kv::kvOpenForReading) && package.ListEntries() ? 0 : 1;
  }
  if (command == "extract" && args.size() == 4) {
    return package.Open(Wide(args[1]), kv::kvOpenForReading) && package.Extract(Wide(args[2]), Wide(args[3])) ? 0
                                                                                                    : 1;
  }
  return Usage();
}
