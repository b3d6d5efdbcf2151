// Interface content at size: word wrap and the fixed label's fitting against plain step-by-step
// versions of their rules on a proportional font, the sizes that made them slow (a long text
// without spaces, 20,000 windows, deep nesting) as cases, the limits on screens and texts, the
// one-pass full names, and the toolkit's thread check. Times are the benchmark's (gui_bench).
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <thread>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/ZORez/XWin/ControlFixture.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XWinLimits.h"

namespace {

using kv::kvString;
using kv::kvTextWrapper;
using kv::XLabel;
using kv::XWin;
using kv::XWinLimits;

// Characters of different widths (6 to 14 by their code), 20 a line, a text as wide as its widest
// line: a cut inside a word depends on what the word holds.
class ProportionalRenderer : public test::RecordingRenderer {
 public:
  // The width follows the character code: 'A' (65) is 8 wide, 'W' (87) is 12, a space (32) is 11.
  // The expected lines in the tests rest on these sums.
  static int32_t CharWidth(char16_t c) { return 6 + static_cast<int32_t>(c % 9); }
  void MeasureText(int32_t fontId, const char16_t* text, kv::kvGUIRect& rect) override {
    // Counted before the checks below, so a measure that draws a blank still shows up in the bound
    // on measures per line.
    ++measures;
    if (GetFont(fontId) == nullptr || text == nullptr) return;
    int32_t widest = 0, width = 0, lines = 1;
    for (const char16_t* c = text; *c != u'\0'; ++c) {
      if (*c == u'\n') {
        ++lines;
        // Each break starts the sum afresh, so the width is that of the widest line. The height
        // counts breaks: an empty text is still one line, 20 high, and "\nA" is 40 high.
        width = 0;
      } else {
        width += CharWidth(*c);
        widest = std::max(widest, width);
      }
    }
    rect.right = rect.left + widest;
    rect.bottom = rect.top + lines * 20;
  }
};

float Width(const kv::kvGUIRectF& r) { return r.right - r.left; }
float Height(const kv::kvGUIRectF& r) { return r.bottom - r.top; }

// The wrap's rules taken step by step: every word measured whole, then a character shorter at a
// time while it is too wide. A word at the very start of a line (the text's first, or after a
// word that ended on its own) stays there however wide it is.
kvString PlainWrap(kv::kvGUIRenderer& renderer, const kvString& text, int32_t maxWidth, int32_t font, int32_t alignment) {
  if (text.empty()) return kvString();
  // Each call measures into a fresh zero rectangle, so its extents are the size of this text
  // alone.
  const auto measure = [&](const kvString& t) {
    kv::kvGUIRectF r{0, 0, 0, 0};
    renderer.MeasureTextF(font, t.c_str(), r);
    return r;
  };
  // A run of these characters belongs to the end of the word before it: "a-b=c" splits into "a-",
  // "b=" and "c". Leading blanks form a word of their own.
  const std::u16string delimiters = u" \n\r\t-=><.,:";
  struct Word {
    kvString text;
    bool space = false, lineBreak = false;
    float x = 0, y = 0, w = 0;
  };
  std::vector<Word> words;
  for (size_t b = 0; b < text.size();) {
    size_t end = text.find_first_of(delimiters, b);
    if (end == kvString::npos) {
      end = text.size();
    } else {
      while (end < text.size() && delimiters.find(text[end]) != std::u16string::npos) ++end;
    }
    Word word;
    word.text = text.substr(b, end - b);
    while (Width(measure(word.text)) > static_cast<float>(maxWidth) && word.text.size() > 1) word.text.pop_back();
    // Advances by the length after the cut but before the blanks are trimmed. What was cut off
    // starts the next word, while the trimmed blanks count as consumed; advancing after the trim
    // would read them again as another word.
    b += word.text.size();
    // A run of blanks that ends in a space shrinks to this one flag, and the output writes a
    // single space for it. A word that ends in a tab keeps the tab in its text.
    word.space = word.text.back() == u' ';
    if (word.space) {
      while (!word.text.empty() && (word.text.back() == u' ' || word.text.back() == u'\t')) word.text.pop_back();
    }
    word.lineBreak = word.text.find(u'\n') != kvString::npos;
    words.push_back(word);
  }
  // The space's width is derived from two measures: ten spaces and an "A" are 118 wide, the "A"
  // after a break is 8, so a space is (118 - 8) / 10 = 11. The heights, 20 and 40, give a line of
  // 20 and no extra gap between lines.
  const kv::kvGUIRectF spaced = measure(kvString(u"          A"));
  const kv::kvGUIRectF broken = measure(kvString(u"\nA"));
  const float space = (Width(spaced) - Width(broken)) / 10.0f;
  const float f = Height(spaced);
  const float g = Height(broken) - 2.0f * f;
  float x = 0, y = 0, widest = 0;
  bool lineStart = true;
  for (Word& word : words) {
    word.w = Width(measure(word.text));
    // The exception keeps the first word on the first line. At a width of 5 a lone "x", 9 wide,
    // would otherwise move down and leave an empty line above it.
    if (x + word.w > static_cast<float>(maxWidth) && !(x == 0 && lineStart)) {
      x = 0;
      y += f + g;
    }
    word.x = x;
    // From here on y only tells lines apart. A word that holds two breaks still moves the next one
    // down by a single step, since the breaks themselves are in its text.
    word.y = y;
    widest = std::max(widest, x + word.w);
    lineStart = false;
    // After a word with its own break x is put at the full width, so the next word with any width
    // no longer fits and goes to a new line.
    x = word.lineBreak ? static_cast<float>(maxWidth) : x + word.w + (word.space ? space : 0.0f);
    if (word.lineBreak) lineStart = true;
  }
  const float resultWidth = static_cast<float>(static_cast<int32_t>(widest));
  kvString out;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i == 0 || words[i].y != words[i - 1].y) {
      size_t last = i;
      while (last + 1 < words.size() && words[last + 1].y == words[i].y) ++last;
      // The space after the line's last word is not part of its width, so it does not shift
      // right-aligned or centred lines.
      const float free = resultWidth - (words[last].x + words[last].w);
      const float n = alignment == kvTextWrapper::kCenter  ? free / (2.0f * space)
                      : alignment == kvTextWrapper::kRight ? free / space
                                                           : 0.0f;
      // Alignment is made of whole spaces, rounded down. With 50 free and a space of 11, right
      // alignment gets 4 (4.5) and centring 2 (2.3); a share of exactly 1 adds none.
      if (n > 1.0f) out.append(static_cast<size_t>(n), u' ');
    }
    out += words[i].text;
    if (words[i].space) out.push_back(u' ');
    // A break is written only where the wrap itself changed lines. A word with its own break
    // already carries it, and a second one would add an empty line.
    if (i + 1 < words.size() && words[i + 1].y != words[i].y && !words[i].lineBreak) out.push_back(u'\n');
  }
  return out;
}

