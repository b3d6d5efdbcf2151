// The Internet login page of the real program's main menu, played from the menu by an input script
// (test::PlayedMission, From::Menu) over an account a former run saved with its remembered
// password (sealed under the user's key): the page lists it, fills the password, and a click on
// Start in the default build, where no online service exists, shows why online play cannot start
// on the page (its text drawn: the screenshot's label area changes), switches the online engine
// off and hands nothing over to the logic.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/System/Files.h"
#include "platform/System/UserSecretBox.h"
#include "tests/app/Main/PlayedMission.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeBinLoader.h"
#include "zorez/Resource/kvCompressedStream.h"

namespace {

const std::string kClick = "press left\nframes 1\nrelease left\n";

bool WindowRect(const std::vector<std::string>& records, const std::string& name, std::array<int, 4>& r) {
  return !records.empty() &&
         std::sscanf(records[0].c_str(), ("window " + name + " at %d,%d,%d,%d").c_str(), &r[0], &r[1], &r[2], &r[3]) == 4 &&
         r[0] >= 0 && r[1] >= 0 && r[2] > r[0] && r[3] > r[1];
}

// The user's settings file with one saved account and its sealed password, and the key.
void SaveAccount(const std::string& home) {
  platform::UserSecretBox box(home + "/.config/Kelvane.Net/IRONVALE/password.key");
  const std::optional<std::string> sealed = box.Seal("annpw");
  ASSERT_TRUE(sealed.has_value());
  kv::kvDMNode root(u"settings");
  kv::kvDMNode* inet = root.AddChild(new kv::kvDMNode(u"settings"));
  inet->SetValueByPath(u"multiplayer/inet/pswd_remember", Variant::fromInt(1));
  kv::kvDMNode* profile = new kv::kvDMNode(u"profile");
  profile->SetAttribute(u"id", u"0");
  profile->SetValueByPath(u"email", Variant::fromWString(kv::kvString(u"ann@example.test")));
  profile->SetValueByPath(u"nickname", Variant::fromWString(kv::kvString(u"Annie")));
  profile->SetValueByPath(u"lastaccess", Variant::fromWString(kv::kvString(u"30000000:5")));
  inet->SetValueByPath(u"multiplayer/inet/profiles", Variant::fromWString(kv::kvString()));
  inet->GetChildByPath(u"multiplayer/inet/profiles")->AddChild(profile);
  kv::kvDMNode* password = new kv::kvDMNode(u"password");
  password->SetAttribute(u"id", u"0");
  password->SetValueByPath(u"email", Variant::fromWString(kv::kvString(u"ann@example.test")));
  password->SetValueByPath(u"value", Variant::fromWString(kv::kvString::FromUtf8(*sealed)));
  inet->SetValueByPath(u"multiplayer/inet/passwords", Variant::fromWString(kv::kvString()));
  inet->GetChildByPath(u"multiplayer/inet/passwords")->AddChild(password);
  const std::string folder = home + "/Documents/IRONVALE";
  ASSERT_TRUE(platform::CreateDirectories(folder));
  kv::kvCompressedStream out;
  out.Open(kv::kvString::FromUtf8(folder + "/settings"), kv::kvOpenWrite | kv::kvOpenCreate);
  ASSERT_TRUE(kv::kvDMNodeBinLoader::SaveToStream(root, out));
  ASSERT_TRUE(out.Commit());
}

class ProgramInetLoginTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    // The Internet item is closed while the developers' switch is on: the run turns it off.
    Play("wait btn_OnFrontInetGame\nwindow btn_OnFrontInetGame\n" + kClick +
             "wait btnStart\nframes 10\nshot inet_login_before.dds\nwindow lblNotification\nwindow btnStart\n" + kClick +
             "frames 30\nshot inet_login_after.dds\ntext lblNotification\ntext lblNickname\n",
         "", From::Menu, {"-cheats=0"}, SaveAccount);
  }
};

TEST_F(ProgramInetLoginTest, StartInTheDefaultBuildShowsWhyOnlinePlayCannotStartAndHandsNothingOver) {
  EXPECT_EQ(Records("wait btnStart"), std::vector<std::string>{"wait btnStart: shown"});
  EXPECT_EQ(Records("text lblNickname"), std::vector<std::string>{"text lblNickname: Annie"});
  const std::vector<std::string> note = Records("text lblNotification");
  ASSERT_EQ(note.size(), 1u);
  EXPECT_TRUE(note[0] == "text lblNotification: Online play is not available." ||
              note[0] == "text lblNotification: Internet play services are not available")
      << note[0];
  std::array<int, 4> r{};
  ASSERT_TRUE(WindowRect(Records("window lblNotification at "), "lblNotification", r));
  const auto before = Shot("inet_login_before.dds");
  const auto after = Shot("inet_login_after.dds");
  ASSERT_TRUE(before.has_value() && after.has_value());
  int changed = 0;
  for (int y = r[1]; y < r[3]; ++y) {
    for (int x = r[0]; x < r[2]; ++x) {
      const std::array<int, 3> a = before->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)),
                                b = after->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      changed += (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2])) > 60 ? 1 : 0;
    }
  }
  EXPECT_GT(changed, 100) << "the text is drawn";
  EXPECT_TRUE(LogLines("StartInetGame").empty());
  EXPECT_TRUE(LogLines("annpw").empty()) << "no password in the log";
}

}  // namespace
