// The credits' running text on the recording renderer's fixed-metric font (10 x 20 per character)
// with its file in a temporary data folder: the styles of its Lua keys, the lines of the file,
// the speed and the player's wheel and keys (through the input layer where they reach it), the
// wraps at both ends, pause and paging, a GUI scale change; and the front end's video freeze and
// job hand-over jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "platform/Input/KeyCodes.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/ProcessReset.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/ControlFixture.h"
#include "ui/FrontEnd/UIFrontEndJobs.h"
#include "ui/FrontEnd/UIRunningStringCtrl.h"
#include "ui/Screens/UICommon.h"
#include "ui/Screens/XVideoWnd.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Text/CodePage.h"
#include "zorez/XWin/XWinMain.h"

namespace {

using kv::kvString;
using Line = UIRunningStringCtrl::Line;
using test::RecordingRenderer;

constexpr const char* kHeading = "prefix: #, face:F, height:20, text_color: 0xFF0000, text_alpha: 128";
constexpr const char* kBody = "face:F, height:20, text_color: 0x00FF00";

struct Home : test::TempHomeTest {
  void TestBody() override {}
  void Enter() { SetUp(); }
  void Leave() { TearDown(); }
  using TempHomeTest::InHome;
};

class CreditsTest : public test::ControlFixture {
 protected:
  void SetUp() override {
    m_home.Enter();
    app::ResetLocalization();
    ControlFixture::SetUp();
    services.now = 10.0f;
    std::filesystem::create_directories(m_home.InHome("data"));
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kvString::FromUtf8(m_home.InHome("data"))));
    m_resources.SetInstance(&m_resources);
    app::ParseLocalizationText(u"CREDITS_KEY\tThe key's text\n");
  }
  void TearDown() override {
    XVideoWnd::SetVideosSuspended(false);
    kv::kvGUIRenderer::ResetScale();
    ControlFixture::TearDown();
    m_resources.SetInstance(nullptr);
    app::ResetLocalization();
    m_home.Leave();
  }
  void WriteFile(const std::string& text) {
    std::ofstream(m_home.InHome("data/credits.txt"), std::ios::binary) << text;
  }
  // The control at (100, 100), 200 x 100, with the heading style "#", the body as default, the
  // speed and the file; created as its page's Lua file creates it.
  UIRunningStringCtrl* Make(const std::string& text, int32_t speed = 0, std::vector<std::string> styles = {kHeading}) {
    WriteFile(text);
    auto* ctrl = new UIRunningStringCtrl(root, kvString(u"Credits_Ctrl"));
    Place(ctrl, 100, 100, 200, 100);
    int n = 0;
    for (const std::string& style : styles) Set(ctrl, ("style_" + std::to_string(n++)).c_str(), style.c_str());
    Set(ctrl, "default_style", kBody);
    Set(ctrl, "text_speed", speed);
    Set(ctrl, "source_file", "data/credits.txt");
    ctrl->onGUICreate();
    return ctrl;
  }
  static std::vector<int32_t> Tops(const UIRunningStringCtrl& ctrl) {
    std::vector<int32_t> tops;
    for (const Line& line : ctrl.GetLines()) tops.push_back(line.rect.top);
    return tops;
  }
  // One drawn frame after the wall clock moved on.
  void After(float seconds) {
    services.now += seconds;
    Frame();
  }

 private:
  Home m_home;
  kv::kvResourceManager m_resources;
};