// The fixed label's fitting step by step: the last line dropped while too tall, then one character
// before the ellipsis at a time while too wide.
kvString PlainFit(kv::kvGUIRenderer& renderer, kvString shown, int32_t font, int32_t width, int32_t height,
                  bool ellipsis) {
  while (shown.size() >= 2) {
    kv::kvGUIRectF m{0, 0, 0, 0};
    renderer.MeasureTextF(font, shown.c_str(), m);
    const size_t lastBreak = shown.rfind(u'\n');
    // Height comes before width, so a wide line that is dropped anyway causes no ellipsis: five
    // lines in 60 x 60 end as "one", "two", "three" unmarked. With no break left, a text that is
    // too tall falls through to the width rule.
    if (static_cast<float>(height) < Height(m) && lastBreak != kvString::npos) {
      shown.erase(lastBreak);
    } else if (ellipsis && static_cast<float>(width) < Width(m)) {
      // Added once, and not at all when the text already ends in one. The erase below then takes
      // the character before it, so the first pass may keep the length and later ones shorten it.
      if (shown.back() != u'\u2026') shown.push_back(u'\u2026');
      shown.erase(shown.size() - 2, 1);
    } else {
      break;
    }
  }
  return shown;
}

class ContentBoundsTest : public test::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    // The base set-up has already created renderers on its fixed-width one. The renderer is
    // swapped and they are created again, so that the controls and the plain versions measure with
    // the same widths.
    services.renderer = &proportional;
    ASSERT_TRUE(root->CreateRenderers());
    font.SetSpecifier(kvString(u"face:P, height:20"));
    m_saved = XWinLimits::Get();
  }
  void TearDown() override {
    // The limits are shared by the whole process, so a test that lowers them would otherwise
    // change the ones after it.
    XWinLimits::Set(m_saved);
    ControlFixture::TearDown();
  }
  int32_t Font() { return font.Acquire(); }
  kv::kvGUIRenderer& Measurer() { return *root->GetEffectRenderer(); }

  ProportionalRenderer proportional;
  kv::kvFontRef font;

 private:
  XWinLimits m_saved;
};

