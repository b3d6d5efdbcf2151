#pragma once
// gs::WrapperJob: the common form of a job that makes one request to one of the engine's service
// wrappers. Start takes the engine's lock, gets the wrapper (the engine makes it when missing),
// takes the wrapper's lock and stores the request's status (1 pending, 2 failed, 3 done; 0 when
// the job asks nothing at its start). The job is finished while the request has not failed and
// the wrapper reached the job's state; it has failed on a failed request, when there is no
// wrapper (a mode change took it) or while the wrapper holds an error, whose text says why; its
// end action runs under both locks, only while the wrapper exists. A job without an engine counts
// as failed. Rules: polled by one thread; the engine's lock, then the wrapper's.
#include <cstdint>

#include "online/Online/gsEngine.h"
#include "online/Online/gsJob.h"

namespace gs {

template <class Wrapper, Wrapper* (Engine::*Get)(), Wrapper* (Engine::*Find)()>
class WrapperJob : public Job {
 public:
  void Start() override {
    Engine* engine = Engine::Instance();
    if (engine == nullptr) {
      m_status = 2;
      return;
    }
    LocableGuard hold(*engine);
    Wrapper* wrapper = (engine->*Get)();
    LocableGuard own(*wrapper);
    m_status = Request(*wrapper);
  }
  bool IsFinished() override {
    if (RequestFailed()) return false;
    return WithWrapper([this](Wrapper& wrapper) { return IsDone(wrapper); }, false);
  }
  bool IsFailed() override {
    if (RequestFailed()) return true;
    return WithWrapper([](Wrapper& wrapper) { return wrapper.HasError(); }, true);
  }
  void OnFinish(bool success) override {
    WithWrapper([this, success](Wrapper& wrapper) {
      End(wrapper, success);
      return true;
    }, false);
  }

 protected:
  virtual int32_t Request(Wrapper&) { return 0; }
  virtual bool IsDone(Wrapper& wrapper) = 0;
  virtual bool RequestFailed() const { return m_status == 2; }
  virtual void End(Wrapper&, bool /*success*/) {}

  int32_t m_status = 0;

 private:
  // The call's answer under both locks, or `missing` without an engine or a wrapper.
  template <class Call>
  bool WithWrapper(const Call& call, bool missing) {
    Engine* engine = Engine::Instance();
    if (engine == nullptr) return missing;
    LocableGuard hold(*engine);
    Wrapper* wrapper = (engine->*Find)();
    if (wrapper == nullptr) return missing;
    LocableGuard own(*wrapper);
    return call(*wrapper);
  }
};

}  // namespace gs
