#pragma once
// Automatch's choice of a staging room from the peer service's listing. A room is named after its
// host, whose player keys in the group room describe it: "GP" (1 with a password), "APPV" (the
// host's application version), "NPl" and "MPl" (occupied and open slots) and "TSA" (the average
// tactical skill of its players). The numbers are other players' texts: each is read as the
// decimal number it begins with (an optional sign, then digits), which must fit 32 bits; any
// other text counts as an absent key, so no key can make the order undefined.
// - A room is unsuitable when its staging flag is clear, "GP" is absent or not 0, its host runs
//   another version (IsSameVersionPlayer), "NPl" or "MPl" is absent, or the two are equal (full).
// - With the own skill known, rooms go by the distance of their "TSA" to it (taken in 64 bits),
//   rooms without "TSA" last; rooms that compare equal keep their listing order (a stable sort),
//   so every copy of the program chooses alike. Without the own skill the listing order holds.
// Rules: the caller holds the online engine's lock, then the peer wrapper's.
#include <cstdint>
#include <optional>
#include <vector>

#include "online/Online/gsPeerWrapper.h"
#include "zorez/Text/kvString.h"

// The host keys automatch reads, in the order they are watched.
inline constexpr const char16_t* kAutomatchKeys[] = {u"GP", u"APPV", u"NPl", u"MPl", u"TSA"};

// The host's group-room key as a number; nullopt when it is absent, begins with no decimal number
// or is outside the 32-bit range.
std::optional<int32_t> StageKeyNumber(gs::PeerWrapper& peer, const kv::kvString& host, const char16_t* key);

bool IsUnsuitableStage(gs::PeerWrapper& peer, const gs::PeerGame& entry);

// Whether a room with "TSA" a goes before one with "TSA" b for a player of the skill.
bool StageSkillLess(int32_t ownSkill, std::optional<int32_t> a, std::optional<int32_t> b);

// The suitable rooms of the listing in the order automatch tries them.
std::vector<gs::PeerGame> RankAutomatchStages(gs::PeerWrapper& peer, const std::vector<gs::PeerGame>& listing,
                                              std::optional<int32_t> ownSkill);