TEST_F(ContentBoundsTest, WrappingGivesTheLinesOfTheStepByStepRulesOnATableOfTexts) {
  const char16_t* texts[] = {
      u"one two three four five six seven",
      u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop",
      u"a-b=c>d<e.f,g:h i\tj",
      u"first line\nsecond line\n\nfourth",
      u"   leading spaces and trailing   ",
      u"aaaaaaaaa            b",
      u"aaaaaaaa\n                   b",
      u"word\r\nwindows\r\nbreaks",
      u"x",
      u"WWWW",
      u"mixed: Long-Words-With-Hyphens and.dots,commas",
      u"\n\nstarts with breaks",
  };
  // At 5 not even the narrowest character (6) fits, so each word is cut down to single characters.
  // At 1000 every text in the table fits, and only its own breaks divide it.
  const int32_t widths[] = {5, 13, 40, 77, 100, 1000};
  for (const char16_t* text : texts) {
    for (int32_t width : widths) {
      for (int32_t alignment : {kvTextWrapper::kLeft, kvTextWrapper::kRight, kvTextWrapper::kCenter}) {
        kvTextWrapper wrapper;
        EXPECT_EQ(wrapper.Wrap(kvString(text), width, Font(), alignment),
                  PlainWrap(Measurer(), kvString(text), width, Font(), alignment))
            << kvString(text).ToUtf8() << " at " << width << ", alignment " << alignment;
      }
    }
  }
}

