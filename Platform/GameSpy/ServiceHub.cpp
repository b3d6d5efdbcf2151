#include "platform/GameSpy/ServiceHub.h"

#include <algorithm>
#include <atomic>

namespace platform::gamespy {
namespace detail {
void ForgetServiceSaid();
}

namespace {
std::atomic<ServiceHub*> g_hub{nullptr};
}

ServiceHub::~ServiceHub() {
  ServiceHub* self = this;
  g_hub.compare_exchange_strong(self, nullptr);
}

void ServiceHub::PairCookies(int32_t a, int32_t b) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pairs.emplace_back(a, b);
}

int32_t ServiceHub::NegotiationsStarted() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_started;
}

int32_t ServiceHub::NegotiationsWaiting() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int32_t>(m_entries.size());
}

void ServiceHub::AddNegotiation(int32_t cookie, int systemSocket, uint16_t port) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.push_back({cookie, systemSocket, port});
  ++m_started;
}

void ServiceHub::RemoveNegotiation(int32_t cookie, int systemSocket) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
    return e.cookie == cookie && e.systemSocket == systemSocket;
  });
  if (it != m_entries.end()) m_entries.erase(it);
}

bool ServiceHub::Partners(int32_t a, int32_t b) const {
  if (a == b) return true;
  return std::any_of(m_pairs.begin(), m_pairs.end(), [&](const auto& p) {
    return (p.first == a && p.second == b) || (p.first == b && p.second == a);
  });
}

bool ServiceHub::ArePartners(int32_t a, int32_t b) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return Partners(a, b);
}

bool ServiceHub::FindPartner(int32_t cookie, int systemSocket, uint16_t* port) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const Entry& e : m_entries) {
    if (e.systemSocket != systemSocket && Partners(cookie, e.cookie)) {
      if (port) *port = e.port;
      return true;
    }
  }
  return false;
}

void ServiceHub::ScriptAvailability(std::string_view gameName, std::vector<int32_t> answers) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_availability[std::string(gameName)] = {std::move(answers), 0};
}

int32_t ServiceHub::AvailabilityChecksStarted() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_availabilityChecks;
}

void ServiceHub::StartAvailability(std::string_view gameName) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_availabilityChecks;
  const auto it = m_availability.find(gameName);
  if (it != m_availability.end()) it->second.next = 0;
}

int32_t ServiceHub::NextAvailability(std::string_view gameName) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_availability.find(gameName);
  if (it == m_availability.end() || it->second.answers.empty()) return 1;
  Script& script = it->second;
  const int32_t answer = script.answers[std::min(script.next, script.answers.size() - 1)];
  if (script.next < script.answers.size()) ++script.next;
  return answer;
}

void InstallServiceHub(ServiceHub* hub) {
  g_hub.store(hub);
  detail::ForgetServiceSaid();
}

ServiceHub* InstalledServiceHub() { return g_hub.load(); }

}  // namespace platform::gamespy
