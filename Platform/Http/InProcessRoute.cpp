#include "platform/Http/InProcessRoute.h"

#include <map>
#include <mutex>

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
  std::lock_guard<std::mutex> lock(routes.mutex);
  if (responder) {
    routes.byHost[Lower(host)] = std::make_shared<const InProcessResponder>(std::move(responder));
  } else {
    routes.byHost.erase(Lower(host));
  }
}

std::shared_ptr<const InProcessResponder> FindInProcessRoute(std::string_view host) {
  Routes& routes = TheRoutes();
  std::lock_guard<std::mutex> lock(routes.mutex);
  const auto found = routes.byHost.find(Lower(host));
  return found != routes.byHost.end() ? found->second : nullptr;
}

}  // namespace platform::http
