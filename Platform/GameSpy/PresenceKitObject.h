#pragma once
// The presence part's object as the kit's sources share it: its notice callbacks, the hub it
// talks to (none: the default backend, where the service is not available), the recorded profile
// cache path and the queue of callbacks run by PresenceProcess.
#include <string>

#include "platform/GameSpy/KitQueue.h"
#include "platform/GameSpy/Presence.h"

namespace platform::gamespy {

class PresenceHub;

class PresenceKit : public KitQueue {
 public:
  explicit PresenceKit(PresenceHub* hub) : hub(hub) {}

  struct Notice {
    PresenceNoticeCallback callback = nullptr;
    void* context = nullptr;
  };
  Notice notices[kPresenceNoticeCount];
  PresenceHub* const hub;
  std::u16string cachePath;
};

}  // namespace platform::gamespy
