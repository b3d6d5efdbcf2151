#pragma once
// How the LAN pages read the server browser: under the online engine's lock, then the browser's,
// and only while browsing runs. Each read hands the browsed table or one entry to a reader and
// answers the reader's result; without an engine, a running browser or the entry: false.
// Rules: main thread; the pointers handed over are valid only inside the reader.
#include "online/Online/gsEngine.h"
#include "online/Online/gsSBWrapper.h"

template <class Reader>
bool ReadBrowsedTable(Reader read) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  gs::LocableGuard hold(*engine);
  gs::SBWrapper* browser = engine->GetSBWrapper();
  if (browser == nullptr || !browser->IsStarted()) return false;
  gs::LocableGuard listing(*browser);
  const gs::SBWrapper::ServerTable* table = nullptr;
  if (browser->GetServerList(&table) != 3 || table == nullptr) return false;
  return read(*table, engine->GetUniqueId());
}

template <class Reader>
bool ReadBrowsedEntry(const kv::kvString& uniqueId, Reader read) {
  return ReadBrowsedTable([&](const gs::SBWrapper::ServerTable& table, const kv::kvString&) {
    const auto found = table.find(uniqueId);
    return found != table.end() && read(found->second);
  });
}

// Browsing runs.
inline bool IsLanBrowsing() {
  return ReadBrowsedTable([](const gs::SBWrapper::ServerTable&, const kv::kvString&) { return true; });
}
