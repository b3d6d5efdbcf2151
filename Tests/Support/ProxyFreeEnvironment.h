#pragma once
// Clears the proxy variables of the environment (http_proxy, https_proxy, all_proxy in both
// cases) for the object's lifetime, so that requests to a test server on 127.0.0.1 go there
// directly; restores them afterwards.
#include <cstdlib>
#include <map>
#include <string>

namespace test {

class ProxyFreeEnvironment {
 public:
  ProxyFreeEnvironment() {
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      if (const char* value = std::getenv(name)) m_saved[name] = value;
      ::unsetenv(name);
    }
  }
  ~ProxyFreeEnvironment() {
    for (const auto& [name, value] : m_saved) ::setenv(name.c_str(), value.c_str(), 1);
  }
  ProxyFreeEnvironment(const ProxyFreeEnvironment&) = delete;
  ProxyFreeEnvironment& operator=(const ProxyFreeEnvironment&) = delete;

 private:
  std::map<std::string, std::string> m_saved;
};

}  // namespace test
