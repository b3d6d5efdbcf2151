// Screens built in the engine's script state: the toolkit's registration reaches the state the
// engine makes at its start through the GUI renderer, and screen files run through the
// application's script hooks, read by the resource manager, in that sandboxed state.
#include <gtest/gtest.h>

#include <optional>

#include "app/Engine/EngineLogRouting.h"
#include "app/Engine/EngineResourceFiles.h"
#include "app/Engine/GUI_Renderer.h"
#include "app/Hooks/AppScripts.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvEngineInitParams.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestData.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace {

// The application's script hooks, as the interface service installs them.
struct HookServices : kv::XWinServices {
  kv::kvGUIRect GetScreenRect() override { return {0, 0, 1280, 800}; }
  // UICreator reaches screen files and script text through these two overrides; without them a
  // screen's script would not get to the application's hooks.
  void ExecScriptFile(const kv::kvString& path) override { AppExecScriptFile(path); }
  void ExecScriptString(const kv::kvString& script) override { AppExecScriptString(script); }
};

// Runs a real engine start with the GUI renderer attached and gives the tests an empty 1280 x 800
// root window to build screens under. The resource manager, the services and the renderer are
// members, while the toolkit and the engine reach them through global pointers. SetUp therefore
// installs them in order of dependence, and TearDown has to clear those pointers before the
// members are destroyed.
class EngineScreensTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(test::TestDataPath("Screens"))));
    // The manager is a member here and not registered as a subsystem, so it is made the current
    // instance by hand.
    m_resources.SetInstance(&m_resources);
    kv::XWinServices::Install(&m_services);
    kv::UICreator::InstallToolkit();
    test::ResetEngineFacade();
    corvidEngCreateMain();
    // Must exist before corvidEngInit: the engine announces its new Lua state during that call,
    // and a renderer made later would miss it and leave the state without CreateUI and the rest.
    m_renderer.emplace();
    crvEngineInitParams params;
    params.getFileCallback = &ReadResourceFile;
    ASSERT_TRUE(corvidEngInit(params));
    crv::RouteEngineLogOutputs();
    m_root = new kv::XWinMain(0);
    m_root->SetSize(1280, 800);
  }
  void TearDown() override {
    // Still null when an assertion ended SetUp early.
    if (m_root != nullptr) m_root->Destroy();
    m_renderer.reset();
    test::ResetEngineFacade();
    kv::UICreator::SetLuaRegistration(nullptr);
    kv::XWinServices::Install(nullptr);
    m_resources.SetInstance(nullptr);
  }

  kv::kvResourceManager m_resources;
  HookServices m_services;
  std::optional<crv::GUI_Renderer> m_renderer;
  kv::XWinMain* m_root = nullptr;
};

TEST_F(EngineScreensTest, AScreenFolderBuildsItsScreenInTheEnginesSandboxedState) {
  kv::kvLuaMachine* machine = test::EngineScriptMachine();
  ASSERT_NE(machine, nullptr);
  // A failed Lua assert raises an error, which makes ExecString return false. The second assert
  // checks the sandbox: the libraries that reach files and processes are absent.
  EXPECT_TRUE(machine->ExecString(
      u"assert(type(CreateUI) == 'function' and type(GetCurrentUI) == 'function' and"
      u" type(GetUIChildByName) == 'function' and type(UI_LoadSkin) == 'function' and"
      u" type(IncludeScript) == 'function' and type(InitObject) == 'function' and"
      u" type(GetInitObj) == 'function')\n"
      u"assert(os == nil and io == nil and dofile == nil and package == nil)"));

  auto* screen = new kv::XWinLua(m_root, u"Outgame");
  kv::UICreator::Instance().InitUI(screen, u"Outgame");
  auto* footer = dynamic_cast<kv::XWinLua*>(screen->FindChildByName(u"Footer", false));
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->GetTag(), 31) << "the included file ran in the same state";
  EXPECT_EQ(footer->GetRect().bottom, 785);
  EXPECT_TRUE(screen->IsCreated());

  auto* effect = new kv::XWinLua(m_root, u"Effect");
  // The part after the colon names the function to run in that file, in place of a bare screen
  // name such as "Outgame".
  kv::UICreator::Instance().InitUI(effect, u"DATA\\gui\\game\\uieffect.lua:FancyFlashWarning");
  EXPECT_EQ(effect->GetTag(), 7) << "resource paths in any case and with backslashes";
  EXPECT_NE(effect->FindChildByName(u"Warning", true), nullptr);
}

TEST_F(EngineScreensTest, AMissingOrRefusedScreenFileRunsNoOtherScreensStartFunction) {
  // Loads a good screen first, so that its InitUI is left behind in the shared state. A later load
  // that failed but still called InitUI would then build the front end's children under the wrong
  // window.
  kv::UICreator::Instance().InitUI(new kv::XWinLua(m_root, u"Outgame"), u"Outgame");
  auto* screen = new kv::XWinLua(m_root, u"Screen");
  test::LogCapture log;
  // An unknown folder, an absolute path and a path that climbs out of the mount.
  for (const char16_t* reference : {u"Missing", u"/etc", u"data/../../x.lua"}) {
    kv::UICreator::Instance().InitUI(screen, reference);
  }
  EXPECT_TRUE(screen->GetChildren().empty()) << "the front end's InitUI did not run here";
  EXPECT_FALSE(log.Lines().empty()) << "the script engine reports what failed";
}

}  // namespace
