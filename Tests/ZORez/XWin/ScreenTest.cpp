// Screens built from Lua files: screen references, the creator's control types and providers, and
// the toolkit's Lua functions, run in a sandboxed interface state over the test data's
// "data/GUI" files.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/Support/TestData.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinLua.h"

namespace {

using kv::UICreator;
using kv::XWin;
using kv::XWinLua;

// The application's script hooks over one interface state; records what it was asked to run.
struct ScriptServices : test::GuiTestServices {
  void ExecScriptFile(const kv::kvString& path) override {
    // The path is recorded before it runs, so a script that leads to further requests stands ahead
    // of them; the folder test relies on this when it reads the front entry.
    files.push_back(path);
    if (machine) machine->ExecFile(path);
  }
  void ExecScriptString(const kv::kvString& script) override {
    strings.push_back(script);
    if (machine) machine->ExecString(script);
  }
  // Not owned. While it is null, requests are still recorded but nothing runs.
  kv::kvLuaMachine* machine = nullptr;
  std::vector<std::u16string> files;
  std::vector<std::u16string> strings;
};

// Makes what it is asked for, by name, and records every type it was asked for.
struct RecordingProvider : kv::UIProvider {
  // Answers null for a name missing from makes, which sends the creator on to the next provider
  // and, when none answers, to the name "<Unknown>".
  kv::XWinLua* CreateControl(XWinLua* parent, const char* typeName, const kv::kvString& controlName) override {
    asked.emplace_back(typeName);
    if (std::find(makes.begin(), makes.end(), typeName) == makes.end()) return nullptr;
    auto* control = new XWinLua(parent, controlName);
    // The tag marks the control as this provider's work; a window the toolkit makes itself keeps
    // tag 0.
    control->SetTag(99);
    // When a script asked for this control, this call nests a second InitUI inside the one still
    // running that script.
    if (screen != nullptr) UICreator::Instance().InitUI(control, kv::kvString(screen));
    return control;
  }
  std::vector<std::string> makes;
  std::vector<std::string> asked;
  const char16_t* screen = nullptr;  // a screen the new control builds
};

// Runs real scripts against real windows: the creator's Lua functions are opened in m_machine, and
// m_scripts stands between the toolkit and that machine, so a test can check both what was
// requested and what the script did.
class ScreenTest : public test::GuiFixture {
 protected:
  // The mount and the Lua functions must be in place before a test calls InitUI, because that call
  // reads script files and the scripts call back into the creator straight away.
  void SetUp() override {
    GuiFixture::SetUp();
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(test::TestDataPath("Screens"))));
    m_resources.SetInstance(&m_resources);
    UICreator::OpenLua(m_machine.GetState());
    m_scripts.machine = &m_machine;
    // Takes the place of the base fixture's services, which TearDown puts back.
    kv::XWinServices::Install(&m_scripts);
    root->SetSize(1280, 800);
    UICreator::Instance();  // made on this thread, the interface's main thread
  }
  // The services and the resource manager are reached through globals that point at members of
  // this fixture, so both are reset here, before those members are destroyed.
  void TearDown() override {
    kv::XWinServices::Install(&services);
    m_resources.SetInstance(nullptr);
    GuiFixture::TearDown();
  }

  XWinLua* Screen(const char16_t* name = u"Screen") { return new XWinLua(root, name); }
  XWinLua* Child(XWin* window, const char16_t* name) {
    // Null also when the window found is of another type, so callers assert on the result before
    // using it. The search goes below direct children.
    return dynamic_cast<XWinLua*>(window->FindChildByName(kv::kvString(name), false));
  }
  // As a vector, a rectangle compares in one step and a failed check prints all four edges.
  static std::vector<int32_t> Edges(const kv::XRect& r) { return {r.left, r.top, r.right, r.bottom}; }
  lua_State* L() { return m_machine.GetState(); }
  // Lua's conversion gives 0 for a global that is unset or not a number. The value is popped so
  // the stack is left as it was.
  double GlobalNumber(const char* name) {
    lua_getglobal(L(), name);
    const double value = lua_tonumber(L(), -1);
    lua_pop(L(), 1);
    return value;
  }

  ScriptServices m_scripts;
  kv::kvResourceManager m_resources;
  // Declared last and so destroyed first, while the services and resources its scripts use still
  // exist.
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
};

