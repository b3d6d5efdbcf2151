// The online code's texts and checks: the nickname rule, the hosted-game status names, the texts of
// the services' codes over the sample's localisation, the composed login and presence texts, the
// version comparison and the account field checks.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "app/Version/AppVersion.h"
#include "online/Services/gsAccount.h"
#include "online/Services/gsTexts.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"

namespace {

using kv::kvString;

// The rule is checked through two functions that must agree: NormalizeNick rewrites its argument
// and answers whether the result may be used, and IsNickValid judges a nickname as it was typed,
// without changing it.
TEST(NicknameTest, NormalisingDropsRefusedCharactersCutsAtTwentyAndNeedsFour) {
  // `normalised` is checked for refused nicknames too, because NormalizeNick leaves its shortened
  // text in the argument even when it answers false: "99ab c" comes back as "abc".
  struct Case {
    std::u16string given;
    std::u16string normalised;
    bool succeeds;
  };
  // The length is judged after characters are dropped, not before: "99ab c" has six characters,
  // loses both nines and the space, and fails with three. The stricter rule for leading characters
  // ends at the first kept one, so "12ab34cd" loses 12 but keeps 34. The alphabet row is cut after
  // its twentieth letter, t, and still succeeds.
  const Case cases[] = {
      {u"Hans", u"Hans", true},
      {u"@+:#0123456789Fritz", u"Fritz", true},      // every refused leading character
      {u"12ab34cd", u"ab34cd", true},                // digits only refused in front
      {u"@ 7Erik", u"Erik", true},                   // a dropped space between refused ones
      {u"Jo\\hn\\", u"John", true},                  // backslashes anywhere
      {u"Ta b\u00e9!c", u"Tabc", true},              // a space (32), '!' (33) and 'é' (above 126)
      {u"\"quoted\"~", u"\"quoted\"~", true},        // 34 and 126 are kept
      {u"abcdefghijklmnopqrstuvwxyz", u"abcdefghijklmnopqrst", true},
      {u"#1abcdef", u"abcdef", true},                // a leading number sign and digit
      {u"abcdef#1", u"abcdef#1", true},              // the same after the first kept character
      {u" ab cd", u"abcd", true},
      {u"Hans ", u"Hans", true},                     // a trailing blank: not valid as given
      {u"\u00c4gir", u"gir", false},                   // a letter outside ASCII in front
      {u"abc", u"abc", false},                       // three characters
      {u"99ab c", u"abc", false},
      {u"", u"", false},
      {u"@@@@@@", u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kvString(c.given).ToUtf8());
    // A copy, since NormalizeNick works in place and the text as given is needed again for the
    // validity check below.
    kvString nick(c.given);
    EXPECT_EQ(gs::NormalizeNick(nick), c.succeeds);
    EXPECT_EQ(std::u16string(nick), c.normalised);
    // A nickname is valid exactly when normalising succeeds and changes nothing.
    EXPECT_EQ(gs::IsNickValid(kvString(c.given)), c.succeeds && c.given == c.normalised);
    // Only successful rows can be held to this: a refused one such as "abc" stays too short
    // however often it is normalised. For "Hans " the two validity checks differ: the given text
    // is invalid because of its blank, the normalised "Hans" is valid.
    if (c.succeeds) {
      EXPECT_TRUE(gs::IsNickValid(nick)) << "a normalised name normalises to itself";
    }
  }
}

// The position in the array is the status value, so reordering the names would change what a
// status number means. The two calls after the loop step just outside both ends, 5 and -1, where
// the answer has to be an empty text and not a read beyond the table.
TEST(OnlineTextsTest, HostStatusNamesByIndex) {
  const char16_t* names[] = {u"browse", u"openwaiting", u"client_waiting", u"closedplaying", u"client_playing"};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(std::u16string(gs::GetHostStatusName(i)), names[i]);
  EXPECT_EQ(std::u16string(gs::GetHostStatusName(5)), u"");
  EXPECT_EQ(std::u16string(gs::GetHostStatusName(-1)), u"");
}

// The sample's localisation table, entered into the process's tables and read as key -> text.
class SampleTexts : public testing::Test {
 protected:
  // The same text is read twice: by the application's parser, which the tested functions look
  // their texts up in, and by the small loop below into `sample`. Expected texts therefore don't
  // pass through the lookup that is being tested.
  void SetUp() override {
    // Binary mode hands the line ends over unchanged on every platform, which is why the loop
    // below removes the carriage return itself.
    std::ifstream in(std::string(FIELDRUN_SAMPLE_DATA) + "/local/english.txt", std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of reading the file.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened also ends up here as empty bytes. A fatal failure in SetUp
    // makes GoogleTest skip the test's body, while TearDown still runs.
    ASSERT_FALSE(bytes.empty());
    // Each byte becomes one UTF-16 unit without any decoding, which holds only while the file is
    // pure ASCII. Where char is signed, a byte such as 0xE9 would turn into 0xFFE9.
    const std::u16string text(bytes.begin(), bytes.end());  // code page 1252, ASCII here
    // The tables belong to the process, not to the fixture, so whatever an earlier test entered
    // has to go before the sample is read in.
    app::ResetLocalization();
    app::LoadLocalizationTables();
    app::ParseLocalizationText(text);
    // With "A\tx\r\nB\ty", eight characters, the first pass finds the line feed at 4, drops the
    // carriage return, stores A -> x and goes on at 5. The second finds no line feed, takes the
    // end of the text instead, stores B -> y and sets start to 9, which ends the loop. A last line
    // without a line end is thus read as well.
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find(u'\n', start);
      if (end == std::u16string::npos) end = text.size();
      std::u16string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == u'\r') line.pop_back();
      // Only the first tab separates; later ones stay part of the text. A line without a tab is
      // skipped, and of two lines with the same key the later one wins.
      const size_t tab = line.find(u'\t');
      if (tab != std::u16string::npos) sample[line.substr(0, tab)] = line.substr(tab + 1);
      start = end + 1;
    }
  }
  // Some tests replace texts of the sample, so the process's tables are emptied again and the next
  // test can't read those replacements.
  void TearDown() override { app::ResetLocalization(); }

