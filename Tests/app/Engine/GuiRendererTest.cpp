// The GUI renderer's handling of engine events: frame steps, re-layout and drawing.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/Engine/GUI_Renderer.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Particles/ParticleSystem.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/UICreator.h"

namespace {

// The interface's root window: the root while it exists.
struct RootWindow : kv::XWinMain {
  RootWindow() : kv::XWinMain(0) {}
  // The overrides do nothing but count, so a test reads from the two counters how many re-layouts
  // and draws reached this window.
  void Refresh() override { ++refreshed; }
  void onDraw() override { ++drawn; }
  int refreshed = 0;
  int drawn = 0;
};

// The renderer hears the events of an engine main object made before it.
class GuiRendererTest : public testing::Test {
 protected:
  void SetUp() override {
    // Engine state is shared by the whole process, so each test starts from a cleared facade
    // instead of what an earlier test left there.
    test::ResetEngineFacade();
    corvidEngCreateMain();
    m_renderer.emplace();
  }
  // The root window goes first and the facade last, so the renderer is destroyed while the main
  // object whose events it hears still exists.
  void TearDown() override {
    m_root.reset();
    m_renderer.reset();
    test::ResetEngineFacade();
  }
  std::optional<crv::GUI_Renderer> m_renderer;
  // Empty until a test calls emplace, because several steps need the time before a root exists. A
  // second emplace makes a fresh window whose counters start at zero.
  std::optional<RootWindow> m_root;
};

TEST_F(GuiRendererTest, ADeviceResetLaysTheInterfaceOutAtTheNextFrameMoveOnce) {
  // The reset itself lays nothing out; it only leaves a request that a later frame move takes up.
  corvidEngInvokeEvent(crv::EngineEvent::kDeviceReset, 0, nullptr);
  EXPECT_TRUE(crv::GUI_Renderer::IsRefreshPending());
  // Without a root window the re-layout waits.
  corvidEngInvokeEvent(crv::EngineEvent::kFrameMove, 0, nullptr);
  EXPECT_TRUE(crv::GUI_Renderer::IsRefreshPending());
  m_root.emplace();
  // A frame move with the device lost must not use up the request: refreshed stays 0 and the
  // request waits for the next ordinary frame move.
  corvidEngInvokeEvent(crv::EngineEvent::kFrameMoveDeviceLost, 0, nullptr);
  EXPECT_EQ(m_root->refreshed, 0);
  // Two moves but one refresh: the first clears the request, so the second finds nothing to do.
  corvidEngInvokeEvent(crv::EngineEvent::kFrameMove, 0, nullptr);
  corvidEngInvokeEvent(crv::EngineEvent::kFrameMove, 0, nullptr);
  EXPECT_EQ(m_root->refreshed, 1);
  EXPECT_FALSE(crv::GUI_Renderer::IsRefreshPending());
  // Recreated resources ask for a re-layout just as a device reset does, which takes the count
  // from 1 to 2.
  corvidEngInvokeEvent(crv::EngineEvent::kResourcesRecreated, 0, nullptr);
  corvidEngInvokeEvent(crv::EngineEvent::kFrameMove, 0, nullptr);
  EXPECT_EQ(m_root->refreshed, 2);
  // Once the interface deleted its root window, nothing is laid out or drawn.
  m_root.reset();
  corvidEngInvokeEvent(crv::EngineEvent::kDeviceReset, 0, nullptr);
  corvidEngInvokeEvent(crv::EngineEvent::kFrameMove, 0, nullptr);
  corvidEngInvokeEvent(crv::EngineEvent::kDrawInterface, 0, nullptr);
  EXPECT_TRUE(crv::GUI_Renderer::IsRefreshPending());
  // A new root window takes the pending re-layout.
  m_root.emplace();
  corvidEngInvokeEvent(crv::EngineEvent::kFrameMove, 0, nullptr);
  // The counter belongs to the new window, so 1 is its own first re-layout; the 2 counted above
  // went with the old one.
  EXPECT_EQ(m_root->refreshed, 1);
}

TEST_F(GuiRendererTest, TheInterfaceDrawsOnEvent20AndEveryRenderedFrame) {
  m_root.emplace();
  // The event draws at once, with the engine's main object made but not yet initialised.
  corvidEngInvokeEvent(crv::EngineEvent::kDrawInterface, 0, nullptr);
  EXPECT_EQ(m_root->drawn, 1);
  platform::d3d9::RenderOneFrame();  // not initialised: no frame
  EXPECT_EQ(m_root->drawn, 1);
  ASSERT_TRUE(corvidEngInit(crvEngineInitParams()));
  platform::d3d9::RenderOneFrame();
  EXPECT_EQ(m_root->drawn, 2);
  // The cast is unchecked and relies on the engine initialised above having made a headless
  // renderer. With the device reported lost, the next frame leaves drawn at 2.
  static_cast<crv::HeadlessRenderer*>(crvMain::pRenderer)->setDeviceLost(true);
  platform::d3d9::RenderOneFrame();
  EXPECT_EQ(m_root->drawn, 2);
}

TEST_F(GuiRendererTest, ANewLuaStateGetsTheParticleScriptPackage) {
  // The count runs on across tests, so the checks compare against its value here and not against
  // zero.
  const int before = crv::ParticleScriptPackagesOpened();
  lua_State* state = luaL_newstate();
  corvidEngInvokeEvent(crv::EngineEvent::kLuaStateCreated, 0, state);
  corvidEngInvokeEvent(crv::EngineEvent::kLuaStateCreated, 0, nullptr);
  EXPECT_EQ(crv::ParticleScriptPackagesOpened(), before + 1) << "only the event with a state opens it";
  // Each lua_getglobal pushes one value, which index -1 then reads. Nothing is popped, since
  // lua_close frees the whole stack.
  lua_getglobal(state, "EPT_SOUND");
  EXPECT_TRUE(lua_isnumber(state, -1));
  EXPECT_EQ(lua_tonumber(state, -1), 0);
  lua_getglobal(state, "PS_enableFogShaders");
  EXPECT_TRUE(lua_iscfunction(state, -1));
  EXPECT_EQ(luaL_dostring(state, "PS_enableFogShaders()"), 0);
  lua_close(state);
}

// The toolkit's registration as a test installs it: the states it was given, and how many states
// had the particle package when it ran.
std::vector<lua_State*> g_toolkitStates;
// A count cannot be -1, so this value shows that the registration has not run.
int g_particlePackagesAtToolkit = -1;
void RecordToolkitRegistration(lua_State* state) {
  g_toolkitStates.push_back(state);
  // Taken while the toolkit registers, this count shows the order: if the particle package had
  // been opened first, it would already be one higher.
  g_particlePackagesAtToolkit = crv::ParticleScriptPackagesOpened();
}

TEST_F(GuiRendererTest, TheEnginesNewLuaStateGetsTheToolkitOnceInstalledAndThenTheParticlePackage) {
  g_toolkitStates.clear();
  // Must come before corvidEngInit, which creates the Lua state and so triggers the registration.
  kv::UICreator::SetLuaRegistration(&RecordToolkitRegistration);
  const int before = crv::ParticleScriptPackagesOpened();
  ASSERT_TRUE(corvidEngInit(crvEngineInitParams()));
  kv::kvLuaMachine* machine = test::EngineScriptMachine();
  ASSERT_NE(machine, nullptr);
  // Comparing whole vectors checks two things at once: the toolkit was called exactly once, and
  // with the state of the engine's own script machine.
  EXPECT_EQ(g_toolkitStates, std::vector<lua_State*>{machine->GetState()});
  EXPECT_EQ(g_particlePackagesAtToolkit, before) << "the toolkit comes first";
  EXPECT_EQ(crv::ParticleScriptPackagesOpened(), before + 1);
  // The registration outlives the fixture, and the next test requires that none is installed.
  kv::UICreator::SetLuaRegistration(nullptr);
}

TEST_F(GuiRendererTest, WithoutAToolkitANewLuaStateGetsOnlyTheParticlePackageAndTheLogSaysSo) {
  ASSERT_FALSE(kv::UICreator::HasLuaRegistration());
  test::LogCapture log;
  const int before = crv::ParticleScriptPackagesOpened();
  lua_State* state = luaL_newstate();
  corvidEngInvokeEvent(crv::EngineEvent::kLuaStateCreated, 0, state);
  lua_close(state);
  EXPECT_EQ(crv::ParticleScriptPackagesOpened(), before + 1);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"kv::UICreator::RegisterLua: no interface toolkit"), std::u16string::npos)
      << std::string(log.Lines()[0].begin(), log.Lines()[0].end());
}

