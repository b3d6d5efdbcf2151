/*
 * Turns the raw room listing into an ordered list of candidates: filter first, then read each
 * remaining room's skill, then sort. Host keys are other players' text and pass through
 * StageKeyNumber, so a missing key and an unreadable one are treated alike. The version check is
 * left to IsSameVersionPlayer.
 */
#include "ui/Multiplayer/AutomatchStages.h"

#include <algorithm>
#include <utility>

#include "ui/Multiplayer/Catalogue/SameVersionPlayer.h"
#include "zorez/Text/NumberText.h"

std::optional<int32_t> StageKeyNumber(gs::PeerWrapper& peer, const kv::kvString& host, const char16_t* key) {
  const char16_t* text = peer.GetPlayerKey(gs::PeerWrapper::kGroupRoom, host.c_str(), key);
  int32_t value = 0;
  if (text == nullptr || !kv::TryParseLeadingInt32(std::u16string_view(text), value)) return std::nullopt;
  return value;
}

bool IsUnsuitableStage(gs::PeerWrapper& peer, const gs::PeerGame& entry) {
  if (!entry.staging) return true;
  const std::optional<int32_t> password = StageKeyNumber(peer, entry.name, u"GP");
  if (!password || *password != 0) return true;
  if (!IsSameVersionPlayer(entry.name)) return true;
  const std::optional<int32_t> players = StageKeyNumber(peer, entry.name, u"NPl");
  const std::optional<int32_t> slots = StageKeyNumber(peer, entry.name, u"MPl");
  // With 2 players and 4 slots the room stays; with 4 and 4 it is full.
  return !players || !slots || *players == *slots;
}

bool StageSkillLess(int32_t ownSkill, std::optional<int32_t> a, std::optional<int32_t> b) {
  // Testing a first makes two absent skills compare false both ways, thus equal, as the sort's
  // strict ordering requires. For own skill 1500, 1450 (distance 50) goes before 1600 (100), while
  // 1400 and 1600 tie.
  if (!a) return false;
  if (!b) return true;
  const auto distance = [ownSkill](int32_t skill) {
    const int64_t difference = static_cast<int64_t>(skill) - static_cast<int64_t>(ownSkill);
    return difference < 0 ? -difference : difference;
  };
  return distance(*a) < distance(*b);
}

std::vector<gs::PeerGame> RankAutomatchStages(gs::PeerWrapper& peer, const std::vector<gs::PeerGame>& listing,
                                              std::optional<int32_t> ownSkill) {
  std::vector<std::pair<gs::PeerGame, std::optional<int32_t>>> rooms;
  for (const gs::PeerGame& entry : listing) {
    // The skill is read once per room, so the comparator works on fixed values during the sort. A
    // room without one stays a candidate.
    if (!IsUnsuitableStage(peer, entry)) rooms.emplace_back(entry, StageKeyNumber(peer, entry.name, u"TSA"));
  }
  if (ownSkill) {
    std::stable_sort(rooms.begin(), rooms.end(), [skill = *ownSkill](const auto& a, const auto& b) {
      return StageSkillLess(skill, a.second, b.second);
    });
  }
  std::vector<gs::PeerGame> ranked;
  ranked.reserve(rooms.size());
  for (auto& room : rooms) ranked.push_back(std::move(room.first));
  return ranked;
}
