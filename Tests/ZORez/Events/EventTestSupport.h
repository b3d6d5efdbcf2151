#pragma once
// A listener that records what it was called for, for the event manager's tests.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "zorez/Events/kvEventManager.h"

namespace eventtest {

struct Call {
  std::string who;
  int32_t eventId;
  int32_t sender;
  std::string payload;  // the payload bytes as text
  const void* payloadPointer;
};

class Recorder {
 public:
  Recorder(kv::kvEventManager& manager, std::string name, int32_t queue,
           std::vector<Call>* log)
      : m_manager(manager), m_name(std::move(name)), m_queue(queue), m_log(log) {
    m_id = manager.RegisterEventer(this, kv::kvString::FromUtf8(m_name));
  }

  void OnEvent() {
    const kv::kvEventManager::CurrentEvent* current = m_manager.GetCurrentEvent(m_queue);
    Call call{m_name, -1, -1, {}, nullptr};
    if (current) {
      call.eventId = current->eventId;
      call.sender = current->sender;
      call.payloadPointer = current->payload;
      if (current->payload && current->size)
        call.payload.assign(static_cast<const char*>(current->payload), current->size);
      if (markHandled) m_manager.GetCurrentEvent(m_queue)->handled = 1;
    }
    m_log->push_back(call);
    if (then) then();
  }

  void OnOther() { m_log->push_back(Call{m_name + ".other", -1, -1, {}, nullptr}); }

  int32_t Listen(const kv::kvString& event) {
    return m_manager.AddListener(event, m_id, this, &Recorder::OnEvent, m_queue);
  }

  int32_t Id() const { return m_id; }
  int32_t Queue() const { return m_queue; }

  bool markHandled = false;
  std::function<void()> then;  // runs inside the listener, after recording

 private:
  kv::kvEventManager& m_manager;
  std::string m_name;
  int32_t m_queue;
  std::vector<Call>* m_log;
  int32_t m_id;
};

// An event manager published as kvEventManager::Instance() while it lives, as the registry
// publishes the one of the program.
class PublishedEventManager : public kv::kvEventManager {
 public:
  PublishedEventManager() { SetInstance(this); }
  ~PublishedEventManager() override { SetInstance(nullptr); }
};

inline std::vector<std::string> Who(const std::vector<Call>& calls) {
  std::vector<std::string> names;
  for (const Call& c : calls) names.push_back(c.who);
  return names;
}

}  // namespace eventtest
