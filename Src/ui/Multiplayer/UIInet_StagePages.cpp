#include "ui/Multiplayer/UIInet_StagePages.h"

#include "online/Online/gsEngine.h"
#include "zorez/Log/kvLog.h"

namespace {

constexpr const char16_t* kNotAvailable = u"Creating Internet games is not available yet";

// A job that fails at once and says why through the engine's error text.
class JobNotAvailable : public gs::Job {
 public:
  void Start() override {
    if (gs::Engine* engine = gs::Engine::Instance()) engine->ReportError(kv::kvString(kNotAvailable));
  }
  bool IsFinished() override { return true; }
  bool IsFailed() override { return true; }
};

}  // namespace

UIInet_CreateStagePage::UIInet_CreateStagePage(kv::XWin* parent, int32_t /*finishedEvent*/)
    : kv::XWinLua(parent, kv::kvString(u"InetCreateStagePage")) {
  ModifyFlags(0, kVisible);
  kv::kvLog::Error(u"UIInet_CreateStagePage: the page is not available");
}

UIInet_JoinStagePage::UIInet_JoinStagePage(kv::XWin* parent, const kv::kvString& /*gameName*/, int32_t /*finishedEvent*/)
    : kv::XWinLua(parent, kv::kvString(u"InetJoinStagePage")) {
  ModifyFlags(0, kVisible);
  kv::kvLog::Error(u"UIInet_JoinStagePage: the page is not available");
}

gs::Job* CreateStageJob(const kv::kvString& /*name*/, bool /*ranked*/, const kv::kvString& /*password*/) {
  return new JobNotAvailable();
}