  // The sample's text of the key; a failure when the sample has none.
  std::u16string Text(const std::u16string& key) {
    // A plain find, because operator[] would add an empty text for a missing key and hide the gap.
    // The check is an EXPECT since ASSERT macros can't be used in a function that returns a value;
    // the key is returned in place of the text so that the caller can go on.
    const auto found = sample.find(key);
    EXPECT_NE(found, sample.end()) << "the sample has no text for " << kvString(key).ToUtf8();
    return found == sample.end() ? key : found->second;
  }

  // Filled once in SetUp. Texts that a test enters later with ParseLocalizationText change the
  // process's tables but not this map.
  std::map<std::u16string, std::u16string> sample;
};

using CodeText = kv::kvString (*)(int32_t);

// The text functions share one signature, so a function pointer beside the code lets a single loop
// check all of them. The key is written as in the table, without the leading "$" used where a text
// may be either a key or plain words.
struct CodeCase {
  CodeText text;
  int32_t code;
  const char16_t* key;  // null: not in the table
};

// The null rows probe the edges and gaps of each range. The login codes run from 0 to 7 and from
// 100 to 108, so 8, 99 and 109 must be unknown; the join codes skip 8 but know 9. The GP errors
// are grouped by their high byte, as in 0x0A01 for the second entry of group 0x0A, and group 0x11
// has no texts.
const CodeCase kCodes[] = {
    {GameSpyAvailabilityMessageKey, 0, u"MSG_GAMESPY_GSIACWaiting"},
    {GameSpyAvailabilityMessageKey, 1, u"MSG_GAMESPY_GSIACAvailable"},
    {GameSpyAvailabilityMessageKey, 2, u"MSG_GAMESPY_GSIACUnavailable"},
    {GameSpyAvailabilityMessageKey, 3, u"MSG_GAMESPY_GSIACTemporarilyUnavailable"},
    {GameSpyAvailabilityMessageKey, 4, nullptr},
    {GameSpyAvailabilityMessageKey, -1, nullptr},
    {GameSpyWSLoginMessageKey, 0, u"MSG_GAMESPY_WSLogin_Success"},
    {GameSpyWSLoginMessageKey, 1, u"MSG_GAMESPY_WSLogin_ServerInitFailed"},
    {GameSpyWSLoginMessageKey, 2, u"MSG_GAMESPY_WSLogin_UserNotFound"},
    {GameSpyWSLoginMessageKey, 3, u"MSG_GAMESPY_WSLogin_InvalidPassword"},
    {GameSpyWSLoginMessageKey, 4, u"MSG_GAMESPY_WSLogin_InvalidProfile"},
    {GameSpyWSLoginMessageKey, 5, u"MSG_GAMESPY_WSLogin_UniqueNickExpired"},
    {GameSpyWSLoginMessageKey, 6, u"MSG_GAMESPY_WSLogin_DBError"},
    {GameSpyWSLoginMessageKey, 7, u"MSG_GAMESPY_WSLogin_ServerError"},
    {GameSpyWSLoginMessageKey, 8, nullptr},
    {GameSpyWSLoginMessageKey, 99, nullptr},
    {GameSpyWSLoginMessageKey, 100, u"MSG_GAMESPY_WSLogin_HttpError"},
    {GameSpyWSLoginMessageKey, 101, u"MSG_GAMESPY_WSLogin_ParseError"},
    {GameSpyWSLoginMessageKey, 102, u"MSG_GAMESPY_WSLogin_InvalidCertificate"},
    {GameSpyWSLoginMessageKey, 103, u"MSG_GAMESPY_WSLogin_LoginFailed"},
    {GameSpyWSLoginMessageKey, 104, u"MSG_GAMESPY_WSLogin_OutOfMemory"},
    {GameSpyWSLoginMessageKey, 105, u"MSG_GAMESPY_WSLogin_InvalidParameters"},
    {GameSpyWSLoginMessageKey, 106, u"MSG_GAMESPY_WSLogin_NoAvailabilityCheck"},
    {GameSpyWSLoginMessageKey, 107, u"MSG_GAMESPY_WSLogin_Cancelled"},
    {GameSpyWSLoginMessageKey, 108, u"MSG_GAMESPY_WSLogin_UnknownError"},
    {GameSpyWSLoginMessageKey, 109, nullptr},
    {GameSpyGPResultMessageKey, 0, u"MSG_GAMESPY_GP_NO_ERROR"},
    {GameSpyGPResultMessageKey, 1, u"MSG_GAMESPY_GP_MEMORY_ERROR"},
    {GameSpyGPResultMessageKey, 2, u"MSG_GAMESPY_GP_PARAMETER_ERROR"},
    {GameSpyGPResultMessageKey, 3, u"MSG_GAMESPY_GP_NETWORK_ERROR"},
    {GameSpyGPResultMessageKey, 4, u"MSG_GAMESPY_GP_SERVER_ERROR"},
    {GameSpyGPResultMessageKey, 5, u"MSG_GAMESPY_GP_MISC_ERROR"},
    {GameSpyGPResultMessageKey, 6, nullptr},
    {GameSpyPeerMessageKey, 0, u"MSG_GAMESPY_PEER_DISCONNECTED"},
    {GameSpyPeerMessageKey, 1, u"MSG_GAMESPY_PEER_NICK_ERROR"},
    {GameSpyPeerMessageKey, 2, u"MSG_GAMESPY_PEER_LOGIN_FAILED"},
    {GameSpyPeerMessageKey, 3, nullptr},
    {GameSpyPeerMessageKey, -7, nullptr},
    {GameSpyPeerJoinMessageKey, 0, u"MSG_GAMESPY_PEERJoinSuccess"},
    {GameSpyPeerJoinMessageKey, 1, u"MSG_GAMESPY_PEERFullRoom"},
    {GameSpyPeerJoinMessageKey, 2, u"MSG_GAMESPY_PEERInviteOnlyRoom"},
    {GameSpyPeerJoinMessageKey, 3, u"MSG_GAMESPY_PEERBannedFromRoom"},
    {GameSpyPeerJoinMessageKey, 4, u"MSG_GAMESPY_PEERBadPassword"},
    {GameSpyPeerJoinMessageKey, 5, u"MSG_GAMESPY_PEERAlreadyInRoom"},
    {GameSpyPeerJoinMessageKey, 6, u"MSG_GAMESPY_PEERNoTitleSet"},
    {GameSpyPeerJoinMessageKey, 7, u"MSG_GAMESPY_PEERNoConnection"},
    {GameSpyPeerJoinMessageKey, 8, nullptr},
    {GameSpyPeerJoinMessageKey, 9, u"MSG_GAMESPY_PEERJoinFailed"},
    {GameSpyPeerJoinMessageKey, 10, nullptr},
    {GameSpyGPErrorMessageKey, 0x0000, u"MSG_GAMESPY_GP_GENERAL"},
    {GameSpyGPErrorMessageKey, 0x0001, u"MSG_GAMESPY_GP_PARSE"},
    {GameSpyGPErrorMessageKey, 0x0002, u"MSG_GAMESPY_GP_NOT_LOGGED_IN"},
    {GameSpyGPErrorMessageKey, 0x0003, u"MSG_GAMESPY_GP_BAD_SESSKEY"},
    {GameSpyGPErrorMessageKey, 0x0004, u"MSG_GAMESPY_GP_DATABASE"},
    {GameSpyGPErrorMessageKey, 0x0005, u"MSG_GAMESPY_GP_NETWORK"},
    {GameSpyGPErrorMessageKey, 0x0006, u"MSG_GAMESPY_GP_FORCED_DISCONNECT"},
    {GameSpyGPErrorMessageKey, 0x0007, u"MSG_GAMESPY_GP_CONNECTION_CLOSED"},
    {GameSpyGPErrorMessageKey, 0x0008, u"MSG_GAMESPY_GP_UDP_LAYER"},
    {GameSpyGPErrorMessageKey, 0x0009, nullptr},
    {GameSpyGPErrorMessageKey, 0x0100, u"MSG_GAMESPY_GP_LOGIN"},
    {GameSpyGPErrorMessageKey, 0x0101, u"MSG_GAMESPY_GP_LOGIN_TIMEOUT"},
    {GameSpyGPErrorMessageKey, 0x0102, u"MSG_GAMESPY_GP_LOGIN_BAD_NICK"},
    {GameSpyGPErrorMessageKey, 0x0103, u"MSG_GAMESPY_GP_LOGIN_BAD_EMAIL"},
    {GameSpyGPErrorMessageKey, 0x0104, u"MSG_GAMESPY_GP_LOGIN_BAD_PASSWORD"},
    {GameSpyGPErrorMessageKey, 0x0105, u"MSG_GAMESPY_GP_LOGIN_BAD_PROFILE"},
    {GameSpyGPErrorMessageKey, 0x0106, u"MSG_GAMESPY_GP_LOGIN_PROFILE_DELETED"},
    {GameSpyGPErrorMessageKey, 0x0107, u"MSG_GAMESPY_GP_LOGIN_CONNECTION_FAILED"},
    {GameSpyGPErrorMessageKey, 0x0108, u"MSG_GAMESPY_GP_LOGIN_SERVER_AUTH_FAILED"},
    {GameSpyGPErrorMessageKey, 0x0109, u"MSG_GAMESPY_GP_LOGIN_BAD_UNIQUENICK"},
    {GameSpyGPErrorMessageKey, 0x010A, u"MSG_GAMESPY_GP_LOGIN_BAD_PREAUTH"},
    {GameSpyGPErrorMessageKey, 0x0200, u"MSG_GAMESPY_GP_NEWUSER"},
    {GameSpyGPErrorMessageKey, 0x0201, u"MSG_GAMESPY_GP_NEWUSER_BAD_NICK"},
    {GameSpyGPErrorMessageKey, 0x0202, u"MSG_GAMESPY_GP_NEWUSER_BAD_PASSWORD"},
    {GameSpyGPErrorMessageKey, 0x0203, u"MSG_GAMESPY_GP_NEWUSER_UNIQUENICK_INVALID"},
    {GameSpyGPErrorMessageKey, 0x0204, u"MSG_GAMESPY_GP_NEWUSER_UNIQUENICK_INUSE"},
    {GameSpyGPErrorMessageKey, 0x0300, u"MSG_GAMESPY_GP_UPDATEUI"},
    {GameSpyGPErrorMessageKey, 0x0301, u"MSG_GAMESPY_GP_UPDATEUI_BAD_EMAIL"},
    {GameSpyGPErrorMessageKey, 0x0400, u"MSG_GAMESPY_GP_NEWPROFILE"},
    {GameSpyGPErrorMessageKey, 0x0401, u"MSG_GAMESPY_GP_NEWPROFILE_BAD_NICK"},
    {GameSpyGPErrorMessageKey, 0x0402, u"MSG_GAMESPY_GP_NEWPROFILE_BAD_OLD_NICK"},
    {GameSpyGPErrorMessageKey, 0x0500, u"MSG_GAMESPY_GP_UPDATEPRO"},
    {GameSpyGPErrorMessageKey, 0x0501, u"MSG_GAMESPY_GP_UPDATEPRO_BAD_NICK"},
    {GameSpyGPErrorMessageKey, 0x0600, u"MSG_GAMESPY_GP_ADDBUDDY"},
    {GameSpyGPErrorMessageKey, 0x0601, u"MSG_GAMESPY_GP_ADDBUDDY_BAD_FROM"},
    {GameSpyGPErrorMessageKey, 0x0602, u"MSG_GAMESPY_GP_ADDBUDDY_BAD_NEW"},
    {GameSpyGPErrorMessageKey, 0x0603, u"MSG_GAMESPY_GP_ADDBUDDY_ALREADY_BUDDY"},
    {GameSpyGPErrorMessageKey, 0x0700, u"MSG_GAMESPY_GP_AUTHADD"},
    {GameSpyGPErrorMessageKey, 0x0701, u"MSG_GAMESPY_GP_AUTHADD_BAD_FROM"},
    {GameSpyGPErrorMessageKey, 0x0702, u"MSG_GAMESPY_GP_AUTHADD_BAD_SIG"},
    {GameSpyGPErrorMessageKey, 0x0800, u"MSG_GAMESPY_GP_STATUS"},
    {GameSpyGPErrorMessageKey, 0x0900, u"MSG_GAMESPY_GP_BM"},
    {GameSpyGPErrorMessageKey, 0x0901, u"MSG_GAMESPY_GP_BM_NOT_BUDDY"},
    {GameSpyGPErrorMessageKey, 0x0902, u"MSG_GAMESPY_GP_BM_EXT_INFO_NOT_SUPPORTED"},
    {GameSpyGPErrorMessageKey, 0x0903, u"MSG_GAMESPY_GP_BM_BUDDY_OFFLINE"},
    {GameSpyGPErrorMessageKey, 0x0A00, u"MSG_GAMESPY_GP_GETPROFILE"},
    {GameSpyGPErrorMessageKey, 0x0A01, u"MSG_GAMESPY_GP_GETPROFILE_BAD_PROFILE"},
    {GameSpyGPErrorMessageKey, 0x0B00, u"MSG_GAMESPY_GP_DELBUDDY"},
    {GameSpyGPErrorMessageKey, 0x0B01, u"MSG_GAMESPY_GP_DELBUDDY_NOT_BUDDY"},
    {GameSpyGPErrorMessageKey, 0x0C00, u"MSG_GAMESPY_GP_DELPROFILE"},
    {GameSpyGPErrorMessageKey, 0x0C01, u"MSG_GAMESPY_GP_DELPROFILE_LAST_PROFILE"},
    {GameSpyGPErrorMessageKey, 0x0D00, u"MSG_GAMESPY_GP_SEARCH"},
    {GameSpyGPErrorMessageKey, 0x0D01, u"MSG_GAMESPY_GP_SEARCH_CONNECTION_FAILED"},
    {GameSpyGPErrorMessageKey, 0x0D02, u"MSG_GAMESPY_GP_SEARCH_TIMED_OUT"},
    {GameSpyGPErrorMessageKey, 0x0E00, u"MSG_GAMESPY_GP_CHECK"},
    {GameSpyGPErrorMessageKey, 0x0E01, u"MSG_GAMESPY_GP_CHECK_BAD_EMAIL"},
    {GameSpyGPErrorMessageKey, 0x0E02, u"MSG_GAMESPY_GP_CHECK_BAD_NICK"},
    {GameSpyGPErrorMessageKey, 0x0E03, u"MSG_GAMESPY_GP_CHECK_BAD_PASSWORD"},
    {GameSpyGPErrorMessageKey, 0x0F00, u"MSG_GAMESPY_GP_REVOKE"},
    {GameSpyGPErrorMessageKey, 0x0F01, u"MSG_GAMESPY_GP_REVOKE_NOT_BUDDY"},
    {GameSpyGPErrorMessageKey, 0x1000, u"MSG_GAMESPY_GP_REGISTERUNIQUENICK"},
    {GameSpyGPErrorMessageKey, 0x1001, u"MSG_GAMESPY_GP_REGISTERUNIQUENICK_TAKEN"},
    {GameSpyGPErrorMessageKey, 0x1002, u"MSG_GAMESPY_GP_REGISTERUNIQUENICK_RESERVED"},
    {GameSpyGPErrorMessageKey, 0x1003, u"MSG_GAMESPY_GP_REGISTERUNIQUENICK_BAD_NAMESPACE"},
    {GameSpyGPErrorMessageKey, 0x1100, nullptr},
    {GameSpyGPErrorMessageKey, 0x1200, u"MSG_GAMESPY_GP_ADDBLOCK"},
    {GameSpyGPErrorMessageKey, 0x1201, u"MSG_GAMESPY_GP_ADDBLOCK_ALREADY_BLOCKED"},
    {GameSpyGPErrorMessageKey, 0x1300, u"MSG_GAMESPY_GP_REMOVEBLOCK"},
    {GameSpyGPErrorMessageKey, 0x1301, u"MSG_GAMESPY_GP_REMOVEBLOCK_NOT_BLOCKED"},
    {GameSpyGPErrorMessageKey, 0x1400, nullptr},
    {GameSpyGPErrorMessageKey, -0x0100, nullptr},
};

