// The Internet accounts' store on the sample's default settings in a temporary home: what a former
// run saved is loaded only when valid and written back in its layout, the login times' words, the
// passwords shared by the accounts of one e-mail, and the sealing of remembered passwords (the
// value never the password, the key file and the settings file readable by the user alone, an
// older clear value sealed at the next save, a value of another key dropped).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/System/Files.h"
#include "platform/System/UserSecretBox.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/ui/FrontEnd/InetAccountsFixture.h"
#include "ui/FrontEnd/ProfileManager.h"

namespace {

using kv::kvString;
using test::InetAccountsHome;

// Runs the account store against a settings tree that each test fills by hand, then reads back
// both the loaded records and what Save writes. The usual path is home.Store, Load, a few calls on
// the store, Save, and a look at the "profiles" or "passwords" branch. Every Load builds a new
// store on the same key file, so a second Load stands for the next start of the program. The last
// test leaves the store aside and works on the secret box directly.
gs::LoginInfo Account(const char16_t* email, const char16_t* nick, const char16_t* password = u"") {
  // LoginInfo takes the password before the nickname, whereas the parameters here have the nick
  // second so that the password can be left out.
  return {kvString(email), kvString(password), kvString(nick), {}};
}

uint32_t ModeOf(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // The mask keeps at most 07777, so 0xFFFF cannot be a real mode: a missing file fails the
  // comparison with 0600 instead of passing by chance.
  return error ? 0xFFFFu : static_cast<uint32_t>(status.permissions() & std::filesystem::perms::mask);
}

class ProfileManagerTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    // The settings live inside the temporary home, so that has to exist first; TearDown closes
    // them before the directory goes.
    home.Open(InHome("settings"));
  }
  void TearDown() override {
    home.Close();
    TempHomeTest::TearDown();
  }
  // The store reads the settings when it is built, so home.Store must come before this call.
  std::unique_ptr<ProfileManager> Load() { return std::make_unique<ProfileManager>(KeyFile()); }
  std::string KeyFile() const { return InHome("config/key"); }

  InetAccountsHome home;
};

TEST_F(ProfileManagerTest, OnlyValidRecordsLoadAndTheNextSaveWritesThemBackInOrderWithTheirIds) {
  kv::kvDMNode profiles;
  InetAccountsHome::Record(profiles, u"a@b", u"Shorty", u"1:1");             // a 3-character e-mail
  InetAccountsHome::Record(profiles, u"old@b.c", u"1Digit", u"1:2");         // normalisation drops the digit
  // Stored ahead of Bobby but with the earlier login: the high word decides, 7 against 5, so Bobby
  // must come out first.
  InetAccountsHome::Record(profiles, u"old@b.c", u"Annie", u"5:1");
  kv::kvDMNode* bobby = InetAccountsHome::Record(profiles, u"bobby@b.c", u"Bobby", u"7:9");
  bobby->SetValueByPath(u"skill", Variant::fromWString(kvString(u"12")));
  bobby->SetValueByPath(u"ranks/ger", Variant::fromWString(kvString(u"ranks/ger_3.png")));
  // A null branch means that the test supplies none of that kind, here no passwords.
  home.Store(&profiles, nullptr);

  std::unique_ptr<ProfileManager> store = Load();
  ASSERT_EQ(store->GetProfiles().size(), 2u);
  EXPECT_TRUE(store->HasProfiles());
  const InetProfileRecord& first = store->GetProfiles()[0];
  EXPECT_EQ(first.nickname, u"Bobby") << "the latest login first";
  EXPECT_EQ(first.skill, u"12");
  // Index 0 is ranks/usa and index 1 ranks/ger, as the saved paths below show. A rank that was not
  // stored loads as an empty text and is saved as one.
  EXPECT_EQ(first.ranks[0], u"");
  EXPECT_EQ(first.ranks[1], u"ranks/ger_3.png");
  EXPECT_EQ(store->GetProfiles()[1].skill, u"0") << "a missing skill reads 0";
  EXPECT_EQ(store->FindProfile(Account(u"bobby@b.c", u"bobby")), nullptr) << "nicks compare exactly";

  ASSERT_TRUE(store->Save());
  // Save replaces the whole branch: the two invalid records are gone from the settings too, and
  // the ids are numbered from 0 in the sorted order.
  kv::kvDMNode& saved = home.Branch(u"profiles");
  ASSERT_EQ(InetAccountsHome::Count(saved), 2);
  kv::kvDMNode* node = saved.GetFirstChild();
  EXPECT_EQ(*node->GetAttribute(u"id"), u"0");
  EXPECT_EQ(InetAccountsHome::Text(*node, u"nickname"), "Bobby");
  EXPECT_EQ(InetAccountsHome::Text(*node, u"lastaccess"), "7:9");
  EXPECT_EQ(InetAccountsHome::Text(*node, u"ranks/usa"), "");
  EXPECT_EQ(InetAccountsHome::Text(*node, u"ranks/ger"), "ranks/ger_3.png");
  EXPECT_EQ(*node->GetNextSibling()->GetAttribute(u"id"), u"1");
  EXPECT_EQ(InetAccountsHome::Text(*node->GetNextSibling(), u"nickname"), "Annie");
}

