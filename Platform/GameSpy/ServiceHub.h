#pragma once
// platform::gamespy::ServiceHub: the in-process stand-in for the online kit's Internet services,
// which no longer exist. Tests install one hub; the Internet services join it as they are built.
// Without an installed hub the programs answer those services as "not available".
// NAT negotiation: two negotiations of two different local sockets pair when they hold the same
// cookie (or two cookies made partners with PairCookies); each is then handed the other's
// 127.0.0.1 address and port by NatThink (platform/GameSpy/GameSpy.h).
// Availability: the answers a test scripts for a game name are given one per poll, the last one
// again and again; a game without a script is available (1).
// The hub opens no socket of its own; the programs never install one.
// Rules: thread-safe; install and remove the hub while no socket thinks on another thread; the
// hub must outlive its installation.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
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

  // Availability answers of a game name, and the checks started so far.
  void ScriptAvailability(std::string_view gameName, std::vector<int32_t> answers);
  int32_t AvailabilityChecksStarted() const;
  // Called by the kit's availability check.
  void StartAvailability(std::string_view gameName);
  int32_t NextAvailability(std::string_view gameName);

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
  struct Script {
    std::vector<int32_t> answers;
    size_t next = 0;
  };
  std::map<std::string, Script, std::less<>> m_availability;
  int32_t m_availabilityChecks = 0;
};

// Installs the hub (null removes it). Each call also lets the kit say once more that a service is
// missing.
void InstallServiceHub(ServiceHub* hub);
ServiceHub* InstalledServiceHub();

}  // namespace platform::gamespy