// Despite their names, the functions answer the finished localised text and not the key, so each
// result is compared with the sample's text for that key.
TEST_F(SampleTexts, EveryCodeOfTheTablesAnswersItsKeysTextAndAnyOtherTheUnknownCodeText) {
  // Set up ahead of the loop, so that it hears every lookup, those of the unknown codes included.
  test::LogCapture log;
  int listed = 0;
  for (const CodeCase& c : kCodes) {
    SCOPED_TRACE(c.code);
    // The expected text is composed here from the code, for instance "Unknown error (code 8).",
    // and the row is left out of the count below.
    if (c.key == nullptr) {
      EXPECT_EQ(std::u16string(c.text(c.code)), u"Unknown error (code " + kvString::Format(u"%d", c.code) + u").");
      continue;
    }
    ++listed;
    EXPECT_EQ(std::u16string(c.text(c.code)), Text(c.key));
  }
  // The sum, 106, has one term for each function in the order of the table: 4 availability, 17
  // login, 6 result, 3 peer, 9 join and 67 error codes. It catches a row that was removed or
  // turned into a null row, which the loop alone would pass without complaint. A new code needs
  // its term raised here.
  EXPECT_EQ(listed, 4 + 17 + 6 + 3 + 9 + 67) << "every listed code once";
  EXPECT_TRUE(log.Lines().empty()) << "no key is missing: " << kvString(log.Text()).ToUtf8();
}