TEST_F(ProfileManagerTest, TheLastAccessWordsRoundTripAndAZeroWordWritesNone) {
  // The text is two unsigned 32-bit words, high:low. A part that is missing, not a number or too
  // large reads as 0, and the other part is still kept. If either word is 0, Save leaves
  // lastaccess out, so "5:0" loads as 5 and 0 but is not written back.
  struct Case {
    const char16_t* stored;
    const char* saved;
    uint32_t high, low;
  };
  const Case cases[] = {
      {u"7:3000000000", "7:3000000000", 7, 3000000000u},  // a low word above 2147483647
      {u"4294967295:1", "4294967295:1", 4294967295u, 1},
      {u"5:0", "<none>", 5, 0},                           // a zero low word
      {u"0:5", "<none>", 0, 5},
      {u"", "<none>", 0, 0},
      {u"9", "<none>", 9, 0},                             // a missing low word
      {u"3:4:5", "3:4", 3, 4},
      {u"x:4", "<none>", 0, 4},
      {u"1:99999999999", "<none>", 1, 0},                 // too large for a word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kvString(c.stored).ToUtf8());
    // New nodes and a new store for each case, so that no record of an earlier one is counted.
    kv::kvDMNode profiles;
    InetAccountsHome::Record(profiles, u"ann@b.c", u"Annie", c.stored);
    home.Store(&profiles, nullptr);
    std::unique_ptr<ProfileManager> store = Load();
    ASSERT_EQ(store->GetProfiles().size(), 1u);
    EXPECT_EQ(store->GetProfiles()[0].lastAccess.high, c.high);
    EXPECT_EQ(store->GetProfiles()[0].lastAccess.low, c.low);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(InetAccountsHome::Text(*home.Branch(u"profiles").GetFirstChild(), u"lastaccess"), c.saved);
  }
}

