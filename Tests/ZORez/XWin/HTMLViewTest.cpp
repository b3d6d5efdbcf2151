// The HTML text view on the recording renderer, with pages laid out in the fixed-metric face
// (10 pt is 16 pixels high, every character 8 wide), so rectangles are exact: the elements a page
// makes (rectangle, text, colour, font specifier, link), page coordinates past 1000 pixels, colour
// names, failed loads, link clicks and hovering, and the targets that never become links.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/ZORez/XWin/ControlFixture.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XHTMLView.h"
#include "zorez/XWin/XScrollBar.h"
#include "zorez/XWin/XSkinManager.h"

namespace {

using kv::XHTMLImage;
using kv::XHTMLTextElement;
using kv::XHTMLView;
using kv::XRect;

// The face name is in single quotes because the style attribute itself uses double quotes. The
// closing tags are not part of this text: Write adds them, and tests that write a file themselves
// add their own.
constexpr const char* kBody = "<html><body style=\"font-family:'Fixed Metric'; font-size:10pt\">";

// The search resumes one character after each hit, so overlapping matches count: "aa" is found
// twice in "aaa". The result is a number of occurrences, not of log records, and one record can
// hold several.
size_t Count(const std::u16string& text, std::u16string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Keeps the payloads of one event's posts.
struct Payloads : kv::kvEventer {
  // Runs as a listener while ProcessQueue delivers queue 0, the only time the current event is the
  // one wanted. It copies by size and not up to a zero byte, since a UTF-16 payload has a zero in
  // every second byte for plain ASCII text.
  void Take() {
    const auto* current = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    const auto* bytes = static_cast<const char*>(current->payload);
    received.emplace_back(bytes, bytes + current->size);
  }
  // Raw bytes, one entry per delivery in order of arrival, with any terminator the payload
  // carries.
  std::vector<std::string> received;
};

// Each test runs with a temporary folder of its own as the current directory. Page names such as
// "page.htm" and "pages/next.htm" are relative to it, and it stands for the program's folder when
// targets are checked.
class HTMLViewTest : public test::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    // Set before any view is made. With no margin the page's origin falls on the view's corner at
    // (100, 50), which the image rectangles below count on.
    root->GetSkinManager()->InitValue("scrollpane_content_margin", kv::variant::FromInt(0));
    m_before = std::filesystem::current_path();
    m_folder = std::filesystem::temp_directory_path() / ("html_view_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(m_folder / "pages");
    std::filesystem::current_path(m_folder);
  }
  void TearDown() override {
    // The old directory comes back before the folder is deleted, because some platforms refuse to
    // remove a directory that is still the current one.
    std::filesystem::current_path(m_before);
    std::filesystem::remove_all(m_folder);
    ControlFixture::TearDown();
  }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a view loads it. Binary mode keeps the line breaks as the test wrote them.
  static void Write(const std::string& name, const std::string& body) {
    std::ofstream(name, std::ios::binary) << kBody << body << "</body></html>";
  }
  // A view at (100, 50), 200 x 300, no bars, showing the file.
  XHTMLView* View(const char* file, const char* scroll = "none") {
    auto* view = new XHTMLView(root, kv::kvString(u"Help"));
    Place(view, 100, 50, 200, 300);
    Set(view, "scroll", scroll);
    Set(view, "html_file", file);
    // Creation runs over everything under root. When it returns the page's elements are in place,
    // and the tests read them from the scroll area without drawing a frame first.
    root->onGUICreate();
    return view;
  }
  // The text elements in page order, rectangles relative to the page's origin.
  struct Piece {
    std::string text;
    XRect rect;
    uint32_t colour;
    std::string font;
    std::string link;
  };
  // Element rectangles are in screen coordinates, so the scroll area's corner is subtracted. An
  // element at (140, 120, 172, 136) in a view at (100, 50) comes out as (40, 70, 72, 86). Images
  // fail the cast and are skipped.
  static std::vector<Piece> Texts(XHTMLView* view) {
    std::vector<Piece> pieces;
    const XRect& area = view->GetScrollArea()->GetRect();
    for (kv::XWin* child : view->GetScrollArea()->GetChildren()) {
      if (auto* t = dynamic_cast<XHTMLTextElement*>(child)) {
        const XRect& r = t->GetRect();
        pieces.push_back(Piece{t->GetText().ToUtf8(),
                               XRect{r.left - area.left, r.top - area.top, r.right - area.left, r.bottom - area.top},
                               t->GetColour(), t->GetFont().GetSpecifier().ToUtf8(), t->GetLink().ToUtf8()});
      }
    }
    return pieces;
  }
  // The match is exact, including spaces at either end: "arrived " is not found as "arrived". The
  // first match wins and null means none. A navigation replaces the elements, so look them up
  // again afterwards and don't keep the pointer.
  static XHTMLTextElement* FindText(XHTMLView* view, const char* text) {
    for (kv::XWin* child : view->GetScrollArea()->GetChildren()) {
      if (auto* t = dynamic_cast<XHTMLTextElement*>(child); t != nullptr && t->GetText().ToUtf8() == text) return t;
    }
    return nullptr;
  }

  std::filesystem::path m_before;
  std::filesystem::path m_folder;
};

TEST_F(HTMLViewTest, APageBecomesTextAndImageElementsAtItsLaidOutPlaces) {
  // The line breaks between the paragraphs must make no elements of their own. The view is 200
  // wide: five words of four letters take 24 characters, or 192 pixels, and a sixth would need
  // 232, so the paragraph breaks there.
  Write("page.htm",
        "<h1>Title</h1>\n<p>aaaa bbbb cccc dddd eeee ffff gggg</p>\n"
        "<p><b>bold <a href=\"pages/next.htm\">link</a></b></p>\n"
        "<p><font color=\"#ff0000\">red</font><img src=\"pic.tga\" width=\"20\" height=\"10\"></p>");
  XHTMLView* view = View("page.htm");
  const std::vector<Piece> pieces = Texts(view);
  // An assertion that ends the test, because the loop below indexes expected by the number of
  // pieces and would run past its end if the page made more.
  ASSERT_EQ(pieces.size(), 6u);
  // The specifiers as set (the font is made on first draw): the size is the page's points x 1.6.
  const char* plain = "face:Fixed Metric,size:16,weight:400";
  const char* bold = "face:Fixed Metric,size:16,weight:700";
  // Characters are half as wide as the font is high, so the heading at size 38 has 19 pixels per
  // letter and "Title" is 95 wide. Each top is the bottom of the line above: 0, 38, 54, 70, 86.
  // "link" starts at 40, after the five characters of "bold ", whose trailing space is kept.
  const struct {
    const char* text;
    XRect rect;
    uint32_t colour;
    const char* font;
    const char* link;
  } expected[] = {
      {"Title", {0, 0, 95, 38}, 0xFF000000u, "face:Fixed Metric,size:38,weight:400", ""},
      {"aaaa bbbb cccc dddd eeee", {0, 38, 192, 54}, 0xFF000000u, plain, ""},
      {"ffff gggg", {0, 54, 72, 70}, 0xFF000000u, plain, ""},
      {"bold ", {0, 70, 40, 86}, 0xFF000000u, bold, ""},
      {"link", {40, 70, 72, 86}, 0xFF000000u, bold, "pages/next.htm"},
      {"red", {0, 86, 24, 102}, 0xFFFF0000u, plain, ""},
  };
  for (size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(pieces[i].text, expected[i].text);
    EXPECT_EQ(pieces[i].rect, expected[i].rect);
    EXPECT_EQ(pieces[i].colour, expected[i].colour);
    EXPECT_EQ(pieces[i].font, expected[i].font);
    EXPECT_EQ(pieces[i].link, expected[i].link);
  }
  // The flag tells the two kinds of text apart: it is clear on an element with a link and set on
  // one without.
  EXPECT_TRUE(FindText(view, "link")->HasFlag(kv::XWin::kTransparent) == false);
  EXPECT_TRUE(FindText(view, "red")->HasFlag(kv::XWin::kTransparent));

  XHTMLImage* image = nullptr;
  for (kv::XWin* child : view->GetScrollArea()->GetChildren()) {
    if (auto* i = dynamic_cast<XHTMLImage*>(child)) image = i;
  }
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetPath().ToUtf8(), "pic.tga");
  // The image follows "red" on its line, three characters or 24 pixels in, and shares the line's
  // top at 86. This rectangle is in screen coordinates, hence the view's corner added to each
  // side.
  EXPECT_EQ(image->GetRect(), (XRect{100 + 24, 50 + 86, 100 + 44, 50 + 96}));
  EXPECT_TRUE(image->HasFlag(kv::XWin::kVisible));
}

