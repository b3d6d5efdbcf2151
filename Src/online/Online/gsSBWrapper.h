#pragma once
// gs::SBWrapper: the server-browser wrapper that lists the hosted games of the local network (in
// the LAN mode) or of the master server. The listing itself comes with online play; until then
// Start only records that browsing runs.
// Rules: any thread, under the wrapper's lock (taken by each call); made and owned by gs::Engine.
#include "app/Process/gsLocable.h"

namespace gs {

class SBWrapper : public Locable {
 public:
  SBWrapper() = default;
  virtual ~SBWrapper() = default;

  // The browser's per-tick work (none while the listing is not started on the kit).
  virtual void Think() {}

  // Starts the server browser (LAN browsing in the LAN mode).
  virtual void Start();
  bool IsStarted();

 private:
  bool m_started = false;
};

}  // namespace gs