// The first check pins the wording in the file itself, the second the way through the process's
// tables, where the leading "$" marks the text as a key to look up.
TEST_F(SampleTexts, TheOnlineEnginesOwnMessagesReadAsTheUserSeesThem) {
  EXPECT_EQ(sample[u"MSG_NETLAYERS_FAILED"], u"Internet play services are not available");
  EXPECT_EQ(app::LocalizeIfKey(kvString(u"$MSG_NETLAYERS_FAILED")), u"Internet play services are not available");
}

TEST_F(SampleTexts, AnUnknownCodeTextThatIsNoFormatForOneIntegerIsShownWithTheCodeAfterIt) {
  test::LogCapture log;
  // Entering a key again replaces its text. Two %s would make a formatter take the integer for
  // pointers to text, so the function must not format with it: it shows the text as it stands,
  // adds a blank and the code 8, and logs one error.
  app::ParseLocalizationText(u"MSG_GAMESPY_UNKNOWN_ERROR_WITH_CODE\tError %s in %s\n");
  EXPECT_EQ(std::u16string(GameSpyPeerJoinMessageKey(8)), u"Error %s in %s 8");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0],
            u"ERROR: The text of MSG_GAMESPY_UNKNOWN_ERROR_WITH_CODE is not a format for one integer: Error %s in %s");
  // A text without any placeholder is the milder case: it is shown as it is, and the code is not
  // added.
  app::ParseLocalizationText(u"MSG_GAMESPY_UNKNOWN_ERROR_WITH_CODE\tUnknown error\n");
  EXPECT_EQ(std::u16string(GameSpyPeerJoinMessageKey(8)), u"Unknown error") << "a text without the code is kept";
}

