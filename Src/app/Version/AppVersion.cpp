#include "app/Version/AppVersion.h"

#include "zorez/CommandLine/kvCommandLine.h"
#include "app/Profile/Profile.h"

kv::kvString GetAppVersionString() {
  kv::kvString text = kv::kvString::Format(u"%s:%s", app::kApplicationVersion,
                                           kv::kvCommandLine::Instance().GetBuild().c_str());
  if (const app::Profile* profile = app::Profile::Instance()) {
    const kv::kvString contentId =
        profile->GetValue(u"settings/application/content_id", Variant::fromWString(u"")).toWString();
    if (!contentId.empty()) {
      text += u':';
      text += contentId;
    }
  }
  return text;
}
