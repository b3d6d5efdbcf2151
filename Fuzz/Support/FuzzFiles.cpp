#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz/Support/FuzzTarget.h"
#include "platform/System/Files.h"

namespace fuzz {

std::string WriteScratchFile(const uint8_t* data, size_t size, const char* suffix) {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/fieldrun-fuzz-" + std::to_string(::getpid());
    platform::CreateDirectories(path);
    return path;
  }();
  // The folder goes with the process (unless it crashes: then its input is worth keeping).
  // Registered after the folder's name is made, so it runs before that name is destroyed.
  static const bool removedAtExit = (std::atexit([] { std::filesystem::remove_all(folder); }), true);
  (void)removedAtExit;
  const std::string path = folder + "/input" + suffix;
  // A plain rewrite: no rename or sync, since nothing but this process reads the file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

std::u16string Utf16Of(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  return text;
}

}  // namespace fuzz
