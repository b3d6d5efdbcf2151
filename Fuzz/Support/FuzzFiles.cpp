#include <unistd.h>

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
  const std::string path = folder + "/input" + suffix;
  platform::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(data), size));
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
