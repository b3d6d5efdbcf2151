#pragma once
// The user's settings that name where the statistics web service is. Empty, as the sample ships,
// means there is no such service: nothing leaves the machine. The main menu's version report and
// the online engine's statistics service read the same setting.
namespace app {

inline constexpr const char16_t* kStatisticsHostSetting = u"settings/application/statistics_host";

}  // namespace app
