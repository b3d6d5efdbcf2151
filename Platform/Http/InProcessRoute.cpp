/*
 * Keeps one process-wide table from lower-cased host name to responder, guarded by its own mutex.
 * Lookups hand out shared pointers, and the pointer's use count tells a route change when the last
 * running call has ended.
 */
#include "platform/Http/InProcessRoute.h"

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace platform::http {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

struct Routes {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const InProcessResponder>> byHost;
};

Routes& TheRoutes() {
  static Routes routes;
  return routes;
}

}  // namespace

void SetInProcessRoute(std::string_view host, InProcessResponder responder) {
  Routes& routes = TheRoutes();
  // Declared outside the locked block so that the wait below runs without the mutex, and lookups
  // of other hosts go on meanwhile.
  std::shared_ptr<const InProcessResponder> old;
  {
    std::lock_guard<std::mutex> lock(routes.mutex);
    const std::string key = Lower(host);
    const auto found = routes.byHost.find(key);
    // Leaves a null pointer in the map, which no lookup can see: the entry is overwritten or
    // erased before the lock is released.
    if (found != routes.byHost.end()) old = std::move(found->second);
    if (responder) {
      routes.byHost[key] = std::make_shared<const InProcessResponder>(std::move(responder));
    } else if (found != routes.byHost.end()) {
      routes.byHost.erase(found);
    }
  }
  // Out of the map nobody can take the old responder again; each running call holds a copy of
  // the pointer until it has answered.
  while (old && old.use_count() > 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::shared_ptr<const InProcessResponder> FindInProcessRoute(std::string_view host) {
  Routes& routes = TheRoutes();
  std::lock_guard<std::mutex> lock(routes.mutex);
  const auto found = routes.byHost.find(Lower(host));
  return found != routes.byHost.end() ? found->second : nullptr;
}

}  // namespace platform::http
