#pragma once
// The made-up ranking the service hub's statistics face can serve: `count` players, best first,
// with falling skills and rank indices that vary from row to row (some past any army's rank list,
// as a server may send). Nicks are two words ("IronFox", "RedWolf", ...), unique, with a number
// added after the first 54; profile ids count from 5000. The same count always gives the same rows.
#include <cstdint>
#include <vector>

#include "platform/GameSpy/ServiceHub.h"

namespace platform::gamespy {

std::vector<ServiceHub::StatLeaderRow> SeededStatLeaderboard(int32_t count);

}  // namespace platform::gamespy