TEST_F(HTMLViewTest, APageTallerThan1000PixelsIsLaidOutTopToBottomAndScrolls) {
  std::string body;
  for (int i = 0; i < 80; ++i) body += "<p>line" + std::to_string(i) + "</p>";
  Write("tall.htm", body);
  XHTMLView* view = View("tall.htm", "vertical");
  const std::vector<Piece> pieces = Texts(view);
  ASSERT_EQ(pieces.size(), 80u);
  for (int i = 0; i < 80; ++i) EXPECT_EQ(pieces[static_cast<size_t>(i)].rect.top, 16 * i) << i;
  EXPECT_GT(view->GetVerticalBar()->GetMaximum(), 0.0f) << "the content is taller than the view";
  // Items below the view are hidden until scrolled in.
  EXPECT_FALSE(FindText(view, "line79")->HasFlag(kv::XWin::kVisible));
  EXPECT_TRUE(FindText(view, "line0")->HasFlag(kv::XWin::kVisible));
}

TEST_F(HTMLViewTest, AnImageIsShownWhileItOverlapsTheViewAtAll) {
  Write("page.htm", "<p><img src='tall.tga' width='10' height='400'></p><p><img src='far.tga' width='10' height='10'></p>");
  XHTMLView* view = View("page.htm", "vertical");
  std::vector<XHTMLImage*> images;
  for (kv::XWin* child : view->GetScrollArea()->GetChildren()) {
    if (auto* image = dynamic_cast<XHTMLImage*>(child)) images.push_back(image);
  }
  ASSERT_EQ(images.size(), 2u);
  EXPECT_TRUE(images[0]->HasFlag(kv::XWin::kVisible)) << "taller than the view, but overlapping it";
  EXPECT_FALSE(images[1]->HasFlag(kv::XWin::kVisible)) << "wholly below the view";
  // Moved up by 400, its whole height, the first image ends at the view's top edge. Touching the
  // edge does not count as overlapping, so it is hidden while the second comes into view.
  images[0]->Offset(0, -400);
  images[1]->Offset(0, -400);
  EXPECT_FALSE(images[0]->HasFlag(kv::XWin::kVisible));
  EXPECT_TRUE(images[1]->HasFlag(kv::XWin::kVisible));
}

