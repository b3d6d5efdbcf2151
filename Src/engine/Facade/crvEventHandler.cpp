#include "engine/Facade/crvEventHandler.h"

#include <algorithm>
#include <vector>

namespace {

// Registered handlers; a removed one leaves a null slot while an event is being raised.
struct HandlerList {
  std::vector<crvEventHandler*> handlers;
  int32_t raising = 0;
};

HandlerList& Handlers() {
  static HandlerList list;
  return list;
}

}  // namespace

crvEventHandler::crvEventHandler() { Handlers().handlers.push_back(this); }

crvEventHandler::~crvEventHandler() {
  HandlerList& list = Handlers();
  auto it = std::find(list.handlers.begin(), list.handlers.end(), this);
  if (it == list.handlers.end()) return;
  if (list.raising > 0) {
    *it = nullptr;
  } else {
    list.handlers.erase(it);
  }
}

void crvEventHandler::RaiseEvent(int32_t kind, int32_t subCommand, void* userData) {
  HandlerList& list = Handlers();
  ++list.raising;
  // Handlers registered during the event see the next one.
  const size_t count = list.handlers.size();
  for (size_t i = 0; i < count; ++i) {
    if (crvEventHandler* handler = list.handlers[i]) handler->handleEvent(kind, subCommand, userData);
  }
  if (--list.raising == 0) std::erase(list.handlers, nullptr);
}
