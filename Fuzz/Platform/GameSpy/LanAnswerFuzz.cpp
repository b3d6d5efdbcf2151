// The browser's side of the LAN query protocol: the answer reader with a small and a large key
// cap, and the writer's round trip of what was read (it must read back the same).
#include <cstdlib>

#include "fuzz/Support/FuzzTarget.h"
#include "platform/GameSpy/LanQuery.h"

namespace gs = platform::gamespy;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gs::LanAnswer few, all;
  const bool readFew = gs::ParseLanAnswer(data, size, 3, &few);
  const bool readAll = gs::ParseLanAnswer(data, size, 255, &all);
  if (readFew != readAll) std::abort();
  if (!readAll) return 0;
  if (few.keys.size() > 3) std::abort();
  gs::LanAnswerWriter writer;
  writer.Begin(all.requestId, all.gameName, 255);
  for (const auto& [name, value] : all.keys) {
    if (!writer.Add(name, value)) std::abort();
  }
  gs::LanAnswer again;
  if (!gs::ParseLanAnswer(writer.Data(), writer.Size(), 255, &again)) std::abort();
  if (again.requestId != all.requestId || again.gameName != all.gameName || again.keys != all.keys) std::abort();
  return 0;
}
