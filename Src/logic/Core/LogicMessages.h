#pragma once
// Logic messages: the battle's parameterless named signals ("CS::Company::Add", ...). A raiser
// registers its name once (keeping the id in a function-local static) and posts the id whenever
// the event happens; a receiver holds a MessageSubscriber part, subscribes its index to the ids it
// wants and overrides OnMessage. The evaluation queue dispatches its own battle's bus after every
// evaluation: each id raised since the last dispatch is delivered once, in ascending id order, to
// its subscribers in subscription order.
// Each battle owns its bus (LogicMessageBus, a member of its combat state), so that two battles in
// one process never hear each other. The free functions reach the bound bus: the current combat
// state's, bound together with it (SetCurrentCombatState); outside a battle a process-wide bus
// stands in. A subscriber stays with the bus that was bound when it was made.
// Rules: logic thread only, nothing is locked. The names live from first use until exit.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "zorez/Containers/kvTable.h"

namespace logic {

class MessageSubscriber;

// The message's id: the CRC-32 of the name's UTF-16LE code units, as a signed value; 0 for a null
// or empty name, which registers nothing. A different name with an id already taken logs
// "Duplicate message CRC '%s' = '%s'" (the first name, then this one) and shares the id.
int32_t RegisterLogicMessageName(const char16_t* name);
// Marks the id raised on the bound bus; raising it again before the dispatch changes nothing.
void PostLogicMessage(int32_t id);
// Dispatches the bound bus (LogicMessageBus::Dispatch).
void DispatchLogicMessages();

// The subscribers, subscriptions and raised ids of one battle.
class LogicMessageBus {
 public:
  LogicMessageBus() = default;
  // Subscribers still alive forget the bus (their destruction then touches nothing).
  ~LogicMessageBus();
  LogicMessageBus(const LogicMessageBus&) = delete;
  LogicMessageBus& operator=(const LogicMessageBus&) = delete;

  void Post(int32_t id) { m_raised.insert(id); }
  // Delivers every raised id, smallest first, then forgets them. An id a handler raises that is
  // greater than the one being delivered arrives in the same dispatch; a smaller or equal one is
  // dropped. A dispatch started from inside a handler does nothing.
  void Dispatch();
  // Appends the index to the id's subscribers; an index subscribed twice is called twice.
  void Subscribe(int32_t id, int32_t index) { m_subscriptions[id].push_back(index); }
  // Forgets the raised ids and every subscription (the subscribers keep their indexes).
  void Clear();
  bool HasRaised() const { return !m_raised.empty(); }

 private:
  friend class MessageSubscriber;
  // The dispatch's place in the subscriber list it walks, kept in step when a subscriber's
  // destruction removes entries from that list.
  struct DeliveryCursor {
    int32_t id = 0;
    size_t next = 0;  // the next position to deliver
    size_t end = 0;   // the list's length when the walk began, so later subscriptions wait
  };
  int32_t AddSubscriber(MessageSubscriber* subscriber) { return m_subscribers.Add(subscriber); }
  void RemoveSubscriber(int32_t index);

  kv::kvTable<MessageSubscriber*> m_subscribers;
  std::map<int32_t, std::vector<int32_t>> m_subscriptions;
  std::set<int32_t> m_raised;
  DeliveryCursor* m_cursor = nullptr;
};

// The bus the free functions reach: the bound one, else the process-wide one.
LogicMessageBus& GetBoundLogicMessageBus();
// Binds the bus (null: the process-wide one). SetCurrentCombatState calls it with the state's bus.
void BindLogicMessageBus(LogicMessageBus* bus);
// Test support: unbinds, and clears the process-wide bus.
void ResetLogicMessagesForTests();

// The receiving part of a class that takes logic messages. Construction takes the lowest free
// subscriber index of the bound bus; destruction gives it back and removes it from every message,
// also while a dispatch is delivering (the removed subscriber is not called again).
class MessageSubscriber {
 public:
  MessageSubscriber();
  MessageSubscriber(const MessageSubscriber&) = delete;
  MessageSubscriber& operator=(const MessageSubscriber&) = delete;
  virtual ~MessageSubscriber();

  // A message this subscriber's index is subscribed to. The base does nothing.
  virtual void OnMessage(int32_t id);

  // Appends the index to the id's subscribers on the bound bus; an index subscribed twice is
  // called twice.
  static void Subscribe(int32_t id, int32_t index);
  // The same on this subscriber's own bus.
  void SubscribeTo(int32_t id);

  // This subscriber's index in its bus's subscriber table.
  int32_t GetSubscriberIndex() const { return m_subscriberIndex; }

 private:
  friend class LogicMessageBus;
  LogicMessageBus* m_bus;  // null once the bus is gone
  int32_t m_subscriberIndex;
};

}  // namespace logic