TEST_F(ScreenTest, AFileReferenceWithAColonCallsThatFunctionWithTheWindow) {
  XWinLua* screen = Screen();
  screen->SetSize(1280, 800);
  UICreator::Instance().InitUI(screen, u"data/GUI/Game/UIEffect.lua:FancyFlashWarning");
  EXPECT_EQ(m_scripts.files, std::vector<std::u16string>{u"data/GUI/Game/UIEffect.lua"});
  // The name is cleared before the file runs, so a function of the same name left by an earlier
  // screen cannot be called in place of the file's own.
  EXPECT_EQ(m_scripts.strings, (std::vector<std::u16string>{u"FancyFlashWarning = nil",
                                                             u"FancyFlashWarning(GetCurrentUI())"}));
  EXPECT_EQ(screen->GetTag(), 7) << "InitUI was not the function called";
  XWinLua* warning = Child(screen, u"Warning");
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(warning->IsCreated()) << "the tree was laid out";
  // 200 wide and centred in the 1280 of the screen: (1280 - 200) / 2 = 540.
  EXPECT_EQ(Edges(warning->GetRect()), (std::vector<int32_t>{540, 40, 740, 64}));
  EXPECT_EQ(UICreator::Instance().GetCurrentUI(), nullptr) << "only while the start function runs";
}

TEST_F(ScreenTest, AControlsTranslatedHintShowsWhenTheMouseRestsOnIt) {
  test::TestWin* panel = Win(u"_HintPanel", {0, 0, 100, 40});
  // The panel starts hidden and topmost; the first argument adds flags and the second removes
  // them.
  panel->ModifyFlags(XWin::kTopmost, XWin::kVisible);
  root->hintPanel = panel;
  XWinLua* screen = Screen();
  screen->SetSize(1280, 800);
  UICreator::Instance().InitUI(screen, u"data/GUI/Game/UIEffect.lua:FancyFlashWarning");
  m_scripts.now = 1.0f;
  // The point lies inside the warning's 540..740 by 40..64. The clock is set before the move, so
  // the rest is timed from 1.0 and has lasted half a second when Run is called.
  MoveMouse(600, 50);
  m_scripts.now = 1.5f;
  root->Run();
  EXPECT_EQ(root->GetHintWindowId(), panel->GetId());
  EXPECT_EQ(root->hintText, u"HINT_WARNING") << "the localisation's text (here: the key itself)";
}

TEST_F(ScreenTest, AFolderNameRunsItsInitFileAndInitUiAndBuildsTheScreenParentsFirst) {
  XWinLua* screen = Screen();
  UICreator::Instance().InitUI(screen, u"Outgame");
  ASSERT_FALSE(m_scripts.files.empty());
  EXPECT_EQ(m_scripts.files.front(), u"data\\GUI\\Outgame\\_init.lua");
  EXPECT_EQ(m_scripts.strings, (std::vector<std::u16string>{u"InitUI = nil", u"InitUI(GetCurrentUI())"}));
  EXPECT_EQ(Edges(screen->GetRect()), (std::vector<int32_t>{0, 0, 1280, 800}));
  XWinLua* menu = Child(screen, u"Menu");
  XWinLua* footer = Child(screen, u"Footer");
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(footer, nullptr);
  // A margin of 15 at the top and bottom of the 800 high screen gives 15..785; the footer takes up
  // the last 30 of that height.
  EXPECT_EQ(Edges(menu->GetRect()), (std::vector<int32_t>{15, 15, 215, 785}));
  EXPECT_EQ(Edges(footer->GetRect()), (std::vector<int32_t>{15, 755, 215, 785}));
  EXPECT_EQ(footer->GetTag(), 31) << "IncludeScript ran the shared file";
  // The unnamed one: the type name and its id in three digits.
  ASSERT_EQ(screen->GetChildren().size(), 2u);
  // Menu, Footer and this window are three, yet the screen has two children, so one of the named
  // windows sits deeper in the tree.
  const XWin* unnamed = screen->GetChildren().back();
  // Three digits are the least: id 7 gives XWin007, while id 1234 would give XWin1234.
  EXPECT_EQ(unnamed->GetWindowName(), kv::kvString::Format(u"XWin%03d", unnamed->GetId()));
}

