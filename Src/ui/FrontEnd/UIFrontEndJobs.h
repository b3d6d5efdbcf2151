#pragma once
// The front end's interface jobs (UIJobBase): a content update of the current main menu, and
// raising a named event once the steps before it in the queue have run.
// Rules: main thread, like every job.
#include <cstdint>

#include "ui/InGame/UIJobs.h"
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