TEST_F(CreditsTest, StylesTakeTheirPrefixColourAndFontAndTheFirstDefinitionOfAPrefixWins) {
  UIRunningStringCtrl* ctrl = Make("x\n", 0, {kHeading, "prefix:#, text_color: 0x0000FF", "prefix: , text_color: 1",
                                             "prefix :##, face:F, height:10"});
  const UIRunningStringCtrl::Style* heading = ctrl->FindStyle(u"#");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->colour, 0x80FF0000u) << "RGB and alpha each replace their part";
  EXPECT_EQ(heading->font.GetSpecifier().ToUtf8().substr(0, 6), "face:F");
  EXPECT_EQ(ctrl->FindStyle(u""), nullptr) << "an empty prefix is ignored";
  EXPECT_EQ(ctrl->FindStyle(u" #"), nullptr) << "the blank after the colon is no part of the prefix";
  ASSERT_NE(ctrl->FindStyle(u"##"), nullptr);
  EXPECT_EQ(ctrl->GetDefaultStyle().colour, 0xFF00FF00u) << "alpha kept";

  // The default style ignores a prefix; "##" lines go to the shorter "#", losing one character.
  UIRunningStringCtrl::Style style;
  kvString prefix;
  UIRunningStringCtrl::ParseStyle(kvString(u";; prefix::: * ; text_alpha:0x40,, face: F ;height:20"), style, prefix);
  EXPECT_EQ(prefix, u"*");
  EXPECT_EQ(style.colour, 0x40FFFFFFu);

  ctrl->Destroy();
  ctrl = Make("##Sub\n", 0, {kHeading, "prefix:##, text_color: 0x0000FF"});
  ASSERT_EQ(ctrl->GetLines().size(), 1u);
  EXPECT_EQ(ctrl->GetLines()[0].text, u"#Sub");
  EXPECT_EQ(ctrl->GetLines()[0].colour, 0x80FF0000u);
}

TEST_F(CreditsTest, LinesStackBelowTheRectangleCentredWithSpacersKeysAndNoGapsForBlankLines) {
  UIRunningStringCtrl* ctrl = Make("#  Head  \r\n\n\n   \n_s40\nplain line\n_s\n$CREDITS_KEY\n#\n");
  const std::vector<Line>& lines = ctrl->GetLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].text, u"Head");
  EXPECT_EQ(lines[0].colour, 0x80FF0000u);
  EXPECT_EQ(lines[0].rect, (kv::kvGUIRect{180, 200, 220, 220})) << "centred, its top at the rectangle's bottom";
  EXPECT_EQ(lines[1].fontId, UIRunningStringCtrl::kSpacer);
  EXPECT_EQ(lines[1].rect.bottom - lines[1].rect.top, 40);
  EXPECT_EQ(lines[2].text, u"plain line");
  EXPECT_EQ(lines[2].colour, 0xFF00FF00u);
  EXPECT_EQ(lines[2].rect, (kv::kvGUIRect{150, 260, 250, 280}));
  EXPECT_EQ(lines[3].rect.bottom - lines[3].rect.top, 0) << "\"_s\" alone leaves no gap";
  EXPECT_EQ(lines[4].text, u"The key's text");
  EXPECT_EQ(lines[5].text, u"") << "a prefix alone: an empty line that still takes a line's height";
  EXPECT_EQ(lines[5].rect.bottom - lines[5].rect.top, 20);

  test::LogCapture log;
  ctrl->Destroy();
  auto* missing = new UIRunningStringCtrl(root, kvString(u"Credits_Ctrl"));
  Set(missing, "source_file", "data/none.txt");
  missing->onGUICreate();
  EXPECT_TRUE(missing->GetLines().empty());
  EXPECT_NE(log.Text().find(u"ERROR:  Can't open 'about' file: data/none.txt"), std::u16string::npos) << kvString(log.Text()).ToUtf8();
}

// The file is narrow text in the global code page, converted by the project's 1252 table (0x80
// to 0x9F are not Latin-1 there). A NUL byte makes it no such text: the file is refused with one
// record, rather than cut short at the NUL as a zero-terminated conversion would cut it.
TEST_F(CreditsTest, TheFileIsReadInTheCodePageAndAFileHoldingANulIsRefusedWithOneRecord) {
  const uint32_t previous = kv::GetCodePage();
  ASSERT_TRUE(kv::SetCodePage(kv::kCodePageWestern));
  UIRunningStringCtrl* ctrl = Make("#Caf\xE9\n\x80 \x93quoted\x94\n");
  kv::SetCodePage(previous);
  ASSERT_EQ(ctrl->GetLines().size(), 2u);
  EXPECT_EQ(ctrl->GetLines()[0].text, u"Caf\u00E9");
  EXPECT_EQ(ctrl->GetLines()[0].colour, 0x80FF0000u);
  EXPECT_EQ(ctrl->GetLines()[1].text, u"\u20AC \u201Cquoted\u201D");
  ctrl->Destroy();

  test::LogCapture log;
  ctrl = Make(std::string("#A\n#B\0C\n#D\n", 11));
  EXPECT_TRUE(ctrl->GetLines().empty()) << "neither the lines before the NUL nor those after it";
  ASSERT_EQ(log.Lines().size(), 1u) << kvString(log.Text()).ToUtf8();
  EXPECT_NE(log.Text().find(u"UIRunningStringCtrl::ReadCredits: 'data/credits.txt' holds a NUL byte at offset 5"),
            std::u16string::npos)
      << kvString(log.Text()).ToUtf8();
  const std::vector<RecordingRenderer::Draw>& drawn = Frame();
  EXPECT_TRUE(std::none_of(drawn.begin(), drawn.end(), [](const RecordingRenderer::Draw& d) { return d.call == "DrawText"; }))
      << "nothing is drawn";
}

