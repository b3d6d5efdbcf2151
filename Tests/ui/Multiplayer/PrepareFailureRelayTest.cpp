// The failure message's parameter text and the match players list of the game mode.
#include <gtest/gtest.h>

#include <string>

#include "app/Transport/Base64Star.h"
#include "ui/Multiplayer/MatchPlayers.h"
#include "ui/Multiplayer/PrepareFailureRelay.h"

namespace {

// The parameter text of raw UTF-16LE bytes of the text, plus extra bytes.
kv::kvString Encoded(const std::u16string& text, const std::string& extra = "") {
  std::string bytes;
  for (char16_t unit : text) {
    // The low byte goes first whatever the byte order of the machine, since the bytes are built by
    // arithmetic and not copied from memory.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  // One extra byte makes the count odd, which whole UTF-16 units never do.
  bytes += extra;
  kv::kvString out;
  EncodeBase64Star(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
  return out;
}

// Text that is empty, lacks the reason or cannot be decoded gives the unknown reason instead of an
// error, so callers need no separate failure check.
TEST(FailureParams, RoundTripAndDefaults) {
  const FailureParams parsed = ParseFailureParams(MakeFailureParams(kFailureReasonCanceled, u"Ann-gs"));
  EXPECT_EQ(parsed.reason, kFailureReasonCanceled);
  EXPECT_EQ(parsed.uniqueId, u"Ann-gs");
  const FailureParams empty = ParseFailureParams(u"");
  EXPECT_EQ(empty.reason, kFailureReasonUnknown);
  EXPECT_EQ(empty.uniqueId, u"");
  const FailureParams other = ParseFailureParams(Encoded(u"\nfoo=1\n"));
  EXPECT_EQ(other.reason, kFailureReasonUnknown) << "a missing reason";
  EXPECT_EQ(ParseFailureParams(u"!!!!~~~~").reason, kFailureReasonUnknown) << "characters outside the alphabet";
}

TEST(FailureParams, SixHundredEightyTwoCharactersAreDecodedAndOneMoreIsNot) {
  // 255 units: 510 bytes, 680 characters; two more characters make an incomplete group.
  std::u16string text = u"\nreason=1\nuniqueid=Bob\n";
  // The padding follows the last line end, so it fills up the length without becoming part of the
  // id.
  text += std::u16string(255 - text.size(), u' ');
  const kv::kvString encoded = Encoded(text);
  ASSERT_EQ(encoded.size(), 680u);
  // 680 + 2 = 682 characters are still decoded, and the incomplete group adds nothing. At 683 the
  // whole text is rejected, including the part that was valid.
  const FailureParams decoded = ParseFailureParams(encoded + u"AA");
  EXPECT_EQ(decoded.reason, kFailureReasonFailed);
  EXPECT_EQ(decoded.uniqueId, u"Bob");
  const FailureParams tooLong = ParseFailureParams(encoded + u"AAA");
  EXPECT_EQ(tooLong.reason, kFailureReasonUnknown);
  EXPECT_EQ(tooLong.uniqueId, u"");
}

// Half a unit at the end must neither spoil the last value nor be completed from memory behind the
// buffer.
TEST(FailureParams, AnOddLastByteIsDroppedAndNothingBeyondTheDataIsRead) {
  const FailureParams odd = ParseFailureParams(Encoded(u"\nreason=0\nuniqueid=Zed\n", "A"));
  EXPECT_EQ(odd.reason, kFailureReasonCanceled);
  EXPECT_EQ(odd.uniqueId, u"Zed");
  // 254 units without a line end or a terminator, then one byte: 509 bytes, 680 characters.
  std::u16string text = u"\nreason=1\nuniqueid=";
  const size_t head = text.size();
  // The head has 19 units, so the id is 235 times "x" and runs to the very end of the data. A read
  // past the end would lengthen it.
  text += std::u16string(254 - head, u'x');
  const kv::kvString encoded = Encoded(text, "A");
  ASSERT_EQ(encoded.size(), 680u);
  const FailureParams whole = ParseFailureParams(encoded);
  EXPECT_EQ(whole.reason, kFailureReasonFailed);
  EXPECT_EQ(whole.uniqueId, std::u16string(254 - head, u'x')) << "exactly the units decoded";
}

// The reference is taken before any game mode exists and is used again after one is made and
// destroyed, so each call must look up the mode afresh.
TEST(MatchPlayersOfTheGameMode, TheMultiplayerModeHoldsTheListAndWithoutItNothingChanges) {
  MatchPlayers& players = MatchPlayers::Current();
  EXPECT_FALSE(players.Set({{u"A", 7}}));
  EXPECT_FALSE(players.ProfileIds().has_value());
  auto* game = new logic::LGameMultiplayer();
  EXPECT_TRUE(players.Set({{u"A", 7}, {u"B", 12}}));
  // The ids are joined by commas in list order. An empty list gives an empty text, while a missing
  // mode gives no value at all.
  EXPECT_EQ(players.ProfileIds(), kv::kvString(u"7,12"));
  EXPECT_TRUE(players.Clear());
  EXPECT_EQ(players.ProfileIds(), kv::kvString(u""));
  game->Destroy();
  EXPECT_FALSE(players.Clear());
}

}  // namespace
