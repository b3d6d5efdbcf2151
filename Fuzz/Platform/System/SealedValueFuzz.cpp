// A remembered password's stored value as the settings file gives it: the text is opened under a
// key of the fuzzer's own (made once in the temporary folder). Whatever the text, opening answers
// nothing or a secret no longer than the box seals, and a value it seals itself opens again.
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/Support/FuzzTarget.h"
#include "platform/System/UserSecretBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::UserSecretBox box((std::filesystem::temp_directory_path() / "fieldrun_sealed_value_fuzz.key").string());
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto opened = box.Open(text);
  if (opened && opened->size() > platform::UserSecretBox::kMaxSecretBytes) __builtin_trap();
  if (size <= 64) {
    const auto sealed = box.Seal(text);
    if (sealed && box.Open(*sealed) != std::optional<std::string>(std::string(text))) __builtin_trap();
  }
  return 0;
}