// A spacer's digits are decimal; a height below 0 or beyond 10000 is bounded, with a record.
TEST_F(CreditsTest, SpacersReadDecimalDigitsAndBoundTheirHeight) {
  struct Case {
    const char* line;
    int32_t height;
    bool logged;
  };
  for (const Case& c : {Case{"_s010", 10, false}, Case{"_s 7 px", 7, false}, Case{"_sx", 0, false}, Case{"_s-5", 0, true},
                        Case{"_s10000", 10000, false}, Case{"_s99999999999999999999", 10000, true}}) {
    SCOPED_TRACE(c.line);
    test::LogCapture log;
    UIRunningStringCtrl* ctrl = Make(std::string(c.line) + "\n#A\n");
    ASSERT_EQ(ctrl->GetLines().size(), 2u);
    EXPECT_EQ(ctrl->GetLines()[0].rect.bottom - ctrl->GetLines()[0].rect.top, c.height);
    EXPECT_EQ(ctrl->GetLines()[1].rect.top, ctrl->GetLines()[0].rect.bottom);
    EXPECT_EQ(log.Lines().size(), c.logged ? 1u : 0u) << kvString(log.Text()).ToUtf8();
    ctrl->Destroy();
  }
}

TEST_F(CreditsTest, SpeedsBelowTwentyStopTwentyMovesAPixelEachTwentiethAndThousandIsTheLimit) {
  UIRunningStringCtrl* ctrl = Make("#A\n#B\n", 20);
  struct Case {
    int32_t given;
    int32_t speed;
    float interval;
  };
  for (const Case& c : {Case{19, 19, 3600.0f}, Case{-19, -19, 3600.0f}, Case{20, 20, 0.05f}, Case{-20, -20, 0.05f},
                        Case{1001, 1000, 0.001f}, Case{-5000, -1000, 0.001f}}) {
    SCOPED_TRACE(c.given);
    ctrl->SetSpeed(c.given);
    EXPECT_EQ(ctrl->GetSpeed(), c.speed);
    EXPECT_FLOAT_EQ(ctrl->GetInterval(), c.interval);
  }
  ctrl->SetSpeed(20);
  Frame();  // starts the clock
  const int32_t top = ctrl->GetLines()[0].rect.top;
  After(0.05f);
  EXPECT_EQ(ctrl->GetLines()[0].rect.top, top - 1);
  After(0.5f);
  EXPECT_EQ(ctrl->GetLines()[0].rect.top, top - 11);
  ctrl->SetSpeed(19);
  After(10.0f);
  EXPECT_EQ(ctrl->GetLines()[0].rect.top, top - 11) << "stopped";

  // The wheel through the input layer: each notch 20 either way, the parents hearing it as well.
  ctrl->SetSpeed(0);
  MoveMouse(150, 150);
  Mouse(2, 150, 150, 120);
  EXPECT_EQ(ctrl->GetSpeed(), 20);
  Mouse(2, 150, 150, 0);
  Mouse(2, 150, 150, -120);
  EXPECT_EQ(ctrl->GetSpeed(), -20) << "down twice";
  // The keys reach the focused control.
  Key(platform::DIK_ADD, true);
  EXPECT_EQ(ctrl->GetSpeed(), 80);
  Key(platform::DIK_ADD, false);
  for (int i = 0; i < 2; ++i) {
    Key(platform::DIK_SUBTRACT, true);
    Key(platform::DIK_SUBTRACT, false);
  }
  EXPECT_EQ(ctrl->GetSpeed(), -120) << "reversed";
}

