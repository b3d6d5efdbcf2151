#include "logic/Core/LogicMessages.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "zorez/Log/kvLog.h"
#include "zorez/Text/StringId.h"

namespace logic {
namespace {

// Left to the end of the process on purpose: subscribers in static objects may go after it.
std::map<int32_t, std::u16string>& Names() {
  static auto* names = new std::map<int32_t, std::u16string>();
  return *names;
}

// The bus of code that runs outside any battle; left to the end of the process like the names.
LogicMessageBus& ProcessBus() {
  static auto* bus = new LogicMessageBus();
  return *bus;
}

LogicMessageBus* g_boundBus = nullptr;

int32_t NameCrc(const std::u16string& name) {
  std::vector<unsigned char> bytes;
  bytes.reserve(name.size() * 2);
  for (char16_t unit : name) {
    bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
    bytes.push_back(static_cast<unsigned char>(unit >> 8));
  }
  return static_cast<int32_t>(Crc32(bytes.data(), bytes.size()));
}

}  // namespace

int32_t RegisterLogicMessageName(const char16_t* name) {
  if (!name || !*name) return 0;
  const std::u16string text(name);
  const int32_t id = NameCrc(text);
  auto [entry, added] = Names().emplace(id, text);
  if (!added && entry->second != text) {
    kv::kvLog::Error(u"Duplicate message CRC '%s' = '%s'", entry->second.c_str(), text.c_str());
  }
  return id;
}

LogicMessageBus& GetBoundLogicMessageBus() { return g_boundBus ? *g_boundBus : ProcessBus(); }

void BindLogicMessageBus(LogicMessageBus* bus) { g_boundBus = bus; }

void ResetLogicMessagesForTests() {
  g_boundBus = nullptr;
  ProcessBus().Clear();
}

void PostLogicMessage(int32_t id) { GetBoundLogicMessageBus().Post(id); }

void DispatchLogicMessages() { GetBoundLogicMessageBus().Dispatch(); }

LogicMessageBus::~LogicMessageBus() {
  m_subscribers.ForEach([](int32_t, MessageSubscriber* subscriber) { subscriber->m_bus = nullptr; });
  if (g_boundBus == this) g_boundBus = nullptr;
}

void LogicMessageBus::Dispatch() {
  if (m_raised.empty() || m_cursor) return;
  // Insertions into the set keep its iterators valid: a greater id raised by a handler is reached
  // by this walk, a smaller one is not.
  for (auto raised = m_raised.begin(); raised != m_raised.end(); ++raised) {
    auto list = m_subscriptions.find(*raised);
    if (list == m_subscriptions.end()) continue;
    DeliveryCursor cursor{*raised, 0, list->second.size()};
    m_cursor = &cursor;
    while (cursor.next < cursor.end) {
      const int32_t index = list->second[cursor.next++];
      if (MessageSubscriber** subscriber = m_subscribers.Find(index)) (*subscriber)->OnMessage(*raised);
    }
    m_cursor = nullptr;
  }
  m_raised.clear();
}

void LogicMessageBus::Clear() {
  if (m_cursor) return;  // never under a delivery's feet
  m_raised.clear();
  m_subscriptions.clear();
}

void LogicMessageBus::RemoveSubscriber(int32_t index) {
  if (!m_subscribers.IsValid(index)) return;
  for (auto& [id, indices] : m_subscriptions) {
    DeliveryCursor* cursor = m_cursor && m_cursor->id == id ? m_cursor : nullptr;
    for (size_t i = indices.size(); i-- > 0;) {
      if (indices[i] != index) continue;
      indices.erase(indices.begin() + static_cast<std::ptrdiff_t>(i));
      if (cursor) {
        if (i < cursor->next) --cursor->next;
        if (i < cursor->end) --cursor->end;
      }
    }
  }
  m_subscribers.Remove(index);
}

MessageSubscriber::MessageSubscriber()
    : m_bus(&GetBoundLogicMessageBus()), m_subscriberIndex(m_bus->AddSubscriber(this)) {}

MessageSubscriber::~MessageSubscriber() {
  if (m_bus) m_bus->RemoveSubscriber(m_subscriberIndex);
}

void MessageSubscriber::OnMessage(int32_t /*id*/) {}

void MessageSubscriber::Subscribe(int32_t id, int32_t index) { GetBoundLogicMessageBus().Subscribe(id, index); }

void MessageSubscriber::SubscribeTo(int32_t id) {
  if (m_bus) m_bus->Subscribe(id, m_subscriberIndex);
}

}  // namespace logic
