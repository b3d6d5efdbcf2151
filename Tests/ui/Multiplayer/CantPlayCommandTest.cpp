// The "cannot play" notice of another copy: each reason's text with the nick and versions, into a
// chat panel as a system line and into the log; another command is not handled; the parameter
// text is the other copy's: bounded by its decoder and never read as a format. The sample's texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/Transport/Base64Star.h"
#include "tests/Support/LogCapture.h"
#include "tests/ui/Multiplayer/StagingPageFixture.h"
#include "ui/Multiplayer/CantPlayCommand.h"
#include "ui/Multiplayer/Catalogue/WideBase64Star.h"
#include "ui/Screens/UIAutoWrappedListBox.h"
#include "zorez/Text/kvDataStorage.h"

namespace test {
namespace {

using kv::kvString;

class CantPlay : public StagingPageFixture {
 protected:
  void SetUp() override {
    StagingPageFixture::SetUp();
    chat = new StagingChat(root, kvString(u"chat"));
    kv::UICreator::Instance().InitUI(chat, kvString(u"Data/GUI/Outgame/Multiplayer/UIChat.lua"));
    // A fatal failure here keeps the test body from running, so the tests can use the message list
    // without checking it for null.
    ASSERT_NE(chat->GetMessageList(), nullptr);
  }
  static kvString Params(const std::u16string& storageText) {
    kvString encoded;
    EncodeWideBase64Star(encoded, kvString(storageText));
    return encoded;
  }
  std::u16string LastLine() const {
    UIAutoWrappedListBox* list = chat->GetMessageList();
    // An empty list gives a placeholder text, so a command that wrote no line fails the comparison
    // readably instead of asking for item -1.
    return list->GetCount() > 0 ? std::u16string(list->GetItemText(list->GetCount() - 1)) : std::u16string(u"<none>");
  }
  StagingChat* chat = nullptr;
};

TEST_F(CantPlay, EachReasonGivesItsTextInTheChatAndTheLog) {
  struct Case {
    const char16_t* params;
    const char16_t* text;
  };
  // The later cases show the defaults: without versions the text keeps empty gaps, without a nick
  // it names >Empty<, and without a reason it is the general text, not that of reason 0. Reason 7
  // gives the general text too, so an unknown number still produces a notice.
  for (const Case& c : {Case{u"\nuinick=Ann\nreason=0\n", u"Ann cannot connect directly to this game."},
                        Case{u"\nuinick=Ann\nreason=1\nver_client=1.0\nver_host=1.1\n", u"Ann cannot play: version 1.0, the host has version 1.1."},
                        Case{u"\nuinick=Ann\nreason=1\n", u"Ann cannot play: version , the host has version ."},
                        Case{u"\nuinick=Ann\nreason=2\n", u"Ann cannot play in this game."},
                        Case{u"\nuinick=Ann\n", u"Ann cannot play in this game."},
                        Case{u"\nreason=7\n", u">Empty< cannot play in this game."}}) {
    LogCapture log;
    EXPECT_TRUE(HandleCantPlayCommand(kvString(u"CntPl"), Params(c.params), chat));
    EXPECT_EQ(LastLine(), c.text) << kvString(c.params).ToUtf8();
    const std::u16string logged = log.Text();
    EXPECT_NE(logged.find(u"NAT: ("), std::u16string::npos);
    EXPECT_NE(logged.find(u") Error: " + std::u16string(c.text)), std::u16string::npos) << kvString(logged).ToUtf8();
  }
  const size_t lines = static_cast<size_t>(chat->GetMessageList()->GetCount());
  LogCapture log;
  // With a null panel the command still counts as handled. The line count taken before it shows
  // that the existing panel received nothing.
  EXPECT_TRUE(HandleCantPlayCommand(kvString(u"CntPl"), Params(u"\nuinick=Bo\nreason=0\n"), nullptr));
  EXPECT_NE(log.Text().find(u"Error: Bo cannot connect directly to this game."), std::u16string::npos) << "without a panel: the log only";
  EXPECT_EQ(static_cast<size_t>(chat->GetMessageList()->GetCount()), lines);
}

TEST_F(CantPlay, AnotherCommandIsNotHandledAndChangesNothing) {
  LogCapture log;
  // The name must match whole and with its case: cntpl differs only in case, CntPl2 only by a
  // trailing character. The parameters are valid, so the name alone causes the refusal.
  for (const char16_t* command : {u"GStart", u"cntpl", u"", u"CntPl2"})
    EXPECT_FALSE(HandleCantPlayCommand(kvString(command), Params(u"\nuinick=Ann\nreason=0\n"), chat)) << kvString(command).ToUtf8();
  EXPECT_EQ(chat->GetMessageList()->GetCount(), 0);
  EXPECT_EQ(log.Text().find(u"NAT:"), std::u16string::npos);
}

TEST_F(CantPlay, TheOtherCopysTextIsBoundedAndNeverAFormat) {
  // 513 decoded bytes (a whole storage text of 256 units and one byte more): read as empty, so
  // every value is its default.
  std::u16string text = u"\nuinick=Ann\nreason=0\npad=";
  // The text starts with a valid nick and reason 0. A decoder that merely cut the input at its
  // bound would therefore yield Ann's direct-connection text, which the expected >Empty< line
  // rules out.
  text.resize(256, u'x');
  std::vector<uint8_t> bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  bytes.push_back('x');
  ASSERT_EQ(bytes.size(), 513u);
  kvString encoded;
  EncodeBase64Star(bytes.data(), bytes.size(), encoded);
  EXPECT_TRUE(HandleCantPlayCommand(kvString(u"CntPl"), encoded, chat));
  EXPECT_EQ(LastLine(), u">Empty< cannot play in this game.");

  // A formatting call that took these values as its format would consume the specifiers or read
  // arguments that do not exist. The line must show them letter for letter.
  EXPECT_TRUE(HandleCantPlayCommand(kvString(u"CntPl"), Params(u"\nuinick=%s%d%n\nreason=1\nver_client=%s\nver_host=%x\n"), chat));
  EXPECT_EQ(LastLine(), u"%s%d%n cannot play: version %s, the host has version %x.") << "as typed";
  EXPECT_TRUE(HandleCantPlayCommand(kvString(u"CntPl"), kvString(u"not*base64!"), chat));
  EXPECT_EQ(LastLine(), u">Empty< cannot play in this game.") << "undecodable parameters read as empty";
}

}  // namespace
}  // namespace test