TEST_F(CreditsTest, TheTextWrapsAtBothEndsAndPagesWhilePaused) {
  UIRunningStringCtrl* ctrl = Make("#A\n#B\n");  // 200..220 and 220..240; the rectangle 100..200
  ctrl->ScrollBy(139);
  EXPECT_EQ(Tops(*ctrl), (std::vector<int32_t>{61, 81}));
  ctrl->ScrollBy(0);  // one pixel, the speed being 0
  EXPECT_EQ(Tops(*ctrl), (std::vector<int32_t>{60, 80}));
  ctrl->ScrollBy(1);  // the last line would leave above the top: back below the bottom
  EXPECT_EQ(Tops(*ctrl), (std::vector<int32_t>{200, 220}));
  ctrl->ScrollBy(-1);  // past its start downwards: the end comes down from the top
  EXPECT_EQ(Tops(*ctrl), (std::vector<int32_t>{60, 80}));

  ctrl->SetSpeed(100);
  Frame();
  Key(platform::DIK_PAUSE, true);
  EXPECT_FLOAT_EQ(ctrl->GetInterval(), 3600.0f);
  Key(platform::DIK_NEXT, true);
  EXPECT_EQ(Tops(*ctrl), (std::vector<int32_t>{200, 220})) << "a page forward wraps";
  Key(platform::DIK_PRIOR, true);
  EXPECT_EQ(Tops(*ctrl), (std::vector<int32_t>{60, 80})) << "a page back wraps the other way";
  Key(platform::DIK_NEXT, true);
  After(5.0f);
  EXPECT_EQ(Tops(*ctrl), (std::vector<int32_t>{200, 220})) << "still paused";
  Key(platform::DIK_PAUSE, true);
  EXPECT_FLOAT_EQ(ctrl->GetInterval(), 0.01f);
  After(0.1f);
  EXPECT_EQ(Tops(*ctrl), (std::vector<int32_t>{190, 210}));
}

TEST_F(CreditsTest, RestartAndAScaleChangeStartTheTextAgainFromBelow) {
  UIRunningStringCtrl* ctrl = Make("#A\n_s10\n#B\n", 40);
  ctrl->ScrollBy(50);
  ctrl->SetSpeed(-300);
  ctrl->Restart();
  EXPECT_EQ(ctrl->GetSpeed(), 40) << "the configured speed";
  EXPECT_EQ(Tops(*ctrl), (std::vector<int32_t>{200, 220, 230}));
  ctrl->ScrollBy(50);
  kv::kvGUIRenderer::PushScale(2.0f);
  Frame();
  // The lines stay in the window's own units: from the rectangle's bottom (200) again, a line
  // 20 high and the spacer its 10 units; only the draw is scaled.
  EXPECT_EQ(Tops(*ctrl), (std::vector<int32_t>{200, 220, 230}));
  const kv::kvGUIRect& first = ctrl->GetLines()[0].rect;
  EXPECT_EQ(first.left, 100 + (200 - (first.right - first.left)) / 2) << "centred in the rectangle (100..300)";
  kv::kvGUIRenderer::PopScale();
}

// The program draws its interface at 0.8: the lines are laid out in the window's units and scaled
// once by the renderer, so on the screen they stand centred in the scaled frame (the control's
// 100..300 is 80..240 pixels, its centre 160) and inside it from top to bottom. Scaled twice they
// would stand left of the centre, measured widths and the area in different units.
TEST_F(CreditsTest, AtTheInterfaceScaleTheDrawnLinesAreCentredInTheScaledFrame) {
  kv::kvGUIRenderer::PushScale(0.8f);
  UIRunningStringCtrl* ctrl = Make("#A\nplain line\n#Wider heading\n");
  ctrl->ScrollBy(80);  // all three lines inside the rectangle (100..200)
  std::vector<RecordingRenderer::Draw> texts;
  for (const RecordingRenderer::Draw& d : Frame())
    if (d.call == "DrawText") texts.push_back(d);
  ASSERT_EQ(texts.size(), 3u);
  for (const RecordingRenderer::Draw& text : texts) {
    SCOPED_TRACE(kvString(text.text).ToUtf8());
    // The font made at the scale: 8 pixels a character.
    const int32_t width = static_cast<int32_t>(text.text.size()) * 8;
    EXPECT_NEAR(text.rect.left + text.rect.right, 2 * 160, 2) << "the text's centre on the frame's";
    EXPECT_NEAR(text.rect.right - text.rect.left, width, 2) << "the measured width, scaled once";
    EXPECT_GE(text.rect.top, 80);
    EXPECT_LE(text.rect.bottom, 160);
  }
  ctrl->Destroy();
  kv::kvGUIRenderer::PopScale();
}

