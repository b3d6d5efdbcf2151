#pragma once
// The application's version text, as the online services and the HTTP client's user agent show
// it: "1.02:<build>" with the build text of the command line ("%d.%d.%d.%d"), followed by ":"
// and the content ids of the user profile ("12.34", the setting "settings/application/content_id"
// of app::Profile) when additional content was found.
// Rules: any thread; the profile holds its lock while the setting is read.
#include "zorez/Text/kvString.h"

namespace app {

// The game's own version.
inline constexpr char16_t kApplicationVersion[] = u"1.02";

}  // namespace app

// The application version text (see above); without a registered profile, no content ids.
kv::kvString GetAppVersionString();
