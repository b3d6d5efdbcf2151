#pragma once
// The application's version text, as the online services and the HTTP client's user agent show
// it: "1.02:<build>" with the build text of the command line ("%d.%d.%d.%d"), followed by ":"
// and the content ids of the user profile ("12.34") when additional content was found.
// Rules: any thread; the content-id source is set during start-up, before requests are made.
#include "zorez/Text/kvString.h"

namespace app {

// The game's own version.
inline constexpr char16_t kApplicationVersion[] = u"1.02";

// Reads the profile setting "settings/application/content_id"; installed by the user profile
// when it activates. Without one there is no additional content.
using ContentIdSource = kv::kvString (*)();
void SetContentIdSource(ContentIdSource source);

}  // namespace app

// The application version text (see above).
kv::kvString GetAppVersionString();
