#pragma once
// The campaign's statistics in the user settings, below "settings/campaigns/<campaign>/progress/
// statistics": the totals of units killed, lost and deployed by unit class ("total/killed" with
// nodes "killed" whose "id" is the class in decimal and whose value is the count; likewise "lost"
// and "deployed") and one record per won mission ("missions" with nodes "mission" whose "id" is
// the scenario name and whose children are "time" in ms, "state" the grade 1 to 4 and
// "difficulty" 0 to 2). Records are made on demand below these nodes; the nodes themselves come
// from the default settings and are never made here, so a campaign without them stores nothing.
//
// Campaign and mission names come from the settings and from saved games: they enter the paths
// only through the data tree's guarded query formatting (kv::kvDMQuery), and a name that would
// change a path makes no path (logged by the formatter).
// Rules: main thread; every access holds the data lock.
#include <cstdint>

#include "zorez/Text/kvString.h"

namespace kv {
class kvDMNode;
}

namespace campaign {

// The settings path "settings/campaigns/<campaign>/progress/statistics/<tail>" (tail: a fixed
// text such as "total/killed"); empty when the campaign name is empty or refused.
kv::kvString StatisticsPath(const kv::kvString& campaign, const char16_t* tail);

// The settings node "<path>/<child>[@id='<id>']"; when it is missing and create is set, a new
// node "<child>" with that "id" appended to the node at path (when that exists). Null otherwise,
// and for an empty path or a refused id. The caller holds the data lock.
kv::kvDMNode* FindStatisticsNode(const kv::kvString& path, const char16_t* child, const kv::kvString& id, bool create);

// Adds the amount to the integer value of FindStatisticsNode(path, child, id, create); under the
// data lock. Nothing when there is no node.
void AddToStatistic(const kv::kvString& path, const char16_t* child, const kv::kvString& id, int32_t amount);

// The stored campaign total of a unit class in "killed", "lost" or "deployed"; 0 when none is
// stored. Under the data lock.
int32_t StoredTotal(const kv::kvString& campaign, const char16_t* column, int32_t unitClass);

}  // namespace campaign