TEST_F(ContentBoundsTest, AFixedLabelDropsLinesAndCutsBeforeTheEllipsisAsTheStepByStepRulesDo) {
  struct Case {
    const char16_t* text;
    int32_t width, height;
    bool ellipsis;
  };
  // Heights 40 and 41 both keep two lines of 20, since only a text strictly taller than the label
  // loses one. Height 5 still keeps one line, as there is no break left to cut at.
  const Case cases[] = {
      {u"aaaa bbbb cccc dddd eeee ffff gggg hhhh", 50, 40, false},
      {u"aaaa bbbb cccc dddd eeee ffff gggg hhhh", 50, 41, false},
      {u"aaaa bbbb cccc dddd eeee ffff gggg hhhh", 50, 5, false},
      {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 100, 20, true},
      {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ\u2026", 100, 20, true},
      {u"one\ntwo\nthree\nfour\nfive six seven eight nine", 60, 60, true},
      {u"AB", 3, 20, true},
      {u"short", 500, 500, true},
  };
  for (const Case& c : cases) {
    auto* label = new XLabel(root, kvString(u"Label"));
    Set(label, "text_font", "face:P, height:20");
    Set(label, "layout", "fixed");
    if (c.ellipsis) Set(label, "use_ellipsis", 1);
    Place(label, 0, 0, c.width, c.height);
    root->onGUICreate();
    label->SetText(kvString(c.text));
    // The expected text of an ellipsis label starts from the raw text, that of a plain one from
    // the wrapped text.
    const kvString wrapped =
        c.ellipsis ? kvString(c.text) : kvTextWrapper().Wrap(kvString(c.text), c.width, Font(), kvTextWrapper::kLeft);
    EXPECT_EQ(label->GetShownText(), PlainFit(Measurer(), wrapped, Font(), c.width, c.height, c.ellipsis))
        << kvString(c.text).ToUtf8() << " in " << c.width << " x " << c.height;
    label->Destroy();
  }
}

TEST_F(ContentBoundsTest, ALongTextWithoutSpacesWrapsIntoFullLinesWithAFewMeasuresPerLine) {
  kvString text;
  for (int32_t i = 0; i < 65536; ++i) text.push_back(static_cast<char16_t>(u'A' + i % 26));
  // Cleared just before the wrap, so the bound at the end covers this wrap alone.
  proportional.measures = 0;
  kvTextWrapper wrapper;
  const kvString wrapped = wrapper.Wrap(text, 100, Font(), kvTextWrapper::kLeft);
  size_t lines = 0;
  kvString joined;
  size_t start = 0;
  for (;;) {
    size_t end = wrapped.find(u'\n', start);
    const bool last = end == kvString::npos;
    if (last) end = wrapped.size();
    const kvString line = wrapped.substr(start, end - start);
    int32_t width = 0;
    for (char16_t c : line) width += ProportionalRenderer::CharWidth(c);
    ASSERT_LE(width, 100) << "line " << lines;
    joined += line;
    ++lines;
    if (last) break;
    // The joined lines hold no breaks, so their length is the index of the next line's first
    // character. That character must not have fitted, which proves the line is full. The last line
    // has no successor and leaves the loop before this.
    ASSERT_GT(width + ProportionalRenderer::CharWidth(text[joined.size()]), 100) << "line " << lines << " had room";
    start = end + 1;
  }
  EXPECT_EQ(joined, text);
  // The letters average about 10 wide, so a line of 100 holds nine or ten of them and 65,536 give
  // well over 6,000 lines.
  EXPECT_GT(lines, 6000u);
  // A cut costs a search over the line's length, not a measure per character of the rest.
  EXPECT_LT(proportional.measures, static_cast<int32_t>(lines) * 16);
}

TEST_F(ContentBoundsTest, TwentyThousandWindowsAreBuiltFoundAndDestroyed) {
  auto* parent = new XWin(root, kvString(u"many"));
  std::vector<XWin*> made;
  for (int32_t i = 0; i < 20000; ++i) made.push_back(new XWin(parent, kvString::Format(u"w%d", i)));
  ASSERT_EQ(parent->GetChildren().size(), 20000u);
  EXPECT_EQ(parent->FindChildByName(kvString(u"w19999"), true), made.back());
  // Taken out from the middle, the front and the end: the order of the rest stays.
  made[10000]->Destroy();
  made.front()->Destroy();
  // The vector is not changed by the destruction, so its back is still w19999 and its indices
  // still match the names. Only the pointers to the three destroyed windows must not be used
  // again.
  made.back()->Destroy();
  ASSERT_EQ(parent->GetChildren().size(), 19997u);
  EXPECT_EQ(parent->GetChildren().front(), made[1]);
  EXPECT_EQ(parent->GetChildren().back(), made[19998]);
  EXPECT_EQ(parent->FindChildByName(kvString(u"w10000"), true), nullptr);
  EXPECT_EQ(parent->FindChildByName(kvString(u"w10001"), true), made[10001]);
  // The id is read while the window lives. Once the parent is destroyed the pointer is dead, and
  // only the id can show that the child went with it.
  const int32_t inside = made[5]->GetId();
  parent->Destroy();
  EXPECT_TRUE(root->GetChildren().empty());
  EXPECT_EQ(XWin::FindById(inside), nullptr);
}

TEST_F(ContentBoundsTest, TheFirstFocusableChildIsTheActiveOneWhenItIsAskedFor) {
  auto* parent = new XWin(root, kvString(u"panel"));
  for (int32_t i = 0; i < 3; ++i) (new XWin(parent, kvString::Format(u"label%d", i)))->ModifyFlags(0, XWin::kTabStop);
  // Asked once before there is a focusable child, so the empty answer must not be kept: the same
  // question below has to find the field added since.
  EXPECT_EQ(parent->GetActiveChild(), nullptr);
  auto* field = new XWin(parent, kvString(u"field"));
  field->ModifyFlags(XWin::kTabStop, 0);
  new XWin(parent, kvString(u"after"));
  EXPECT_EQ(parent->GetActiveChild(), field);
}

TEST_F(ContentBoundsTest, AFullNameIsTheChainOfNamesAndADeepChainBuildsAndGoes) {
  XWin* window = new XWin(root, kvString(u"a"));
  XWin* first = window;
  for (int32_t i = 0; i < 2000; ++i) window = new XWin(window, kvString(u"b"));
  const kvString name = window->GetFullName();
  // ".a" adds 2 characters and each of the 2,000 ".b" adds 2 more.
  EXPECT_EQ(name.size(), root->GetFullName().size() + 2 + 2 * 2000);
  EXPECT_EQ(name.substr(0, root->GetFullName().size() + 4), root->GetFullName() + u".a.b");
  // The 2,000 windows, "a" and the root make 2,002. The argument caps the count, so asking with 10
  // gives 10.
  EXPECT_EQ(window->GetDepth(100000), 2002);
  EXPECT_EQ(window->GetDepth(10), 10);
  first->Destroy();
}

TEST_F(ContentBoundsTest, ATextPastTheLimitIsCutThereWithOneRecord) {
  // Starts from the current limits so that only the text length changes.
  XWinLimits limits = XWinLimits::Get();
  limits.maxTextLength = 100;
  XWinLimits::Set(limits);
  auto* label = new XLabel(root, kvString(u"Label"));
  Set(label, "text_font", "face:P, height:20");
  Set(label, "layout", "autoheight");
  Place(label, 0, 0, 200, 20);
  root->onGUICreate();
  test::LogCapture log;
  label->SetText(kvString(300, u'x'));
  EXPECT_EQ(label->GetText().size(), 100u);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"kv::XLabel::SetText: a text of 300 characters is cut to 100"), kvString::npos);
  auto* text = new kv::XStaticText(root, kvString(u"Static"));
  // One character past the limit is the shortest text that is cut, and it adds the second record.
  text->SetText(kvString(101, u'y'));
  EXPECT_EQ(text->GetText().size(), 100u);
  EXPECT_EQ(log.Lines().size(), 2u);
  label->SetText(kvString(u"fits"));
  EXPECT_EQ(label->GetText(), u"fits");
  EXPECT_EQ(log.Lines().size(), 2u);
}

