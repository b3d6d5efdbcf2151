#pragma once
// Logic messages: the battle's parameterless named signals ("CS::Company::Add", ...). A raiser
// registers its name once (keeping the id in a function-local static) and posts the id whenever
// the event happens; a receiver holds a MessageSubscriber part, subscribes its index to the ids it
// wants and overrides OnMessage. The evaluation queue dispatches after every evaluation: each id
// raised since the last dispatch is delivered once, in ascending id order, to its subscribers in
// subscription order.
// Rules: logic thread only, nothing is locked. The tables live from first use until exit; nothing
// clears the names or the subscriptions between battles.
#include <cstdint>

namespace logic {

// The message's id: the CRC-32 of the name's UTF-16LE code units, as a signed value; 0 for a null
// or empty name, which registers nothing. A different name with an id already taken logs
// "Duplicate message CRC '%s' = '%s'" (the first name, then this one) and shares the id.
int32_t RegisterLogicMessageName(const char16_t* name);
// Marks the id raised; raising it again before the dispatch changes nothing.
void PostLogicMessage(int32_t id);
// Delivers every raised id, smallest first, then forgets them. An id a handler raises that is
// greater than the one being delivered arrives in the same dispatch; a smaller or equal one is
// dropped. A dispatch started from inside a handler does nothing.
void DispatchLogicMessages();

// The receiving part of a class that takes logic messages. Construction takes the lowest free
// subscriber index; destruction gives it back and removes it from every message, also while a
// dispatch is delivering (the removed subscriber is not called again).
class MessageSubscriber {
 public:
  MessageSubscriber();
  MessageSubscriber(const MessageSubscriber&) = delete;
  MessageSubscriber& operator=(const MessageSubscriber&) = delete;
  virtual ~MessageSubscriber();

  // A message this subscriber's index is subscribed to. The base does nothing.
  virtual void OnMessage(int32_t id);

  // Appends the index to the id's subscribers; an index subscribed twice is called twice.
  static void Subscribe(int32_t id, int32_t index);

  // This subscriber's index in the subscriber table.
  int32_t GetSubscriberIndex() const { return m_subscriberIndex; }

 private:
  int32_t m_subscriberIndex;
};

}  // namespace logic