TEST_F(ScreenTest, ScreenReferencesSplitIntoFileAndStartFunction) {
  // The extension matches in either case, and the text after the colon that follows it is taken
  // whole, so "A:B" is split off here and left for the identifier check. Without the extension the
  // reference is a folder: a bare name goes under data\GUI, one with a slash keeps its own path,
  // and both get _init.lua and InitUI.
  const struct {
    const char16_t* reference;
    const char16_t* file;
    const char16_t* function;
  } cases[] = {
      {u"data/GUI/Game/UICombat.lua", u"data/GUI/Game/UICombat.lua", u"InitUI"},
      {u"Data/GUI/UIMain/FrontPages/UIFrontOptions.lua:InitVideoApply",
       u"Data/GUI/UIMain/FrontPages/UIFrontOptions.lua", u"InitVideoApply"},
      {u"data\\GUI\\Game\\UI.LUA:A:B", u"data\\GUI\\Game\\UI.LUA", u"A:B"},
      {u"Outgame", u"data\\GUI\\Outgame\\_init.lua", u"InitUI"},
      {u"./screens/Intro", u"./screens/Intro\\_init.lua", u"InitUI"},
      {u"/Intro", u"/Intro\\_init.lua", u"InitUI"},
  };
  for (const auto& c : cases) {
    const UICreator::ScreenReference split = UICreator::SplitReference(c.reference);
    EXPECT_EQ(split.file, kv::kvString(c.file)) << kv::kvString(c.reference).ToUtf8();
    EXPECT_EQ(split.function, kv::kvString(c.function)) << kv::kvString(c.reference).ToUtf8();
  }
}

// The name becomes part of two Lua statements, an assignment and a call, so it must be a single
// identifier. It is checked before the file is run, which is why neither list gains an entry.
TEST_F(ScreenTest, AStartFunctionThatIsNoLuaIdentifierRunsNothing) {
  XWinLua* screen = Screen();
  // A colon with nothing after it is refused and does not fall back to InitUI; only a reference
  // without a colon gets that default.
  for (const char16_t* bad : {u"x.lua:os.exit", u"x.lua:a b", u"x.lua:", u"x.lua:end", u"x.lua:1st",
                              u"x.lua:f()", u"x.lua:f;os=nil"}) {
    // A new capture for each name, so the count of one line belongs to that name alone.
    test::LogCapture log;
    UICreator::Instance().InitUI(screen, bad);
    EXPECT_EQ(log.Lines().size(), 1u) << kv::kvString(bad).ToUtf8();
  }
  EXPECT_TRUE(m_scripts.files.empty());
  EXPECT_TRUE(m_scripts.strings.empty());
  EXPECT_FALSE(screen->IsCreated());
  // "endless" begins with the reserved word "end" but is a name of its own, so the reserved words
  // are compared whole.
  for (const char16_t* good : {u"InitUI", u"_private", u"Init2", u"endless"}) {
    EXPECT_TRUE(UICreator::IsLuaIdentifier(good)) << kv::kvString(good).ToUtf8();
  }
}

TEST_F(ScreenTest, AScreenStartedOnAnotherThreadRunsNothing) {
  XWinLua* screen = Screen();
  test::LogCapture log;
  // The join comes before the checks, so the two threads do not touch the window at the same time.
  // The creator already belongs to the test's thread from SetUp.
  std::thread([screen] { UICreator::Instance().InitUI(screen, u"Outgame"); }).join();
  EXPECT_TRUE(m_scripts.files.empty());
  EXPECT_TRUE(m_scripts.strings.empty());
  EXPECT_TRUE(screen->GetChildren().empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"kv::UICreator::InitUI: screens are built on the main thread only"),
            std::u16string::npos);
}