TEST_F(HTMLViewTest, AnImageTestsItsVisibilityAgainWhenTheViewMovesByNothingOrIsLaidOutAgain) {
  Write("page.htm", "<p><img src='tall.tga' width='10' height='400'></p><p><img src='far.tga' width='10' height='10'></p>");
  XHTMLView* view = View("page.htm", "vertical");
  XHTMLImage* far = nullptr;
  // The loop does not stop at the first hit, so far ends up as the last image, the one below the
  // 400 pixel picture and outside the view.
  for (kv::XWin* child : view->GetScrollArea()->GetChildren()) {
    if (auto* image = dynamic_cast<XHTMLImage*>(child)) far = image;
  }
  ASSERT_NE(far, nullptr);
  ASSERT_FALSE(far->HasFlag(kv::XWin::kVisible));
  const XRect place = far->GetRect();
  // The flag is switched on by hand, which makes it wrong on purpose. It can only be cleared again
  // if the image really repeats its test, even though no coordinate changes.
  far->ModifyFlags(kv::XWin::kVisible, 0);
  view->MoveTo(view->GetRect().left, view->GetRect().top);
  EXPECT_FALSE(far->HasFlag(kv::XWin::kVisible)) << "the view moved by nothing";
  far->ModifyFlags(kv::XWin::kVisible, 0);
  view->Refresh();
  EXPECT_FALSE(far->HasFlag(kv::XWin::kVisible)) << "the view laid out again where it was";
  // The image is still where it was, so it was hidden by the repeated test and not because the
  // layout moved it.
  EXPECT_EQ(far->GetRect().top, place.top);
}

