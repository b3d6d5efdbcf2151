#pragma once
// IMMessenger: the instant messenger's window as the other screens reach it. The one messenger
// floats over every screen from the first multiplayer screen on; the multiplayer game screen makes
// it and destroys it with itself. Other screens reach it only through the instance pointer, which
// is null while there is none (as now: the messenger itself is not built yet, so every caller
// checks the pointer): they open or close its body, suspend and resume it, open the quick game
// chat, set the window that gets the focus back, and listen to its events (the names below, under
// the messenger's eventer name; "NewHistoryItemAdded" carries "mine", "text" and "color",
// "IndicatorStatusChanged" carries "status").
// Rules: main thread only.
#include <cstdint>

class IMMessenger {
 public:
  static constexpr const char16_t* kEventBodyStatusChanged = u"BodyStatusChanged";
  static constexpr const char16_t* kEventNewHistoryItemAdded = u"NewHistoryItemAdded";
  static constexpr const char16_t* kEventIndicatorStatusChanged = u"IndicatorStatusChanged";

  // The live messenger, null when there is none.
  static IMMessenger* GetInstance() { return s_pInstance; }

  virtual ~IMMessenger() = default;

  // Opens (true) or closes the messenger's body.
  virtual void SetOpened(bool opened) = 0;
  // Suspends (true) or resumes the messenger.
  virtual void SetSuspended(bool suspended) = 0;
  virtual bool IsBodyOpen() const = 0;
  // Opens the quick game chat on its own.
  virtual void ShowStandaloneSend() = 0;

  // The window that gets the focus back when the messenger lets it go; -1 for none.
  int32_t m_nFocusWindowId = -1;

 protected:
  // The messenger publishes itself while it lives.
  static void SetInstance(IMMessenger* messenger) { s_pInstance = messenger; }

 private:
  static inline IMMessenger* s_pInstance = nullptr;
};
