// A small stand-in for the logic messages: enough for the evaluation queue's dispatch after every
// evaluation. The message registry proper replaces this file.
#include "logic/Game/LogicMessages.h"

#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "zorez/Text/StringId.h"

namespace logic {

namespace {

struct MessageTables {
  std::set<int32_t> raised;
  std::map<int32_t, std::vector<int32_t>> subscriptions;
  std::vector<MessageSubscriber*> subscribers;  // by index; null marks a free index
};

MessageTables& Tables() {
  static MessageTables tables;
  return tables;
}

}  // namespace

int32_t RegisterLogicMessageName(const char16_t* name) {
  if (name == nullptr || *name == 0) return 0;
  std::vector<uint8_t> bytes;
  for (const char16_t* p = name; *p != 0; ++p) {
    bytes.push_back(static_cast<uint8_t>(*p & 0xFF));
    bytes.push_back(static_cast<uint8_t>(*p >> 8));
  }
  return static_cast<int32_t>(Crc32(bytes.data(), bytes.size()));
}

void PostLogicMessage(int32_t id) { Tables().raised.insert(id); }

void DispatchLogicMessages() {
  MessageTables& t = Tables();
  // Ascending; an id a handler raises above the current one comes in this dispatch, others never.
  for (auto next = t.raised.begin(); next != t.raised.end();) {
    const int32_t id = *next;
    auto it = t.subscriptions.find(id);
    if (it != t.subscriptions.end()) {
      const std::vector<int32_t> indices = it->second;  // a handler may subscribe or leave
      for (int32_t index : indices) {
        if (index >= 0 && static_cast<size_t>(index) < t.subscribers.size() && t.subscribers[index] != nullptr)
          t.subscribers[index]->OnMessage(id);
      }
    }
    next = t.raised.upper_bound(id);
  }
  t.raised.clear();
}

MessageSubscriber::MessageSubscriber() {
  auto& subscribers = Tables().subscribers;
  for (size_t i = 0; i < subscribers.size(); ++i) {
    if (subscribers[i] == nullptr) {
      subscribers[i] = this;
      m_subscriberIndex = static_cast<int32_t>(i);
      return;
    }
  }
  m_subscriberIndex = static_cast<int32_t>(subscribers.size());
  subscribers.push_back(this);
}

MessageSubscriber::~MessageSubscriber() {
  MessageTables& t = Tables();
  for (auto& [id, indices] : t.subscriptions) std::erase(indices, m_subscriberIndex);
  t.subscribers[static_cast<size_t>(m_subscriberIndex)] = nullptr;
}

void MessageSubscriber::OnMessage(int32_t) {}

void MessageSubscriber::Subscribe(int32_t id, int32_t index) { Tables().subscriptions[id].push_back(index); }

}  // namespace logic
