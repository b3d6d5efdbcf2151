#pragma once
// The statistics end of a mission as the end-of-mission briefing reaches it: the fourth
// information page (the mission's statistics, after the survival, reward and congratulation
// pages of UIInfoPages.h), the store of a won campaign mission's statistics in the campaign
// progress, and the duration text the pages show.
// Until the statistics page and the campaign statistics exist, the page step adds no page and the
// store writes nothing.
// Rules: main thread.
#include <cstdint>
#include <vector>

#include "zorez/Text/kvString.h"

namespace app {
struct GameStatusRecord;
}
namespace kv {
class XWin;
}

// Makes the statistics page of the result under the parent and appends its window id; nothing
// without a record.
void AddStatisticsPage(kv::XWin* parent, std::vector<int32_t>& pages, const app::GameStatusRecord* record);

// The campaign screen's statistics page: made under the parent with the name in its campaign kind
// and shown; null while the statistics page does not exist yet (the campaign's page stays empty).
kv::XWin* CreateCampaignStatisticsPage(kv::XWin* parent, const kv::kvString& name);
// Refreshes a statistics page made by CreateCampaignStatisticsPage; nothing for any other window.
void UpdateCampaignStatisticsPage(kv::XWin* page);

// Stores a won mission's statistics in the current campaign's progress
// ("settings/campaigns/<campaign>/progress/statistics/missions" and the totals "deployed", "lost"
// and "killed"); nothing without a record.
void SaveCampaignStatistics(const app::GameStatusRecord* record);

// Milliseconds as hours, minutes and seconds (each truncated). With words: " 01 h. 02 min. 03 s."
// with the localised "OBJECTIVES_HOURS", "OBJECTIVES_MINUTES" and "OBJECTIVES_SECONDS", the hours
// only when there are any and the minutes only with hours or minutes; without: " 01:02:03 "
// with hours, else " 02:03 ". A negative duration counts as 0.
kv::kvString FormatDuration(int64_t milliseconds, bool withWords);
