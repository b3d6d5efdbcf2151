#include "logic/Game/LogicMessages.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "zorez/Containers/kvTable.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/StringId.h"

namespace logic {
namespace {

// The dispatch's place in the subscriber list it walks, kept in step when a subscriber's
// destruction removes entries from that list.
struct DeliveryCursor {
  int32_t id = 0;
  size_t next = 0;  // the next position to deliver
  size_t end = 0;   // the list's length when the walk began, so later subscriptions wait
};

struct MessageTables {
  std::map<int32_t, std::u16string> names;
  kv::kvTable<MessageSubscriber*> subscribers;
  std::map<int32_t, std::vector<int32_t>> subscriptions;
  std::set<int32_t> raised;
  DeliveryCursor* cursor = nullptr;
};

// Left to the end of the process on purpose: subscribers in static objects may go after it.
MessageTables& Tables() {
  static MessageTables* tables = new MessageTables();
  return *tables;
}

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
  auto [entry, added] = Tables().names.emplace(id, text);
  if (!added && entry->second != text) {
    kv::kvLog::Error(u"Duplicate message CRC '%s' = '%s'", entry->second.c_str(), text.c_str());
  }
  return id;
}

void PostLogicMessage(int32_t id) { Tables().raised.insert(id); }

void DispatchLogicMessages() {
  MessageTables& tables = Tables();
  if (tables.raised.empty() || tables.cursor) return;
  // Insertions into the set keep its iterators valid: a greater id raised by a handler is reached
  // by this walk, a smaller one is not.
  for (auto raised = tables.raised.begin(); raised != tables.raised.end(); ++raised) {
    auto list = tables.subscriptions.find(*raised);
    if (list == tables.subscriptions.end()) continue;
    DeliveryCursor cursor{*raised, 0, list->second.size()};
    tables.cursor = &cursor;
    while (cursor.next < cursor.end) {
      const int32_t index = list->second[cursor.next++];
      if (MessageSubscriber** subscriber = tables.subscribers.Find(index)) (*subscriber)->OnMessage(*raised);
    }
    tables.cursor = nullptr;
  }
  tables.raised.clear();
}

MessageSubscriber::MessageSubscriber() : m_subscriberIndex(Tables().subscribers.Add(this)) {}

MessageSubscriber::~MessageSubscriber() {
  MessageTables& tables = Tables();
  if (!tables.subscribers.IsValid(m_subscriberIndex)) return;
  for (auto& [id, indices] : tables.subscriptions) {
    DeliveryCursor* cursor = tables.cursor && tables.cursor->id == id ? tables.cursor : nullptr;
    for (size_t i = indices.size(); i-- > 0;) {
      if (indices[i] != m_subscriberIndex) continue;
      indices.erase(indices.begin() + static_cast<std::ptrdiff_t>(i));
      if (cursor) {
        if (i < cursor->next) --cursor->next;
        if (i < cursor->end) --cursor->end;
      }
    }
  }
  tables.subscribers.Remove(m_subscriberIndex);
}

void MessageSubscriber::OnMessage(int32_t /*id*/) {}

void MessageSubscriber::Subscribe(int32_t id, int32_t index) { Tables().subscriptions[id].push_back(index); }

}  // namespace logic
