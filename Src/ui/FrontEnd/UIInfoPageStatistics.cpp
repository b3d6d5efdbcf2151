#include "ui/FrontEnd/UIInfoPageStatistics.h"

#include "app/Localization/Localization.h"

void AddStatisticsPage(kv::XWin* /*parent*/, std::vector<int32_t>& /*pages*/, const app::GameStatusRecord* /*record*/) {
}

kv::XWin* CreateCampaignStatisticsPage(kv::XWin* /*parent*/, const kv::kvString& /*name*/) { return nullptr; }

void UpdateCampaignStatisticsPage(kv::XWin* /*page*/) {}

void SaveCampaignStatistics(const app::GameStatusRecord* /*record*/) {}

kv::kvString FormatDuration(int64_t milliseconds, bool withWords) {
  const long long total = milliseconds > 0 ? milliseconds : 0;
  const long long hours = total / 3600000;
  const long long minutes = total % 3600000 / 60000;
  const long long seconds = total % 60000 / 1000;
  if (!withWords) {
    return hours > 0 ? kv::kvString::Format(u" %.2lld:%.2lld:%.2lld ", hours, minutes, seconds)
                     : kv::kvString::Format(u" %.2lld:%.2lld ", minutes, seconds);
  }
  const auto word = [](const char16_t* key) { return app::Localize(kv::kvString(key), false).c_str(); };
  kv::kvString text;
  if (hours > 0) text += kv::kvString::Format(u" %.2lld %s.", hours, word(u"OBJECTIVES_HOURS"));
  if (hours > 0 || minutes > 0) text += kv::kvString::Format(u" %.2lld %s.", minutes, word(u"OBJECTIVES_MINUTES"));
  text += kv::kvString::Format(u" %.2lld %s.", seconds, word(u"OBJECTIVES_SECONDS"));
  return text;
}
