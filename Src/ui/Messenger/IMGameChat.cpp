/*
 * Builds the two pseudo-contacts of game chat, maps a line's target text to their identities, and
 * marks contacts of the local team.
 */
#include "ui/Messenger/IMGameChat.h"

#include <string_view>

IMContact MakeGameChatContact(IMProvider* provider, bool all) {
  IMContact contact(provider, all ? kIMAllPlayersId : kIMOwnTeamId);
  contact.SetAttribute(all ? IMContact::kAttrAllPlayers : IMContact::kAttrOwnTeam, u"1");
  contact.SetAttribute(IMContact::kAttrStatus, u"0");
  return contact;
}

const IMContactId* GameChatReceiver(const char16_t* target) {
  if (target == nullptr) return nullptr;
  const std::u16string_view text(target);
  if (text == u"all") return &kIMAllPlayersId;
  if (text == u"myteam") return &kIMOwnTeamId;
  return nullptr;
}

void MarkOwnTeam(IMContact& contact, int32_t team, int32_t myTeam) {
  // Two values of -1 would match as well, so both providers drop players without a team before
  // calling this.
  if (team == myTeam) contact.SetAttribute(IMContact::kAttrTeam, kv::kvString::Format(u"%d", team));
}
