#include "platform/System/NamedEvent.h"

#include <map>
#include <mutex>

namespace platform {
namespace {

struct Registry {
  std::mutex lock;
  std::map<std::u16string, std::weak_ptr<ManualResetEvent>> events;

  // Forgets the names whose last handle is gone. Called with the lock held.
  void Prune() {
    for (auto it = events.begin(); it != events.end();) {
      it = it->second.expired() ? events.erase(it) : std::next(it);
    }
  }
};

// Leaked on purpose: handles may be dropped by static destructors after any registry would end.
Registry& TheRegistry() {
  static Registry* registry = new Registry();
  return *registry;
}

}  // namespace

EventHandle CreateNamedEvent(const std::u16string& name) {
  if (name.empty()) return nullptr;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.Prune();
  if (EventHandle existing = registry.events[name].lock()) return existing;
  auto created = std::make_shared<ManualResetEvent>(false);
  registry.events[name] = created;
  return created;
}

EventHandle OpenNamedEvent(const std::u16string& name) {
  if (name.empty()) return nullptr;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto it = registry.events.find(name);
  return it == registry.events.end() ? nullptr : it->second.lock();
}

}  // namespace platform
