#pragma once
// UIStartOnSwitch: the mix-in of a multiplayer page whose first work waits until the switch to it
// has completed (the old page gone): the switch job runs OnStart then, once per page however
// often the page is switched to.
// Rules: main thread only.
class UIStartOnSwitch {
 public:
  virtual ~UIStartOnSwitch() = default;
  virtual void OnStart() = 0;

  // The page's OnStart has run.
  bool m_bStarted = false;
};
