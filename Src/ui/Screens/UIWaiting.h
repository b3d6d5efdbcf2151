#pragma once
// UIWaiting: the window an online step shows while its job tree runs (logging in, creating or
// joining a stage, looking for an opponent, ...), over the page that started the work, with an
// optional Cancel button ("btnCancel" of "Data/GUI/Outgame/Multiplayer/UIWaiting.lua"). The window
// owns the tree and drives it once a frame; the tree starts on the first frame. When it ends
// (finished, failed or cancelled) the window posts the caller's event once, with the outcome
// {"name": the window's name, "success": 1/0, "canceled": 1/0} as kv::kvDataStorage text, and
// destroys itself; the caller never polls. Destroyed from outside (with its parent page, say) it
// aborts the tree and posts nothing.
// Rules: main thread only. The window never outlives its tree, nor the tree the window: after the
// frame or the click in which the tree ended, the window is gone.
#include <cstdint>

#include "online/Online/gsJob.h"
#include "ui/Screens/UICommon.h"

class UIWaiting : public UICommon, public gs::JobProcessor {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIWaiting.lua";
  static constexpr const char16_t* kCancelButton = u"btnCancel";
  // The busy cursor, on the window and its children.
  static constexpr int32_t kCursorId = 1;

  // Takes the root job (owned from now on; null: success on the first frame). finishedEvent is
  // the id to post the outcome to, -1 for none. Builds the window from its script and takes the
  // focus.
  UIWaiting(kv::XWin* parent, const kv::kvString& name, gs::Job* root, bool cancellable, int32_t finishedEvent);
  // Aborts a tree still running, without an outcome.
  ~UIWaiting() override;

  kv::kvString GetClassName() const override;
  // Shows "btnCancel" when cancellable and binds its click; without the button the layout does
  // not run (logged once).
  void onGUICreate() override;
  // Polls the tree; once it has ended the window is gone and nothing of it is touched again.
  bool Run() override;

  // gs::Job: the processor's own start and end.
  void Start() override;
  void OnFinish(bool success) override;

  void OnCancelClicked();

  bool IsCancellable() const { return m_bCancellable; }
  bool IsCanceled() const { return m_bCanceled; }

 private:
  // Posts the outcome, once.
  void RaiseFinished(bool success);

  bool m_bCancellable;
  int32_t m_nFinishedEvent;
  bool m_bCanceled = false;
  bool m_bStarted = false;        // the processor's first poll has run
  bool m_bDestroying = false;     // in the destructor: the tree's end reports nothing
  bool m_bCreateLogged = false;   // the missing button was logged
};
