// The online code's pure texts: the nickname rule, the hosted-game status names and the message
// keys of the availability check's answers.
#include <gtest/gtest.h>

#include <string>

#include "online/Online/gsTexts.h"

namespace {

using kv::kvString;

TEST(NicknameTest, NormalisingDropsRefusedCharactersCutsAtTwentyAndNeedsFour) {
  struct Case {
    std::u16string given;
    std::u16string normalised;
    bool succeeds;
  };
  const Case cases[] = {
      {u"Hans", u"Hans", true},
      {u"@+:#0123456789Fritz", u"Fritz", true},      // every refused leading character
      {u"12ab34cd", u"ab34cd", true},                // digits only refused in front
      {u"@ 7Erik", u"Erik", true},                   // a dropped space between refused ones
      {u"Jo\\hn\\", u"John", true},                  // backslashes anywhere
      {u"Ta b\u00e9!c", u"Tabc", true},              // a space (32), '!' (33) and 'é' (above 126)
      {u"\"quoted\"~", u"\"quoted\"~", true},        // 34 and 126 are kept
      {u"abcdefghijklmnopqrstuvwxyz", u"abcdefghijklmnopqrst", true},
      {u"abc", u"abc", false},                       // three characters
      {u"99ab c", u"abc", false},
      {u"", u"", false},
      {u"@@@@@@", u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kvString(c.given).ToUtf8());
    kvString nick(c.given);
    EXPECT_EQ(gs::NormalizeNick(nick), c.succeeds);
    EXPECT_EQ(std::u16string(nick), c.normalised);
    // A nickname is valid exactly when normalising succeeds and changes nothing.
    EXPECT_EQ(gs::IsNickValid(kvString(c.given)), c.succeeds && c.given == c.normalised);
    if (c.succeeds) {
      EXPECT_TRUE(gs::IsNickValid(nick)) << "a normalised name normalises to itself";
    }
  }
}

TEST(OnlineTextsTest, HostStatusNamesAndAvailabilityKeysByIndex) {
  const char16_t* names[] = {u"browse", u"openwaiting", u"client_waiting", u"closedplaying", u"client_playing"};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(std::u16string(gs::GetHostStatusName(i)), names[i]);
  EXPECT_EQ(std::u16string(gs::GetHostStatusName(5)), u"");
  EXPECT_EQ(std::u16string(gs::GetHostStatusName(-1)), u"");

  EXPECT_EQ(std::u16string(gs::GetAvailabilityMessageKey(0)), u"MSG_GAMESPY_GSIACWaiting");
  EXPECT_EQ(std::u16string(gs::GetAvailabilityMessageKey(1)), u"MSG_GAMESPY_GSIACAvailable");
  EXPECT_EQ(std::u16string(gs::GetAvailabilityMessageKey(gs::kAvailabilityUnavailable)), u"MSG_GAMESPY_GSIACUnavailable");
  EXPECT_EQ(std::u16string(gs::GetAvailabilityMessageKey(3)), u"MSG_GAMESPY_GSIACTemporarilyUnavailable");
  EXPECT_EQ(std::u16string(gs::GetAvailabilityMessageKey(5)), u"MSG_GAMESPY_UNKNOWN_ERROR_WITH_CODE");
}

}  // namespace
