// fieldrun_dump: prints a state dump (what a game client writes when its battle checksum differs
// from the others') as indented "name = value" records, one per line, so that two clients' dumps
// compare with diff.
//
//   fieldrun_dump <dump file> [<output file>]
//
// Without an output file the records go to standard output. Relative paths are taken from the
// folder the tool was started in. Exit code 0 when printed; 1 when the file cannot be read, is not
// a whole state dump or the output cannot be written (one line on stderr, naming the log whose
// record says why); 2 on bad usage.
#include <cstdio>
#include <string>

#include "logic/Combat/StateDump.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Stream/kvFileStream_FS.h"
#include "zorez/Text/kvString.h"

namespace {

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

// Where the tool's log records say why it failed.
std::string LogPath() {
  const kv::kvLog* log = kv::kvLog::Get();
  return log != nullptr && !log->FilePath().empty() ? log->FilePath() : std::string("(none)");
}

int Usage() {
  std::fprintf(stderr, "usage: fieldrun_dump <dump file> [<output file>]\n");
  return kBadUsage;
}

std::string FromStartFolder(const char* path) {
  return kv::kvLog::FromStartingDirectory(kv::kvString::FromUtf8(path)).ToUtf8();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || argv[1][0] == '\0' || argv[1][0] == '-') return Usage();
  const std::string dumpPath = FromStartFolder(argv[1]);
  kv::kvFileStream_FS dump;
  if (!dump.OpenUtf8(dumpPath, kv::kvOpenRead)) {
    std::fprintf(stderr, "fieldrun_dump: cannot read %s\n", dumpPath.c_str());
    return kFailed;
  }
  std::string text;
  if (!logic::PrintStateDump(dump, text)) {
    std::fprintf(stderr, "fieldrun_dump: %s is not a whole state dump; the log %s says why\n", dumpPath.c_str(),
                 LogPath().c_str());
    return kFailed;
  }
  if (argc == 2) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
      std::fprintf(stderr, "fieldrun_dump: cannot write the standard output\n");
      return kFailed;
    }
    return 0;
  }
  const std::string outputPath = FromStartFolder(argv[2]);
  kv::kvFileStream_FS output;
  // Created afresh: an older, longer file must not keep its tail.
  if (!output.OpenUtf8(outputPath, kv::kvOpenWrite | kv::kvOpenCreate) ||
      !output.Write(text.data(), static_cast<uint32_t>(text.size())) || !output.Flush()) {
    std::fprintf(stderr, "fieldrun_dump: cannot write %s\n", outputPath.c_str());
    return kFailed;
  }
  return 0;
}
