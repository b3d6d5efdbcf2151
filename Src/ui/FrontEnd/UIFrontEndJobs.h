#pragma once
// The front end's interface jobs (UIJobBase): a content update of the current main menu, raising
// a named event once the steps before it in the queue have run, freezing or resuming every video
// window, and handing a job on to another screen's queue.
// Rules: main thread, like every job.
#include <cstdint>
#include <memory>

#include "ui/Screens/UIJobs.h"
#include "zorez/Containers/kvBuffer.h"

// Queues the content update with the flags on the current main menu; finished at once.
class UIJob_UpdateContent : public UIJobBase {
 public:
  explicit UIJob_UpdateContent(int32_t flags) : m_flags(flags) {}
  bool Execute() override;

 private:
  int32_t m_flags;
};

// Posts the event with its own copy of the payload, from the sender's eventer (looked up by its
// window id when it runs, so a sender gone meanwhile posts nothing); finished at once.
class UIJob_InvokeEvent : public UIJobBase {
 public:
  UIJob_InvokeEvent(int32_t eventId, const void* payload, uint32_t size, kv::XWin* sender);
  bool Execute() override;

 private:
  kv::kvBuffer m_payload;
  int32_t m_senderId;
  int32_t m_eventId;
};

// Freezes (true) or resumes (false) every video window of the interface; finished at once.
class UIJob_SuspendAllVideos : public UIJobBase {
 public:
  explicit UIJob_SuspendAllVideos(bool suspended) : m_suspended(suspended) {}
  bool Execute() override;

 private:
  bool m_suspended;
};

// Appends its job to the job list of the screen with the window id (found under the root when it
// runs), so that it runs behind everything queued there; finished at once. A job that finds no
// such screen (no root, no window, a window that is no screen) is deleted unrun.
class UIJob_PassJob : public UIJobBase {
 public:
  // Takes the job (null carries nothing).
  UIJob_PassJob(UIJobBase* job, int32_t windowId) : m_job(job), m_windowId(windowId) {}
  bool Execute() override;

 private:
  std::unique_ptr<UIJobBase> m_job;
  int32_t m_windowId;
};
