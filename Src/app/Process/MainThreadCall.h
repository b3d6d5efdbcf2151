#pragma once
// app::RunOnMainThread: how another thread (the logic) has work done that belongs to the main
// thread: windows made, read or changed, the file work of saves. The work is posted to the
// application process and the caller waits until the frame that ran it has ended
// (FixedFrameTurns::AwaitMainThread), so a battle goes on at the same point of the frames on
// every run.
// Rules: any thread. On the main thread, or without an application process running its loop
// (tools and tests, where the caller is the only thread that touches windows and files), the work
// runs at once on the calling thread. While the caller waits, the data lock and the shared locks
// it holds are let go (the main thread's frames take them: app/Process/MainThreadSharedLock.h),
// and a main process the logic parked is let go for the work and parked again before they are
// taken back. Work that the main process drops unrun (its loop ended) releases the caller:
// RunOnMainThread is false then, and CallOnMainThread gives the result type's empty value.
#include <functional>
#include <utility>

namespace app {

bool RunOnMainThread(std::function<void()> work);

template <class Result>
Result CallOnMainThread(std::function<Result()> work) {
  Result result{};
  RunOnMainThread([&result, &work] { result = work(); });
  return result;
}

}  // namespace app