// Screen files run for real in an interface state; the file's text is the test's.
struct ScreenFileServices : test::GuiTestServices {
  // The path is ignored; it only gives the screen the name that the log records quote.
  void ExecScriptFile(const kvString&) override { machine->ExecString(kvString::FromUtf8(file)); }
  void ExecScriptString(const kvString& script) override { machine->ExecString(script); }
  // Borrowed, and used without a check, so it has to be set before any script runs.
  kv::kvLuaMachine* machine = nullptr;
  std::string file;
};

class ScreenBoundsTest : public test::GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    kv::UICreator::OpenLua(m_machine.GetState());
    m_scripts.machine = &m_machine;
    kv::XWinServices::Install(&m_scripts);
    kv::UICreator::Instance();
    m_saved = XWinLimits::Get();
  }
  void TearDown() override {
    // The variables live in a process-wide instance. Without this the 500 and 64 set by single
    // tests would reach the test of the default limits.
    kv::kvEnvironmentVariables::Instance().Set(kvString(u"gui_max_screen_windows"), kvString(u"0"));
    kv::kvEnvironmentVariables::Instance().Set(kvString(u"gui_max_window_depth"), kvString(u"0"));
    XWinLimits::Set(m_saved);
    // The fixture's own services go back in before its teardown, because the ones installed here
    // are a member of this class and end with it.
    kv::XWinServices::Install(&services);
    GuiFixture::TearDown();
  }
  // Builds a screen from the file text; the windows under it, counted with their depth.
  kv::XWinLua* Build(const std::string& file) {
    // The text has to be in place before InitUI, which gets only a path and runs whatever the
    // services hold.
    m_scripts.file = file;
    auto* screen = new kv::XWinLua(root, kvString(u"Screen"));
    kv::UICreator::Instance().InitUI(screen, kvString(u"data/GUI/Test/screen.lua"));
    return screen;
  }
  // Counts the given window too and adds to the caller's totals, which must start at 0. The
  // starting depth is the caller's choice: 0 for a screen, 1 when the root is to count as the
  // first level.
  static void Count(const XWin& window, int32_t depth, int32_t& windows, int32_t& deepest) {
    ++windows;
    deepest = std::max(deepest, depth);
    for (const XWin* child : window.GetChildren()) Count(*child, depth + 1, windows, deepest);
  }
  double Global(const char* name) {
    lua_getglobal(m_machine.GetState(), name);
    // A global that was never set reads as 0, since lua_tonumber gives 0 for nil. The pop leaves
    // the stack as it was.
    const double value = lua_tonumber(m_machine.GetState(), -1);
    lua_pop(m_machine.GetState(), 1);
    return value;
  }

  ScreenFileServices m_scripts;
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};

 private:
  XWinLimits m_saved;
};