TEST_F(SampleTexts, TheLoginAndPresenceTextsComposeTheirParts) {
  // Success is reported only with all three values at zero; the next checks each change that.
  EXPECT_EQ(std::u16string(GameSpyWSLoginResultText(0, 0, 0)), Text(u"MSG_GAMESPY_SUCCESSFUL"));
  // The second value is looked up among the login codes, where 100 is the HTTP failure. No
  // response arrived in that case, so the third value, 7, must leave no trace in the text.
  EXPECT_EQ(std::u16string(GameSpyWSLoginResultText(0, 100, 7)),
            u"Login error: The login server could not be reached.")
      << "a failed HTTP exchange has no response part";
  // A first value other than zero is enough to make it an error, even though both parts then read
  // "Success."
  EXPECT_EQ(std::u16string(GameSpyWSLoginResultText(1, 0, 0)), u"Login error: Success.\nServer response: Success.");
  EXPECT_EQ(std::u16string(GameSpyGPErrorText(3, 0x0101)), u"Network error: The login timed out.");
  // The parts are joined with ": " and not adjusted to each other: the unknown-code text brings
  // its own full stop, which gives ".:" in the middle.
  EXPECT_EQ(std::u16string(GameSpyGPErrorText(6, 0x1301)), u"Unknown error (code 6).: The player is not blocked.");
}