TEST_F(CreditsTest, OnlyTheLinesInsideTheRectangleAreDrawnCutAtItsEdges) {
  UIRunningStringCtrl* ctrl = Make("#A\n_s30\nBB\nCCC\n#D\n");  // 20, 30, 20, 20, 20 high
  ctrl->ScrollBy(115);  // A 85..105, spacer ..135, BB 135..155, CCC 155..175, D 175..195
  ctrl->ScrollBy(10);   // A 75..95 above the top: not drawn
  ctrl->ScrollBy(-18);  // A 93..113 crosses the top; D 193..213 crosses the bottom
  std::vector<RecordingRenderer::Draw> texts;
  for (const RecordingRenderer::Draw& d : Frame())
    if (d.call == "DrawText") texts.push_back(d);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, u"A");
  EXPECT_EQ(texts[0].rect, (kv::kvGUIRect{195, 100, 205, 113})) << "from the top edge down, its upper part cut";
  EXPECT_EQ(texts[0].mode, 0x28) << "one line against the bottom";
  EXPECT_EQ(texts[0].colour, 0x80FF0000u);
  EXPECT_EQ(texts[1].text, u"BB");
  EXPECT_EQ(texts[1].rect, (kv::kvGUIRect{190, 143, 210, 163}));
  EXPECT_EQ(texts[1].mode, 0);
  EXPECT_EQ(texts[1].colour, 0xFF00FF00u);
  EXPECT_EQ(texts[3].text, u"D");
  EXPECT_EQ(texts[3].rect, (kv::kvGUIRect{195, 183, 205, 200})) << "cut at the bottom edge, top-aligned";
  EXPECT_EQ(texts[3].mode, 0);
}

// A job that notes whether it ran and when it went.
struct NotingJob : UIJobBase {
  NotingJob(bool* ran, bool* gone) : m_ran(ran), m_gone(gone) {}
  ~NotingJob() override { *m_gone = true; }
  bool Execute() override {
    *m_ran = true;
    return true;
  }
  bool* m_ran;
  bool* m_gone;
};

TEST_F(CreditsTest, AHandOverReachesOnlyAScreenAndOtherwiseDeletesItsJobUnrun) {
  auto* screen = new UICommon(root, kvString(u"Screen"));
  kv::XWin* plain = Win(u"Plain", kv::XRect{0, 0, 10, 10});
  struct Case {
    int32_t target;
    bool handed;
  };
  for (const Case& c : {Case{screen->GetId(), true}, Case{plain->GetId(), false}, Case{999999, false}}) {
    SCOPED_TRACE(c.target);
    bool ran = false, gone = false;
    auto pass = std::make_unique<UIJob_PassJob>(new NotingJob(&ran, &gone), c.target);
    EXPECT_TRUE(pass->Execute()) << "finished at once";
    pass.reset();  // as the queue that ran it does
    EXPECT_FALSE(ran);
    EXPECT_EQ(gone, !c.handed);
    if (c.handed) {
      EXPECT_EQ(screen->GetJobCount(), 1u);
      screen->Run();
      EXPECT_TRUE(ran);
      EXPECT_TRUE(gone);
    }
  }
  UIJob_PassJob empty(nullptr, screen->GetId());
  EXPECT_TRUE(empty.Execute());
  EXPECT_EQ(screen->GetJobCount(), 0u);

  UIJob_SuspendAllVideos freeze(true), resume(false);
  EXPECT_TRUE(freeze.Execute());
  EXPECT_TRUE(XVideoWnd::AreVideosSuspended());
  EXPECT_TRUE(resume.Execute());
  EXPECT_FALSE(XVideoWnd::AreVideosSuspended());
  // A freeze left behind by a test does not reach the next: the resets between tests clear it.
  EXPECT_TRUE(freeze.Execute());
  test::RunProcessResets();
  EXPECT_FALSE(XVideoWnd::AreVideosSuspended());
}

}  // namespace
