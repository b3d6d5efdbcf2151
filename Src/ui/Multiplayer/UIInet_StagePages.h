#pragma once
// The Internet screen's small pages that ask for a new game's name and options
// (UIInet_CreateStagePage) or for a passworded game's password (UIInet_JoinStagePage) and then run
// the waiting dialog with the network page's event, and the job tree that creates a staging room
// (CreateStageJob). They are not there yet: a page logs that, stays hidden and is destroyed with
// its parent; the job fails at once with an error text, which the network page shows.
// Rules: main thread only.
#include <cstdint>

#include "online/Online/gsJob.h"
#include "zorez/XWin/XWinLua.h"

class UIInet_CreateStagePage : public kv::XWinLua {
 public:
  UIInet_CreateStagePage(kv::XWin* parent, int32_t finishedEvent);
};

class UIInet_JoinStagePage : public kv::XWinLua {
 public:
  UIInet_JoinStagePage(kv::XWin* parent, const kv::kvString& gameName, int32_t finishedEvent);
};

// The jobs that publish the game's keys and create its staging room; the caller owns them.
gs::Job* CreateStageJob(const kv::kvString& name, bool ranked, const kv::kvString& password);
