#pragma once
// The messenger's plug-ins: IMPlugin knows the messenger that owns it; IMPluginProcessor adds the
// availability machine the messenger drives once a frame. While available a processor gets
// Process every frame; when IsAvailable turns false it gets OnUnavailable (no Process that frame)
// and is asked again only after more than a second of the injectable clock's time, and when it
// answers true again OnAvailable comes before the next Process. A processor that was never
// available gets no OnUnavailable.
// Rules: main thread only; a plug-in is made and deleted by its messenger and never outlives it.

class IMMessenger;

class IMPlugin {
 public:
  explicit IMPlugin(IMMessenger* messenger) : m_pMessenger(messenger) {}
  IMPlugin(const IMPlugin&) = delete;
  IMPlugin& operator=(const IMPlugin&) = delete;
  virtual ~IMPlugin() = default;

 protected:
  IMMessenger* const m_pMessenger;
};

class IMPluginProcessor : public IMPlugin {
 public:
  // Seconds an unavailable processor waits, more than which passes before it is asked again.
  static constexpr double kRetrySeconds = 1.0;

  explicit IMPluginProcessor(IMMessenger* messenger) : IMPlugin(messenger) {}

  // The service behind the plug-in can be used now.
  virtual bool IsAvailable() { return true; }
  // The service has become usable.
  virtual void OnAvailable() {}
  // Per-frame work while the service is usable.
  virtual void Process() {}
  // The service has stopped being usable.
  virtual void OnUnavailable() {}

  // Once a frame, from the messenger.
  void Update();

 private:
  bool m_bAvailable = false;
  // Clock seconds of the last question while unavailable (double: the monotonic clock's seconds
  // can be large enough for a float to lose the second).
  double m_fLastCheckTime = 0.0;
  bool m_bWasUnavailable = true;
};
