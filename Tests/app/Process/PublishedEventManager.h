#pragma once
#include "zorez/Events/kvEventManager.h"

// An event manager published as kvEventManager::Instance() while it lives, as the registry
// publishes the one of the program.
class PublishedEventManager : public kv::kvEventManager {
 public:
  PublishedEventManager() { SetInstance(this); }
  ~PublishedEventManager() override { SetInstance(nullptr); }
};