TEST_F(HTMLViewTest, AnEmptyFileBuildsNothingAndAMissingOneLogsOneRecordAndLeavesAUsableView) {
  test::LogCapture capture;
  XHTMLView* empty = View("");
  EXPECT_TRUE(empty->GetScrollArea()->GetChildren().empty());
  // The capture covers both views, so this zero is also the starting point for the counts after
  // the missing file.
  EXPECT_EQ(Count(capture.Text(), u"XHTML"), 0u);

  XHTMLView* view = View("missing.htm");
  EXPECT_TRUE(view->GetScrollArea()->GetChildren().empty());
  // A single record gives two hits, one in "XHTMLParser" and one in "XHTMLView". A second record
  // would raise the number.
  EXPECT_EQ(Count(capture.Text(), u"XHTML"), 2u) << "one record naming the parser and the source";
  EXPECT_EQ(Count(capture.Text(), u"Cause: \"XHTMLParser::ParseHTMLFile : 178\"\n\nFile: "
                                  u"Libraries/ZORez/Src/XWin/XHTMLView Line: 203"),
            1u)
      << kv::kvString(capture.Text()).ToUtf8();

  Write("page.htm", "<p>after</p>");
  // The same view that failed to load is used again, to show that a failed load does not block a
  // later one.
  view->Navigate(kv::kvString(u"page.htm"));
  EXPECT_NE(FindText(view, "after"), nullptr);
}

TEST_F(HTMLViewTest, AColourNameIsLoggedOncePerElementAndTheParentsColourKept) {
  test::LogCapture capture;
  Write("page.htm", "<p><font color=\"#00ff00\">green <font color=\"red\">named</font></font></p>");
  XHTMLView* view = View("page.htm");
  // Only the inner font tag has a value that does not parse. Its text then inherits the 0xFF00FF00
  // of the tag around it and not a default black.
  EXPECT_EQ(Count(capture.Text(), u"XHTMLParser::fillXHTMLStyle: error parsing 'red' as color"), 1u);
  ASSERT_NE(FindText(view, "named"), nullptr);
  EXPECT_EQ(FindText(view, "named")->GetColour(), 0xFF00FF00u);
}

TEST_F(HTMLViewTest, AClickOnALinkPostsItsTargetThenShowsTheTargetPage) {
  Write("page.htm", "<p><b>go <a href=\"pages/next.htm#top\">there</a></b> plain</p>");
  std::ofstream("pages/next.htm") << kBody << "<p>arrived <a href=\"../page.htm\">back</a></p></body></html>";
  XHTMLView* view = View("page.htm");
  Payloads payloads;
  payloads.SetName(&payloads, kv::kvString(u"Payloads"));
  // The event's name is the view's own eventer name with ".OnNavigate" added, so the listener
  // hears this view alone.
  kv::kvEventManager::Instance()->AddListener(view->GetEventerName() + u".OnNavigate", payloads.GetEventerId(),
                                              &payloads, &Payloads::Take, 0);

  XHTMLTextElement* plain = FindText(view, " plain");
  ASSERT_NE(plain, nullptr);
  // The handlers return 1 to pass the mouse event on and 0 when they have taken it, as the link
  // does further down.
  EXPECT_EQ(plain->onLeftButtonDown(Centre(*plain)), 1) << "an element without link passes the click on";
  EXPECT_EQ(plain->onMouseIn(), 1);

  XHTMLTextElement* link = FindText(view, "there");
  ASSERT_NE(link, nullptr);
  MoveMouse(Centre(*link).x, Centre(*link).y);
  // Hovering changes only the alpha, from 0xFF to 0x55. The point (10, 10) is outside the view, so
  // moving there ends the hover and restores the colour.
  EXPECT_EQ(link->GetColour(), 0x55000000u);
  MoveMouse(10, 10);
  EXPECT_EQ(link->GetColour(), 0xFF000000u);

  // The click only queues the event. The page is swapped during ProcessQueue, so the clicked
  // element still exists when its own handler returns.
  EXPECT_EQ(link->onLeftButtonDown(Centre(*link)), 0);
  EXPECT_EQ(FindText(view, "there"), link) << "the page stays until the event is delivered";
  kv::kvEventManager::Instance()->ProcessQueue(0);
  ASSERT_EQ(payloads.received.size(), 1u);
  const std::u16string target = u"pages/next.htm";
  // The payload is the target as UTF-16 with its terminator: 14 characters give 2 * 14 + 2 = 30
  // bytes. The "#top" of the page's link has been dropped.
  EXPECT_EQ(payloads.received[0], std::string(reinterpret_cast<const char*>(target.c_str()), 2 * target.size() + 2));
  EXPECT_EQ(FindText(view, "there"), nullptr);
  EXPECT_NE(FindText(view, "arrived "), nullptr);
  // A target that climbs back into the program's folder is still inside it.
  ASSERT_NE(FindText(view, "back"), nullptr);
  // Links are resolved against the folder of the page that holds them: "../page.htm" seen from
  // pages/ becomes "page.htm", relative to the program's folder.
  EXPECT_EQ(FindText(view, "back")->GetLink().ToUtf8(), "page.htm");
  // An injected click through the root goes the same way.
  Click(Centre(*FindText(view, "back")));
  kv::kvEventManager::Instance()->ProcessQueue(0);
  EXPECT_NE(FindText(view, "there"), nullptr);
  EXPECT_EQ(payloads.received.size(), 2u);
  // The listener was added by address and is a local object, so it is unregistered before it goes
  // out of scope.
  payloads.Unregister();
}

