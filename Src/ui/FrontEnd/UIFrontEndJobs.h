#pragma once
// The front end's interface jobs (UIJobBase): a content update of the current main menu, raising
// a named event once the steps before it in the queue have run, the page-change video, sliding
// the menu's windows off the screen, freezing or resuming every video window, and handing a job
// on to another screen's queue.
// Rules: main thread, like every job.
#include <cstdint>
#include <memory>
#include <vector>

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

// The page-change overlay: on its first run the light effect 3, the interface sound
// "frontpage_change", the video window shown opaque white and its movie started over; then the
// window's alpha falls from 255 to 0 within a second (clamped, never wrapping) and the job ends
// when the movie has played out, or at once when the window (or a parent) is hidden or gone.
// Its second counts from its first run, like every job's times.
class UIJob_ShowVideo : public UIJobBase {
 public:
  static constexpr float kFadeSeconds = 1.0f;
  explicit UIJob_ShowVideo(kv::XWin* video);
  bool Execute() override;
  int32_t GetStarts() const { return m_starts; }

 private:
  int32_t m_videoId;
  int32_t m_starts = 0;
  float m_endTime = 0.0f;
};

// Slides windows off the bounding screen: each mover starts at its window's place with ten times
// the given speed (pixels a second), speeding up by (1 + 15 dt) a frame, and fades out over
// 1.2 s. Finished once no corner of any mover is inside the screen's rectangle (left and top
// inclusive); the windows are then put back where they were and lose the fade, so the menu shown
// again finds them in place. A mover whose window is gone counts as left.
class UIJob_DisappearMainMenu : public UIJobBase {
 public:
  static constexpr const char16_t* kFade = u"alpha_begin: 1; alpha_end:0; duration:1.2; endless:1";
  explicit UIJob_DisappearMainMenu(kv::XWin* bounds);
  void AddMover(kv::XWin* window, float speedX, float speedY);
  bool Execute() override;

 private:
  struct Mover {
    int32_t windowId;
    float vx, vy;
    float x, y;
    int32_t left, top;
  };
  std::vector<Mover> m_movers;
  int32_t m_boundsId;
  float m_lastTime = -1.0f;
};