// Outer's script asks for a Subscreen, the provider makes it and starts Inner on it, and only then
// does Outer go on. The current window must therefore be put back when the inner call ends, not
// just cleared.
TEST_F(ScreenTest, GetCurrentUiIsTheOuterWindowAgainAfterANestedScreen) {
  RecordingProvider provider;
  provider.makes = {"Subscreen"};
  provider.screen = u"data/GUI/Outgame/Nested.lua:Inner";
  XWinLua* screen = Screen();
  UICreator::Instance().InitUI(screen, u"data/GUI/Outgame/Nested.lua:Outer");
  EXPECT_EQ(screen->GetTag(), 42);
  XWinLua* inner = Child(screen, u"Inner");
  ASSERT_NE(inner, nullptr);
  // The provider had set 99 before starting the nested screen, so 5 shows that the script wrote to
  // this window.
  EXPECT_EQ(inner->GetTag(), 5) << "inside the nested screen the current UI is its window";
}

TEST_F(ScreenTest, UnknownTypesFallBackToTheUnknownProviderOnceAndProvidersNeverSeeBuiltInNames) {
  XWinLua* screen = Screen();
  UICreator& creator = UICreator::Instance();
  {
    test::LogCapture log;
    EXPECT_EQ(creator.CreateControl(screen, "Gadget", u"g"), nullptr);
    // The creator tries the name, logs it, tries "<Unknown>" and logs that as well, since no
    // provider makes placeholders yet.
    EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"ERROR: Unknown UI type: Gadget (name: 'g')",
                                                        u"ERROR: Unknown UI type: <Unknown> (name: 'g')"}));
  }
  // Constructing a provider is enough to register it; no call to AddProvider is needed.
  RecordingProvider provider;
  provider.makes = {"<Unknown>"};
  XWinLua* made = creator.CreateControl(screen, "XWin", u"");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetClassName(), u"XWinLua");
  EXPECT_EQ(made->GetTag(), 0) << "the toolkit's own window";
  // A built-in name is resolved before the providers, so one that offers the same name is not
  // consulted.
  EXPECT_TRUE(provider.asked.empty());
  test::LogCapture log;
  XWinLua* placeholder = creator.CreateControl(screen, "Gadget", u"g");
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->GetTag(), 99);
  EXPECT_EQ(placeholder->GetWindowName(), u"g");
  EXPECT_EQ(provider.asked, (std::vector<std::string>{"Gadget", "<Unknown>"}));
  // The requested name is still logged, but the placeholder spares the second line.
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(ScreenTest, ProvidersAreAskedInRegistrationOrderAndLeaveTheListWhenTheyGo) {
  XWinLua* screen = Screen();
  UICreator& creator = UICreator::Instance();
  // Counted first, because other providers may already be registered; the checks below use
  // differences.
  const size_t before = creator.GetProviders().size();
  RecordingProvider first;
  first.makes = {"Map"};
  {
    RecordingProvider second;
    second.makes = {"Map", "Radar"};
    ASSERT_NE(creator.CreateControl(screen, "Map", u"m"), nullptr);
    // The search stops at the first provider that returns a control, so the second did not hear of
    // Map. Radar is refused by the first and then reaches it.
    EXPECT_TRUE(second.asked.empty());
    ASSERT_NE(creator.CreateControl(screen, "Radar", u"r"), nullptr);
    EXPECT_EQ(first.asked, (std::vector<std::string>{"Map", "Radar"}));
    EXPECT_EQ(creator.GetProviders().size(), before + 2);
  }
  // The second provider left the list in its destructor at the end of the block, so the creator
  // holds no pointer to it.
  EXPECT_EQ(creator.GetProviders().size(), before + 1);
  creator.AddProvider(nullptr);
  creator.RemoveProvider(nullptr);
  EXPECT_EQ(creator.GetProviders().size(), before + 1);
}