// A profile whose content id holds letters, so that the version text has a letter case.
class VersionText : public test::TempHomeTest {
 protected:
  // The order matters: the data manager is initialised and published first, then the profile is
  // built from the default tree and given its content id, and only the finished profile is
  // published as the process's instance.
  void SetUp() override {
    TempHomeTest::SetUp();
    m_data.Initialize();
    m_data.SetInstance(&m_data);
    m_defaults = std::make_unique<kv::kvDMNode>(u"default_settings");
    // AddChild answers the node it was given, which lets the calls be chained down to
    // settings/application, the path that SetValue uses below.
    kv::kvDMNode* application =
        m_defaults->AddChild(new kv::kvDMNode(u"settings"))->AddChild(new kv::kvDMNode(u"application"));
    application->AddChild(new kv::kvDMNode(u"content_id"))->setValue(Variant::fromWString(u""));
    ASSERT_TRUE(m_profile.BuildTrees(m_defaults.get(), kv::kvString::FromUtf8(InHome("settings"))));
    ASSERT_TRUE(m_profile.SetValue(u"settings/application/content_id", Variant::fromWString(u"dlcA")));
    m_profile.SetInstance(&m_profile);
  }
  // Both instances are withdrawn while the members still exist, so no process-wide pointer is left
  // to an object of a finished test. The profile goes first, in the reverse order of SetUp.
  void TearDown() override {
    m_profile.SetInstance(nullptr);
    m_data.SetInstance(nullptr);
    TempHomeTest::TearDown();
  }

