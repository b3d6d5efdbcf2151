// A fortification cache file as the battle start reads it, appended to a manager that already
// holds a fortification; a cache that loads is then written out again.
#include <memory>

#include "fuzz/Support/FuzzTarget.h"
#include "logic/Fortification/LFortificationManager.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  logic::LFortificationManager manager;
  auto held = std::make_unique<logic::LFortification>();
  held->m_nFortID = 0;
  manager.addFortification(std::move(held));
  kv::kvMemStream input(const_cast<uint8_t*>(data), static_cast<uint32_t>(size), true);
  if (!manager.readCacheStream(input)) return 0;
  for (const auto& fortification : manager.m_conFortifications)
    for (const int32_t link : fortification->m_vecLinkedFortNumbers)
      if (link < 0 || static_cast<size_t>(link) >= manager.m_conFortifications.size()) __builtin_trap();
  kv::kvMemStream output;
  manager.m_bCacheMode = true;
  ArchiveHolder holder;
  kv::SaveRoot(*holder.CreateBinarySigned("FORTIFICATIONS V 2"), output, manager);
  manager.m_bCacheMode = false;
  return 0;
}
