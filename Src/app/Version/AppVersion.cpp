#include "app/Version/AppVersion.h"

#include <atomic>

#include "zorez/CommandLine/kvCommandLine.h"

namespace app {
namespace {

std::atomic<ContentIdSource> g_contentIdSource{nullptr};

}  // namespace

void SetContentIdSource(ContentIdSource source) { g_contentIdSource.store(source); }

}  // namespace app

kv::kvString GetAppVersionString() {
  kv::kvString text = kv::kvString::Format(u"%s:%s", app::kApplicationVersion,
                                           kv::kvCommandLine::Instance().GetBuild().c_str());
  if (const app::ContentIdSource source = app::g_contentIdSource.load()) {
    const kv::kvString contentId = source();
    if (!contentId.empty()) {
      text += u':';
      text += contentId;
    }
  }
  return text;
}