TEST_F(GuiRendererTest, ToolkitBlendModesMapToEngineBlendCodes) {
  // Modes 0 to 3 have codes of their own; 4, 5 and -1 stand for values outside that range, which
  // fall back to 0.
  const int32_t expected[] = {2, 3, 4, 7, 0, 0};
  for (int32_t mode = 0; mode < 6; ++mode) EXPECT_EQ(crv::EngineBlendCode(mode), expected[mode]) << mode;
  EXPECT_EQ(crv::EngineBlendCode(-1), 0);
}

TEST(EngineEventHandlerTest, AHandlerRemovedDuringAnEventIsNotCalledAgain) {
  struct Handler : crvEventHandler {
    void handleEvent(int32_t, int32_t, void*) override {
      ++calls;
      // Deletes the victim in the middle of the event's dispatch. Clearing the pointer keeps the
      // second event from deleting it again.
      if (victim) {
        delete victim;
        victim = nullptr;
      }
    }
    int calls = 0;
    crvEventHandler* victim = nullptr;
  };
  struct Victim : crvEventHandler {
    explicit Victim(int* calls) : calls(calls) {}
    void handleEvent(int32_t, int32_t, void*) override { ++*calls; }
    // Points at a counter outside the object, so the count can still be read once the victim is
    // deleted.
    int* calls;
  };
  test::ResetEngineFacade();
  corvidEngCreateMain();
  // Made before the victim because the test needs it called first: a victim reached earlier in the
  // event would already have counted one call.
  Handler first;
  int victimCalls = 0;
  first.victim = new Victim(&victimCalls);
  corvidEngInvokeEvent(99, 0, nullptr);
  corvidEngInvokeEvent(99, 0, nullptr);
  EXPECT_EQ(first.calls, 2);
  EXPECT_EQ(victimCalls, 0);
  test::ResetEngineFacade();
}

}  // namespace