TEST_F(ScreenBoundsTest, AScreenPastItsWindowsGetsNoMoreWithOneRecordAndTheProgramGoesOn) {
  kv::kvEnvironmentVariables::Instance().Set(kvString(u"gui_max_screen_windows"), kvString(u"500"));
  test::LogCapture log;
  kv::XWinLua* screen = Build(
      "function InitUI(s) made = 0 for i = 1, 20000 do if CreateUI(s, 'Label', 'l' .. i) then made = made + 1 end end "
      "end");
  int32_t windows = 0, deepest = 0;
  // The script tries 20,000 times and counts only the calls that returned a window, so "made" and
  // the windows in the tree must agree, and 19,500 refusals may leave just one record.
  Count(*screen, 0, windows, deepest);
  EXPECT_EQ(windows, 501) << "the screen and the 500 it made";
  EXPECT_EQ(Global("made"), 500.0);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"kv::UICreator::CreateUI: the screen 'data/GUI/Test/screen.lua' makes more than 500 windows"),
            kvString::npos);
  // The next screen starts counting again.
  kv::XWinLua* next = Build("function InitUI(s) CreateUI(s, 'Label', 'one') end");
  // The first screen is still alive with its 500 windows, so the limit holds per screen and not
  // for all of them together.
  EXPECT_EQ(next->GetChildren().size(), 1u);
  screen->Destroy();
  next->Destroy();
}

TEST_F(ScreenBoundsTest, AScreenNestingPastTheDepthStopsThereWithOneRecord) {
  kv::kvEnvironmentVariables::Instance().Set(kvString(u"gui_max_window_depth"), kvString(u"64"));
  test::LogCapture log;
  kv::XWinLua* screen = Build(
      "function InitUI(s) local w = s for i = 1, 50000 do w = CreateUI(w, 'XWin', 'w') if w == nil then return end "
      "end end");
  int32_t windows = 0, deepest = 0;
  // The root is level 1 and the screen level 2, so 62 nested windows are made before CreateUI
  // returns nil and the script stops.
  Count(*root, 1, windows, deepest);
  EXPECT_EQ(deepest, 64) << "the root is the first of the 64";
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"kv::UICreator::CreateUI: windows nest more than 64 deep under 'w'"), kvString::npos);
  screen->Destroy();
}

TEST_F(ScreenBoundsTest, TheDefaultLimitsTakeABigScreenAndATwoHundredFiftySixDeepOne) {
  test::LogCapture log;
  kv::XWinLua* wide = Build("function InitUI(s) for i = 1, 20000 do CreateUI(s, 'XWin', 'w' .. i) end end");
  EXPECT_EQ(wide->GetChildren().size(), 20000u);
  wide->Destroy();
  kv::XWinLua* deep = Build("function InitUI(s) local w = s for i = 1, 254 do w = CreateUI(w, 'XWin', 'w') end end");
  int32_t windows = 0, deepest = 0;
  Count(*root, 1, windows, deepest);
  // The root, the screen and the 254 windows from the script.
  EXPECT_EQ(deepest, 256);
  EXPECT_TRUE(log.Lines().empty()) << kvString(log.Lines().empty() ? u"" : log.Lines()[0]).ToUtf8();
  deep->Destroy();
}

#if !defined(NDEBUG)
using WindowThreadDeathTest = ContentBoundsTest;

TEST_F(WindowThreadDeathTest, AWindowMadeOffTheToolkitsThreadEndsACheckedBuild) {
  // This style runs the test binary anew for the child process instead of going on from a fork,
  // which suits a statement that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(std::thread([] { new XWin(nullptr, kvString(u"hud")); }).join(),
               "kv::XWin::XWin: a window is used off the interface's thread");
  // The root was made on the test's thread, so here only the insertion happens on the wrong one;
  // the case above covers the constructor.
  EXPECT_DEATH(std::thread([this] { root->InsertChild(nullptr, true); }).join(),
               "kv::XWin::InsertChild: a window is used off the interface's thread");
}
#endif

}  // namespace
