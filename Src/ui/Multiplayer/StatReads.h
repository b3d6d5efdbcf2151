#pragma once
// How the Internet pages read the statistics service: under the online engine's lock, then the
// service's. The reader gets the engine and the service; without an engine: nothing, false.
// Rules: main thread; what the service hands out is valid only inside the reader.
#include <mutex>

#include "online/Online/gsEngine.h"

template <class Reader>
bool ReadStats(Reader read) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  gs::LocableGuard hold(*engine);
  gs::StatService& stats = engine->GetStatService();
  std::lock_guard<std::recursive_mutex> own(stats.GetLock());
  read(*engine, stats);
  return true;
}
