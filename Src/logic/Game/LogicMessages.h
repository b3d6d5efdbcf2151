#pragma once
// Logic messages: the battle's parameterless named signals. Battle code raises them while an
// evaluation runs; the evaluation queue delivers them right after that evaluation.
// Rules: logic thread only; nothing is locked.
#include <cstdint>

namespace logic {

// The id of a message name (the CRC-32 of its UTF-16LE units); 0 for a null or empty name.
int32_t RegisterLogicMessageName(const char16_t* name);
// Marks the id raised; raised several times before the next dispatch it is delivered once.
void PostLogicMessage(int32_t id);
// Delivers every raised id to its subscribers and empties the raised set.
void DispatchLogicMessages();

// A receiver of logic messages: takes a subscriber index while it lives.
class MessageSubscriber {
 public:
  // Takes the lowest free subscriber index.
  MessageSubscriber();
  // Unsubscribes its index from every message and frees it.
  ~MessageSubscriber();
  MessageSubscriber(const MessageSubscriber&) = delete;
  MessageSubscriber& operator=(const MessageSubscriber&) = delete;

  // Called for every delivered id this subscriber subscribed to; the base does nothing.
  virtual void OnMessage(int32_t id);
  // Adds the subscriber index to the id's list (twice subscribed, twice delivered).
  void Subscribe(int32_t id, int32_t index);
  // This subscriber's index.
  int32_t GetSubscriberIndex() const { return m_subscriberIndex; }

 private:
  int32_t m_subscriberIndex = -1;
};

}  // namespace logic
