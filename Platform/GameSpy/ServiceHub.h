#pragma once
// platform::gamespy::ServiceHub: the in-process stand-in for the online kit's Internet services,
// which no longer exist. Tests install one hub; the Internet services join it as they are built.
// Without an installed hub the programs answer those services as "not available".
// NAT negotiation: two negotiations of two different local sockets pair when they hold the same
// cookie (or two cookies made partners with PairCookies); each is then handed the other's
// 127.0.0.1 address and port by NatThink (platform/GameSpy/GameSpy.h).
// Rules: thread-safe; install and remove the hub while no socket thinks on another thread; the
// hub must outlive its installation.
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform::gamespy {

class ServiceHub {
 public:
  ServiceHub() = default;
  // Removes itself when it is the installed hub.
  ~ServiceHub();
  ServiceHub(const ServiceHub&) = delete;
  ServiceHub& operator=(const ServiceHub&) = delete;

  // Negotiations with cookie `a` pair with those with cookie `b` (as well as with their own).
  void PairCookies(int32_t a, int32_t b);
  bool ArePartners(int32_t a, int32_t b) const;
  // Negotiations registered so far, and those still registered.
  int32_t NegotiationsStarted() const;
  int32_t NegotiationsWaiting() const;

  // Called by the kit's NAT negotiation.
  void AddNegotiation(int32_t cookie, int systemSocket, uint16_t port);
  void RemoveNegotiation(int32_t cookie, int systemSocket);
  // The port of a registered negotiation of another socket that partners `cookie`.
  bool FindPartner(int32_t cookie, int systemSocket, uint16_t* port) const;

 private:
  struct Entry {
    int32_t cookie;
    int systemSocket;
    uint16_t port;
  };
  bool Partners(int32_t a, int32_t b) const;

  mutable std::mutex m_mutex;
  std::vector<Entry> m_entries;
  std::vector<std::pair<int32_t, int32_t>> m_pairs;
  int32_t m_started = 0;
};

// Installs the hub (null removes it). Each call also lets the kit say once more that a service is
// missing.
void InstallServiceHub(ServiceHub* hub);
ServiceHub* InstalledServiceHub();

}  // namespace platform::gamespy