 private:
  // Members are destroyed in reverse order of declaration: the profile first, then the default
  // tree it was built from, then the data manager. Keep them in this order.
  kv::kvDataManager m_data;
  std::unique_ptr<kv::kvDMNode> m_defaults;
  app::Profile m_profile;
};

TEST_F(VersionText, OnlyTheVersionTextItselfIsTheSameVersion) {
  const kvString version = GetAppVersionString();
  // The five characters are the colon and "dlcA". This also proves that the fixture's content id
  // reached the version text, on which the two checks of letter case and content id below depend.
  ASSERT_EQ(version.substr(version.size() - 5), u":dlcA");
  EXPECT_TRUE(IsSameAppVersion(version));
  kvString upper = version;
  // Only a to z are raised, so digits and punctuation stay. The content id guarantees a
  // difference, since ":dlcA" becomes ":DLCA"; a version of digits alone would come out unchanged
  // and the check would prove nothing.
  for (char16_t& c : upper) c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
  EXPECT_FALSE(IsSameAppVersion(upper)) << "letter case counts";
  EXPECT_FALSE(IsSameAppVersion(version + u" ")) << "a trailing blank counts";
  EXPECT_FALSE(IsSameAppVersion(kvString(version.substr(0, version.size() - 5)))) << "the content id counts";
}

