#include "engine/Core/crvEventHandler.h"

#include <utility>

#include "engine/Core/EventHandlerList.h"

namespace crv {
namespace {

struct Lists {
  // The main object's list while one exists.
  std::shared_ptr<EventHandlerList> main;
  // Made on first use, for handlers made while no main object exists.
  std::unique_ptr<EventHandlerList> pending;
};

Lists& State() {
  static Lists lists;
  return lists;
}

}  // namespace

void SetMainEventHandlers(std::shared_ptr<EventHandlerList> list) {
  Lists& lists = State();
  if (lists.main) lists.main->clear();
  lists.main = std::move(list);
  if (lists.main && lists.pending) {
    lists.main->takeAll(*lists.pending);
    lists.pending.reset();
  }
}

std::shared_ptr<EventHandlerList> MainEventHandlers() { return State().main; }

size_t PendingEventHandlerCount() {
  const Lists& lists = State();
  return lists.pending ? lists.pending->size() : 0;
}

bool IsEventHandlerListening(const crvEventHandler* handler) {
  const Lists& lists = State();
  return (lists.main && lists.main->contains(handler)) || (lists.pending && lists.pending->contains(handler));
}

}  // namespace crv

crvEventHandler::crvEventHandler() {
  crv::Lists& lists = crv::State();
  if (lists.main) {
    lists.main->add(this);
    return;
  }
  if (!lists.pending) lists.pending = std::make_unique<crv::EventHandlerList>();
  lists.pending->add(this);
}

crvEventHandler::~crvEventHandler() {
  // Whichever list holds it; a handler of a main object that went away stands in neither.
  crv::Lists& lists = crv::State();
  if (lists.main) lists.main->remove(this);
  if (lists.pending) lists.pending->remove(this);
}