TEST_F(ScreenTest, WrongArgumentListsReturnNothingAndAMissingChildIsLoggedAndNil) {
  XWinLua* screen = Screen();
  test::LogCapture log;
  UICreator::Instance().InitUI(screen, u"data/GUI/Outgame/Nested.lua:WrongCalls", true);
  lua_getglobal(L(), "counts");
  ASSERT_TRUE(lua_istable(L(), -1));
  for (int i = 1; i <= 8; ++i) {
    lua_rawgeti(L(), -1, i);
    EXPECT_EQ(lua_tonumber(L(), -1), 0) << "call " << i;
    lua_pop(L(), 1);
  }
  lua_pop(L(), 1);
  // A failed lookup pushes one nil, unlike the wrong argument lists, which push no result at all.
  EXPECT_EQ(GlobalNumber("missingCount"), 1) << "nil, as one result";
  EXPECT_TRUE(screen->GetChildren().empty());
  EXPECT_FALSE(screen->IsCreated()) << "skipCreate";
  const std::vector<std::u16string> lines = log.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       u"ERROR: kv::UICreator::GetChildByName_lua: child 'Nobody' not found"),
            2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), u"ERROR: GetInitObj_lua - invalid parameters"), 1);
  // Two missing children and one bad GetInitObj make three, so the other calls logged nothing.
  EXPECT_EQ(lines.size(), 3u);
}

TEST_F(ScreenTest, TheSkinFunctionSaysThereIsNoSkinManagerAndAStaleWindowNamesNothing) {
  XWinLua* screen = Screen();
  // Setting the global pops the pushed value, and the script keeps that handle after the window is
  // destroyed.
  XWinLua::PushLua(L(), screen);
  lua_setglobal(L(), "stale");
  screen->Destroy();
  test::LogCapture log;
  // Four backslashes here are two in the Lua text and one in the path. ExecString still succeeds,
  // because these calls log or return nil and do not raise a Lua error.
  ASSERT_TRUE(m_machine.ExecString(u"UI_LoadSkin('data\\\\GUI\\\\common\\\\appearance.lua')\n"
                                   u"made = CreateUI(stale, 'XWin', 'x')\n"
                                   u"InitObject(stale, { tag = 1 })\n"
                                   u"InitObject(GetInitObj(stale), { tag = 1 })\n"));
  lua_getglobal(L(), "made");
  EXPECT_TRUE(lua_isnil(L(), -1));
  lua_pop(L(), 1);
  const std::vector<std::u16string> lines = log.Lines();
  // CreateUI on the stale window logs nothing and yields nil. The last statement logs twice:
  // GetInitObj returns nothing, so InitObject then lacks its object.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find(u"kv::UICreator::UI_LoadSkin: there is no skin manager yet"), std::u16string::npos);
  EXPECT_EQ(lines[1], u"ERROR: InitFromLUA - object is not a CLuaInitableObj");
  EXPECT_EQ(lines[2], u"ERROR: GetInitObj_lua - invalid parameters");
  EXPECT_EQ(lines[3], u"ERROR: InitFromLUA - invalid parameters");
}

TEST_F(ScreenTest, AStartFunctionMayDestroyItsOwnWindow) {
  XWinLua* screen = Screen();
  // Kept because the pointer must not be used once the script has run; the id can still be looked
  // up.
  const int32_t id = screen->GetId();
  struct Destroyer : kv::UIProvider {
    XWinLua* CreateControl(XWinLua* parent, const char* typeName, const kv::kvString&) override {
      // The window goes away while the creator is still inside the CreateControl call made for it,
      // so the creator has to notice this before it uses the parent again.
      if (std::string(typeName) == "SelfDestruct" && parent != nullptr) parent->Destroy();
      return nullptr;
    }
  } destroyer;
  test::LogCapture log;
  UICreator::Instance().InitUI(screen, u"data/GUI/Outgame/Nested.lua:Boom");
  EXPECT_EQ(XWin::FindById(id), nullptr);
  EXPECT_EQ(UICreator::Instance().GetCurrentUI(), nullptr);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: Unknown UI type: SelfDestruct (name: 'x')"})
      << "no placeholder under a window that is gone";
}

}  // namespace