TEST_F(ProfileManagerTest, TheLoginTimeIsTheLocalClockIn100NanosecondsSince1601AndBack) {
  const platform::LocalTime t{2026, 3, 14, 15, 9, 26, 535, 6};
  // The clock's fields are used as they stand, with no time zone shift. 155,300 days and 15:09:26
  // are 13,417,974,566 seconds; at 10,000,000 ticks each, plus 5,350,000 for the 535 milliseconds,
  // that gives 134,179,745,665,350,000.
  const InetFileTime time = InetFileTime::FromLocalTime(t);
  // 2026-03-14 15:09:26.535: 155 300 days from 1601-01-01 to 2026-03-14.
  EXPECT_EQ(time.Ticks(), (uint64_t{155'300} * 86400 + 15 * 3600 + 9 * 60 + 26) * 10'000'000 + 535 * 10'000);
  const platform::LocalTime back = time.ToLocalTime();
  EXPECT_EQ(back.year, 2026);
  EXPECT_EQ(back.month, 3);
  EXPECT_EQ(back.day, 14);
  EXPECT_EQ(back.hour, 15);
  EXPECT_EQ(back.minute, 9);
  EXPECT_EQ(back.second, 26);
  EXPECT_EQ(back.milliseconds, 535);
  EXPECT_EQ(back.dayOfWeek, 6) << "a Saturday";
  // One second before the epoch the count would be negative, which an unsigned value cannot hold;
  // the result is zero, the value that Save does not write.
  EXPECT_TRUE(InetFileTime::FromLocalTime({1600, 12, 31, 23, 59, 59, 0, 0}).IsZero()) << "before 1601";
}

TEST_F(ProfileManagerTest, AddingTouchesAndMovesToTheFrontAndStatisticsOnlyReachSavedAccounts) {
  std::unique_ptr<ProfileManager> store = Load();
  EXPECT_FALSE(store->HasProfiles());
  store->AddProfile(Account(u"ann@b.c", u"Annie"));
  // The store takes its time from this test clock. Without a step between the calls the logins
  // would be equal, and a refreshed time could not be told from the old one.
  home.clock.now.minute = 10;
  store->AddProfile(Account(u"bobby@b.c", u"Bobby"));
  store->AddProfile(Account(u"a@b", u"Carlo"));  // refused
  // A nick that starts with a digit is refused just like the short e-mail, without an error: only
  // the unchanged size shows it.
  store->AddProfile(Account(u"carl@b.c", u"9Carlo"));
  ASSERT_EQ(store->GetProfiles().size(), 2u);
  EXPECT_EQ(store->GetProfiles()[0].nickname, u"Bobby");
  home.clock.now.minute = 11;
  store->AddProfile(Account(u"ann@b.c", u"Annie"));
  ASSERT_EQ(store->GetProfiles().size(), 2u) << "an existing account is only refreshed";
  EXPECT_EQ(store->GetProfiles()[0].nickname, u"Annie");
  EXPECT_EQ(store->GetProfiles()[0].lastAccess.Ticks(), InetFileTime::FromLocalTime(home.clock.now).Ticks());

  // The texts are the three ranks in order and then the skill. UpdateProfileStats changes an
  // existing record and never creates one.
  store->UpdateProfileStats(Account(u"ann@b.c", u"Annie"), {u"r0", u"r1", u"r2", u"77"});
  store->UpdateProfileStats(Account(u"zed@b.c", u"Zedd"), {u"x", u"x", u"x", u"x"});
  EXPECT_EQ(store->GetProfiles()[0].skill, u"77");
  EXPECT_EQ(store->GetProfiles()[0].ranks[2], u"r2");
  EXPECT_EQ(store->GetProfiles().size(), 2u) << "no record for a stranger";
  // The ranks use indices 0 to 2, so 3 is the first number with no army; it yields a word and not
  // an out-of-range read.
  EXPECT_STREQ(reinterpret_cast<const char*>(kvString(ProfileManager::GetArmyName(3)).ToUtf8().c_str()), "unknown");
}

TEST_F(ProfileManagerTest, APasswordSharedByTwoAccountsGoesWithTheLastAndOnly1To30CharactersAreKept) {
  std::unique_ptr<ProfileManager> store = Load();
  store->AddProfile(Account(u"ann@b.c", u"Annie"));
  store->AddProfile(Account(u"ann@b.c", u"Annabel"));
  // Passwords are kept per e-mail, not per nickname: GetPassword takes the e-mail alone. Removing
  // an account may therefore drop the password only when no other account has that e-mail.
  store->RememberPassword(Account(u"ann@b.c", u"Annie", u"secret"));
  store->RemoveProfile(Account(u"ann@b.c", u"Annie"));
  EXPECT_EQ(store->GetPassword(kvString(u"ann@b.c")), kvString(u"secret")) << "Annabel still uses the e-mail";
  store->RemoveProfile(Account(u"ann@b.c", u"Annabel"));
  EXPECT_FALSE(store->GetPassword(kvString(u"ann@b.c")).has_value());
  EXPECT_FALSE(store->HasProfiles());

  const std::u16string thirty(30, u'p');
  // The refused lengths are tried while this e-mail has no password yet, so the test shows that
  // nothing is kept, not what happens to a password already there. Bobby was never added as a
  // profile, and remembering does not require it.
  store->RememberPassword(Account(u"bobby@b.c", u"Bobby", (thirty + u"p").c_str()));
  EXPECT_FALSE(store->GetPassword(kvString(u"bobby@b.c")).has_value()) << "31 characters";
  store->RememberPassword(Account(u"bobby@b.c", u"Bobby", u""));
  EXPECT_FALSE(store->GetPassword(kvString(u"bobby@b.c")).has_value()) << "empty";
  store->RememberPassword(Account(u"bobby@b.c", u"Bobby", thirty.c_str()));
  EXPECT_EQ(store->GetPassword(kvString(u"bobby@b.c")), kvString(thirty));
}

TEST_F(ProfileManagerTest, ARememberedPasswordIsStoredSealedUnderAPrivateKeyAndOpensAtTheNextStart) {
  // Made before the store, so that whatever the store logs from its loading on is captured.
  test::LogCapture log;
  std::unique_ptr<ProfileManager> store = Load();
  store->AddProfile(Account(u"ann@b.c", u"Annie"));
  store->RememberPassword(Account(u"ann@b.c", u"Annie", u"s3cr\u00e9t"));
  // The same password as Annie's on purpose: only then do two different sealed values prove that
  // each has its own nonce.
  store->RememberPassword(Account(u"bobby@b.c", u"Bobby", u"s3cr\u00e9t"));
  EXPECT_FALSE(platform::FileExists(KeyFile())) << "no key before the first seal";
  ASSERT_TRUE(store->Save());

  ASSERT_TRUE(platform::FileExists(KeyFile()));
  EXPECT_EQ(ModeOf(KeyFile()), 0600u);
  EXPECT_EQ(platform::FileSize(KeyFile()), platform::UserSecretBox::kKeyBytes);
  EXPECT_EQ(ModeOf(home.profile->GetSettingsFile().ToUtf8()), 0600u) << "the settings file is the user's alone";
  kv::kvDMNode& saved = home.Branch(u"passwords");
  ASSERT_EQ(InetAccountsHome::Count(saved), 2);
  const std::string first = InetAccountsHome::Text(*saved.GetFirstChild(), u"value");
  const std::string second = InetAccountsHome::Text(*saved.GetFirstChild()->GetNextSibling(), u"value");
  EXPECT_EQ(InetAccountsHome::Text(*saved.GetFirstChild(), u"email"), "ann@b.c") << "in e-mail order";
  // Looks for the plain ASCII start alone, so a match does not depend on how the accented letter
  // would be written.
  EXPECT_EQ(first.find("s3cr"), std::string::npos) << first;
  EXPECT_NE(first, second) << "a nonce of its own per value";
  // 30 is the longest password allowed. A sealed value has to be longer, so that one which cannot
  // be opened is not taken for an older clear password.
  EXPECT_GT(first.size(), 30u);
  // Neither the settings file nor the log holds the password.
  const std::optional<std::string> file = platform::ReadWholeFile(home.profile->GetSettingsFile().ToUtf8());
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->find("s3cr"), std::string::npos);
  EXPECT_EQ(kvString(log.Text()).ToUtf8().find("s3cr"), std::string::npos);

  // From here on is the next start: the passwords come back only if the existing key file is used
  // and not replaced by a new one.
  home.Reopen();
  std::unique_ptr<ProfileManager> next = Load();
  EXPECT_EQ(next->GetPassword(kvString(u"ann@b.c")), kvString(u"s3cr\u00e9t"));
  ASSERT_TRUE(next->Save());
  EXPECT_EQ(ModeOf(KeyFile()), 0600u);
  EXPECT_EQ(platform::ReadWholeFile(KeyFile())->size(), platform::UserSecretBox::kKeyBytes) << "the key is made once";
  // Reads what the second Save sealed, which shows that saving again still leaves values and key
  // matching.
  std::unique_ptr<ProfileManager> again = Load();
  EXPECT_EQ(again->GetPassword(kvString(u"bobby@b.c")), kvString(u"s3cr\u00e9t"));
}

TEST_F(ProfileManagerTest, AnOlderClearValueLoadsAndIsSealedAtTheNextSaveAValueOfAnotherKeyIsDropped) {
  // A box with a key file of its own gives a value that is well formed but cannot be opened with
  // the store's key.
  platform::UserSecretBox other(InHome("elsewhere/key"));
  const std::optional<std::string> foreign = other.Seal("pw");
  ASSERT_TRUE(foreign.has_value());
  kv::kvDMNode passwords;
  InetAccountsHome::Password(passwords, u"ann@b.c", kvString(u"clearpw"));
  InetAccountsHome::Password(passwords, u"bobby@b.c", kvString::FromUtf8(*foreign));
  InetAccountsHome::Password(passwords, u"a@b", kvString(u"pw"));  // an invalid e-mail
  // No profiles are stored at all: a password loads on the strength of a valid e-mail, without an
  // account that uses it.
  home.Store(nullptr, &passwords);

  std::unique_ptr<ProfileManager> store = Load();
  EXPECT_EQ(store->GetPassword(kvString(u"ann@b.c")), kvString(u"clearpw"));
  EXPECT_FALSE(store->GetPassword(kvString(u"bobby@b.c")).has_value()) << "sealed elsewhere: longer than a password";
  EXPECT_FALSE(store->GetPassword(kvString(u"a@b")).has_value());
  ASSERT_TRUE(store->Save());
  kv::kvDMNode& saved = home.Branch(u"passwords");
  // Only Ann's is left. The foreign value and the one with the invalid e-mail are not carried
  // along, so this Save removes them for good.
  ASSERT_EQ(InetAccountsHome::Count(saved), 1);
  const std::string value = InetAccountsHome::Text(*saved.GetFirstChild(), u"value");
  EXPECT_NE(value, "clearpw");
  // A second box on the store's key file opens the value, so it was really sealed with that key
  // and not merely changed.
  platform::UserSecretBox box(KeyFile());
  EXPECT_EQ(box.Open(value), std::optional<std::string>("clearpw"));
}

TEST_F(ProfileManagerTest, TheSecretBoxOpensOnlyItsOwnIntactValuesMakesNoKeyToOpenAndKeepsADamagedKeyAside) {
  const std::string key = InHome("box/key");
  {
    platform::UserSecretBox box(key);
    EXPECT_FALSE(box.Open("AAAA").has_value());
    EXPECT_FALSE(platform::FileExists(key)) << "opening makes no key";
    // An empty secret is legal: Open returns an optional holding an empty text, which is not the
    // same as the empty optional of a failure.
    const std::optional<std::string> sealed = box.Seal("");
    ASSERT_TRUE(sealed.has_value());
    EXPECT_EQ(box.Open(*sealed), std::optional<std::string>(""));
    std::string tampered = *sealed;
    // Swaps one base64 letter for another, whichever was there, so the text still decodes and only
    // the authenticator can refuse it.
    tampered[4] = tampered[4] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(box.Open(tampered).has_value()) << "the authenticator fails";
    // An extra padding sign or a character outside the alphabet fails the whole value; neither is
    // skipped.
    EXPECT_FALSE(box.Open(*sealed + "=").has_value());
    EXPECT_FALSE(box.Open("not base64!").has_value());
    EXPECT_FALSE(box.Seal(std::string(platform::UserSecretBox::kMaxSecretBytes + 1, 'x')).has_value());
  }
  ASSERT_TRUE(platform::FileExists(key));
  // Five bytes where kKeyBytes are expected. The first box is already gone, so the next one has to
  // meet the damaged file itself.
  ASSERT_TRUE(platform::WriteFileAtomically(key, "short", 0600));
  {
    platform::UserSecretBox box(key);
    EXPECT_FALSE(box.Open("AAAA").has_value());
    // Opening fails with such a key, but sealing must go on: it makes a new key of full length,
    // and the old bytes end up unchanged in the .damaged file.
    ASSERT_TRUE(box.Seal("x").has_value());
  }
  EXPECT_EQ(platform::ReadWholeFile(key + ".damaged"), std::optional<std::string>("short"));
  EXPECT_EQ(platform::FileSize(key), platform::UserSecretBox::kKeyBytes);
}

}  // namespace
