#pragma once
// Whether two statistics profile records show the same player in the same standing: same request
// state, profile id, nick, tactical skill and army records (experience, rank position, the day
// of the rank date, wins and losses). The fill time and lifetime do not count.
// Rules: any thread; pure.
#include "online/Statistics/gsStatData.h"

bool SameProfileRecord(const gs::StatData::ProfileData& a, const gs::StatData::ProfileData& b);