TEST_F(HTMLViewTest, TargetsOutsideTheProgramsFolderAreNoLinksAndScriptsAreNotShown) {
  test::LogCapture capture;
  // The page is in pages/, so one "../" would still be inside the folder, but "../../x.htm" climbs
  // out of it. The other targets have a scheme, a leading slash or a drive.
  const char* targets[] = {"http://x/a.htm", "javascript:alert(1)", "/etc/passwd", "../../x.htm", "file:///x", "C:\\x.htm"};
  std::string body = "<script>document.write('hidden')</script><style>p{color:red}</style>";
  for (const char* target : targets) body += std::string("<p><a href=\"") + target + "\">t</a></p>";
  body += "<p><img src=\"../../secret.tga\" width=\"4\" height=\"4\"></p>";
  std::ofstream("pages/page.htm") << kBody << body << "</body></html>";
  XHTMLView* view = View("pages/page.htm");
  size_t links = 0;
  for (const Piece& piece : Texts(view)) {
    EXPECT_EQ(piece.text, "t");
    EXPECT_EQ(piece.link, "") << piece.text;
    ++links;
  }
  // One text element per target: a rejected link keeps its text, and the script and style blocks
  // add none.
  EXPECT_EQ(links, std::size(targets));
  for (kv::XWin* child : view->GetScrollArea()->GetChildren()) {
    if (auto* image = dynamic_cast<XHTMLImage*>(child)) {
      EXPECT_EQ(image->GetPath().ToUtf8(), "");
    }
  }
  // One record for each of the six targets and one for the image, whose source goes through the
  // same check, seven in all.
  EXPECT_EQ(Count(capture.Text(), u"XHTMLParser::MakeRelativePath:"), std::size(targets) + 1);
}

TEST_F(HTMLViewTest, TheStorageMakesTheTwoElementTypesOnlyDuringALoad) {
  XHTMLView* view = View("");
  kv::UICreator& creator = kv::UICreator::Instance();
  const size_t before = creator.GetProviders().size();
  {
    // The storage adds itself to the creator's providers when it is constructed and leaves them at
    // the end of this block, so its scope is the time during which the element types can be made.
    kv::XHTMLBinaryStorage storage(view);
    EXPECT_EQ(creator.GetProviders().size(), before + 1);
    EXPECT_NE(dynamic_cast<XHTMLTextElement*>(storage.CreateControl(view, "XHTMLTextElement", kv::kvString())), nullptr);
    EXPECT_NE(dynamic_cast<XHTMLImage*>(storage.CreateControl(view, "XHTMLImage", kv::kvString())), nullptr);
    // For a type that is not its own the storage returns null and makes nothing.
    EXPECT_EQ(storage.CreateControl(view, "Button", kv::kvString()), nullptr);
  }
  EXPECT_EQ(creator.GetProviders().size(), before);
  // The view itself needs no storage: the creator knows "HTMLView" at any time.
  auto* made = creator.CreateControl(new kv::XWinLua(root, kv::kvString(u"Screen")), "HTMLView", kv::kvString(u"Made"));
  EXPECT_NE(dynamic_cast<XHTMLView*>(made), nullptr);
}

}  // namespace
