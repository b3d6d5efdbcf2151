// A model fortification file as the manager reads it: bytes widened with the western code page,
// then parsed into doors and windows.
#include <string_view>

#include "fuzz/Support/FuzzTarget.h"
#include "logic/Fortification/ModelFortFile.h"
#include "zorez/Text/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text =
      kv::NarrowToWide(std::string_view(reinterpret_cast<const char*>(data), size), kv::kCodePageWestern);
  logic::ModelFortElements elements;
  logic::ParseModelFortFile(text, u"fuzz://model", elements);
  return 0;
}