// The fields are judged in the order email, password, nickname, and the first failure decides the
// key.
TEST(AccountFieldsTest, OnlyTheFirstFailingFieldIsReportedAndSuccessLeavesTheKeyAlone) {
  const kvString email(u"hans@example.org");
  const kvString password(u"secret");
  struct Case {
    gs::LoginInfo account;
    bool nickRequired;
    const char16_t* key;  // null: passes
  };
  // The first row has all three fields wrong and must name the email. The others sit on the
  // limits: an email may have 4 to 50 characters and a password 1 to 30, so 50 and 30 pass while
  // 51 and 31 fail. "1Hans" fails only where a nickname is required, because normalising would
  // drop its digit; where it isn't required, even an empty one passes.
  const Case cases[] = {
      {{kvString(u"a@b"), kvString(u""), kvString(u"x"), {}}, true, u"$MSG_ERROR_GS_INVALID_EMAIL"},
      {{email, kvString(std::u16string(31, u'p')), kvString(u"Hans"), {}}, true, u"$MSG_ERROR_GS_INVALID_PASSWORD"},
      {{email, kvString(u""), kvString(u"Hans"), {}}, true, u"$MSG_ERROR_GS_INVALID_PASSWORD"},
      {{email, password, kvString(u"1Hans"), {}}, true, u"$MSG_ERROR_GS_INVALID_NICKNAME"},
      {{email, password, kvString(u"1Hans"), {}}, false, nullptr},
      {{kvString(std::u16string(50, u'e')), kvString(std::u16string(30, u'p')), kvString(u"Hans"), {}}, true, nullptr},
      {{kvString(std::u16string(51, u'e')), password, kvString(u"Hans"), {}}, true, u"$MSG_ERROR_GS_INVALID_EMAIL"},
      {{kvString(u"a@bc"), kvString(u"p"), kvString(u""), {}}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account.email.ToUtf8() + " / " + c.account.password.ToUtf8() + " / " + c.account.nick.ToUtf8());
    // A marker no key can equal, which shows whether the function wrote to its output: on success
    // it has to be still there.
    kvString key(u"untouched");
    EXPECT_EQ(ValidateAccountFields(c.account, c.nickRequired, &key), c.key == nullptr);
    EXPECT_EQ(std::u16string(key), c.key != nullptr ? c.key : u"untouched");
    // The output pointer may be null, and the verdict must be the same without it.
    EXPECT_EQ(ValidateAccountFields(c.account, c.nickRequired, nullptr), c.key == nullptr) << "no output wanted";
  }
  // The lower limits once more on the single checks, which take one field and report no key: 4
  // against 3 characters for the email, 1 against 0 for the password.
  EXPECT_TRUE(IsEmailLengthValid(kvString(u"a@bc")));
  EXPECT_FALSE(IsEmailLengthValid(kvString(u"a@b")));
  EXPECT_TRUE(IsPasswordLengthValid(kvString(u"p")));
  EXPECT_FALSE(IsPasswordLengthValid(kvString(u"")));
}

}  // namespace
