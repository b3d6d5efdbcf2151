#pragma once
// A recorder of the events one online wrapper (peer, presence) posts on queue 0, with their
// payloads, shared by the wrappers' tests.
#include <cstdint>
#include <string>
#include <vector>

#include "zorez/Events/kvEventManager.h"
#include "zorez/Events/kvEventer.h"
#include "zorez/Text/kvDataStorage.h"

namespace test {

// One event as a listener got it.
struct WrapperEvent {
  std::u16string name;  // "PlayerJoined", "BuddyMessage", ...
  kv::kvDataStorage payload;
  bool hasPayload = false;
};

class WrapperEvents : public kv::kvEventer {
 public:
  // Listens to every event of the wrapper; names[i] names its event i (one name per event).
  template <class Wrapper>
  WrapperEvents(const Wrapper& wrapper, const char16_t* const (&names)[Wrapper::kEventCount])
      : m_sender(wrapper.GetEventerId()) {
    for (int32_t i = 0; i < Wrapper::kEventCount; ++i) {
      m_events.push_back({wrapper.GetEvent(static_cast<typename Wrapper::Event>(i)), names[i]});
    }
    Listen();
  }
  void OnEvent();
  // The events named so, in order.
  std::vector<WrapperEvent> Named(const char16_t* name) const;
  int32_t Count(const char16_t* name) const { return static_cast<int32_t>(Named(name).size()); }
  std::vector<WrapperEvent> all;

 private:
  struct Listened {
    int32_t id;
    const char16_t* name;
  };
  void Listen();

  int32_t m_sender;
  std::vector<Listened> m_events;
};

}  // namespace test
