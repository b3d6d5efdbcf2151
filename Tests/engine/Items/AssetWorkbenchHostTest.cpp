// The content-editor host with a fake library registered in the module registry: attaching and
// releasing it, its requests, the engine events it receives, and the missing-library path.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Facade/corvidEng.h"
#include "engine/Items/AssetWorkbenchHost.h"
#include "engine/Items/ContentEditorInterfaces.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/Renderer.h"
#include "platform/System/Files.h"
#include "platform/System/MessageBox.h"
#include "platform/System/ModuleRegistry.h"
#include "tests/engine/Items/ContentEditorFixture.h"

namespace {

using crv::AssetWorkbenchHost;

// The library: records every message and keeps the host's handler.
struct FakeLibrary {
  // The handlers are plain function pointers with no object behind them, so what they record has
  // to be static. It outlives a single test, which is why SetUp empties it.
  static std::vector<std::pair<int32_t, void*>>& Received() {
    static std::vector<std::pair<int32_t, void*>> received;
    return received;
  }
  static AssetWorkbenchHost::MessageHandler& Host() {
    static AssetWorkbenchHost::MessageHandler host = nullptr;
    return host;
  }
  // Answers 1 to whatever code arrives and keeps the parameter as a bare address, never reading
  // through it.
  static int32_t Handle(int32_t code, void* parameter) {
    Received().emplace_back(code, parameter);
    return 1;
  }
  // The handshake of the library's one entry point: the host passes its handler in and gets the
  // library's back. Requests then travel through Host() and notifications through Handle.
  static AssetWorkbenchHost::MessageHandler Exchange(AssetWorkbenchHost::MessageHandler host) {
    Host() = host;
    return &Handle;
  }
};

// Host, registry and message box sink are shared by the whole process, so the fixture puts each
// back after a test. Tests may therefore end attached or released.
class AssetWorkbenchHostTest : public test::ContentEditorTest {
 protected:
  void SetUp() override {
    ContentEditorTest::SetUp();
    FakeLibrary::Received().clear();
    FakeLibrary::Host() = nullptr;
    // The previous sink is kept because the new one captures this fixture. TearDown must restore
    // it before the fixture is destroyed, or a later box would write into a dead vector.
    m_sink = platform::GetMessageBoxSink();
    platform::SetMessageBoxEcho(false);
    platform::SetMessageBoxSink([this](std::string_view line) { boxes.emplace_back(line); });
  }
  void TearDown() override {
    // Unload comes before the module is unregistered, while the library is still there to receive
    // its release message. After a test that has already released the library it just answers
    // false.
    AssetWorkbenchHost::Unload();
    platform::UnregisterModule(AssetWorkbenchHost::kLibraryName);
    platform::SetMessageBoxSink(m_sink);
    platform::SetMessageBoxEcho(true);
    ContentEditorTest::TearDown();
  }
  // Without the entry the module can still be found by name, which separates a missing library
  // from one lacking its entry point. A failed ASSERT here leaves only this helper, not the
  // calling test.
  static void RegisterLibrary(bool withEntry) {
    std::map<std::string, platform::ModuleEntry, std::less<>> entries;
    // The registry holds entries under one generic function type, so the pointer must be cast back
    // to the exact signature of Exchange before it is called.
    if (withEntry) entries[AssetWorkbenchHost::kEntryPoint] = reinterpret_cast<platform::ModuleEntry>(&FakeLibrary::Exchange);
    ASSERT_TRUE(platform::RegisterModule(AssetWorkbenchHost::kLibraryName, std::move(entries)));
  }
  static std::vector<int32_t> Codes() {
    std::vector<int32_t> codes;
    for (const auto& [code, parameter] : FakeLibrary::Received()) codes.push_back(code);
    return codes;
  }

  std::vector<std::string> boxes;

 private:
  platform::MessageBoxSink m_sink;
};

TEST_F(AssetWorkbenchHostTest, LoadExchangesHandlersOnceAndUnloadReleasesTheLibrary) {
  RegisterLibrary(true);
  EXPECT_FALSE(AssetWorkbenchHost::Unload()) << "nothing attached";
  EXPECT_TRUE(FakeLibrary::Received().empty());

  ASSERT_TRUE(AssetWorkbenchHost::Load());
  EXPECT_TRUE(AssetWorkbenchHost::IsAttached());
  EXPECT_EQ(FakeLibrary::Host(), &AssetWorkbenchHost::HandleMessage);
  // Code 7 is sent once on attaching and code 8 once on releasing. The refused second Load must
  // neither repeat the 7 nor raise the module's load count, or the single Unload below would not
  // bring it to 0.
  EXPECT_EQ(Codes(), std::vector<int32_t>{7});
  EXPECT_FALSE(AssetWorkbenchHost::Load()) << "a second load changes nothing";
  EXPECT_EQ(Codes(), std::vector<int32_t>{7});
  EXPECT_EQ(platform::ModuleLoadCount(AssetWorkbenchHost::kLibraryName), 1u);

  EXPECT_TRUE(AssetWorkbenchHost::Unload());
  EXPECT_EQ(Codes(), (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(platform::ModuleLoadCount(AssetWorkbenchHost::kLibraryName), 0u);
  EXPECT_FALSE(AssetWorkbenchHost::Unload());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(AssetWorkbenchHostTest, RequestsHandOutTheInterfacesAndOthersAnswerZero) {
  RegisterLibrary(true);
  ASSERT_TRUE(AssetWorkbenchHost::Load());
  itemLoaderInterface* loader = nullptr;
  sceneInterface* scene = nullptr;
  RenderInterface* render = nullptr;
  globalMemoryUsageInterface* memory = nullptr;
  memoryStatisticsReporterInterface* reporter = nullptr;
  // The test plays the library's part: it passes the address of a typed pointer, the host stores
  // the interface there and answers 1.
  EXPECT_EQ(AssetWorkbenchHost::HandleMessage(0, &loader), 1);
  EXPECT_EQ(AssetWorkbenchHost::HandleMessage(3, &scene), 1);
  EXPECT_EQ(AssetWorkbenchHost::HandleMessage(4, &render), 1);
  EXPECT_EQ(AssetWorkbenchHost::HandleMessage(5, &memory), 1);
  EXPECT_EQ(AssetWorkbenchHost::HandleMessage(6, &reporter), 1);
  EXPECT_TRUE(loader && scene && render && memory && reporter);
  EXPECT_GT(memory->getAvailableVirtualMemory(), 0u);
  EXPECT_EQ(memory->getAvailableTextureMemory(), 0u) << "the headless back end has no device";
  scene->setShadowDarkMin(0.35f);
  EXPECT_FLOAT_EQ(scene->getShadowDarkMin(), 0.35f);
  // The elevation replaces the direction's height, the heading part staying as it was.
  const crvVec3 d = crvMain::pRenderer->getSunLightDir();
  // The setter only replaces y, here sin(-30°) = -0.5, and does not rescale x and z, so the angle
  // read back depends on their length. With a horizontal length of 1 it is asin(0.5 / sqrt(1.25)),
  // about 26.6 degrees rather than 30.
  const float y = std::sin(-30.0f * 0.017453292f);
  scene->setSunElevation(30.0f);
  EXPECT_NEAR(scene->getSunElevation(), -57.29578f * std::asin(y / std::sqrt(d.x * d.x + y * y + d.z * d.z)), 1e-3f);
  scene->setSunAzimuth(90.0f);
  EXPECT_NEAR(scene->getSunAzimuth(), 90.0f, 1e-2f);
  scene->setSunDiffuse(0.25f, 0.5f, 0.75f);
  float r = 0, g = 0, b = 0;
  scene->getSunDiffuse(r, g, b);
  EXPECT_FLOAT_EQ(g, 0.5f);

  // A non-null marker shows any write, even one of null. The checks in the loop also cover the
  // request with code 1 just before it.
  void* untouched = &loader;
  void* parameter = untouched;
  EXPECT_EQ(AssetWorkbenchHost::HandleMessage(1, &parameter), 0) << "the engine keeps no memory reporter";
  // 7, 8 and 10 are codes the host itself sends to the library; coming the other way they are no
  // requests and get 0 like unknown numbers.
  for (const int32_t code : {7, 8, 10, 1000, -1}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(AssetWorkbenchHost::HandleMessage(code, &parameter), 0);
    EXPECT_EQ(parameter, untouched);
  }
  EXPECT_EQ(AssetWorkbenchHost::HandleMessage(0, nullptr), 0) << "nowhere to store it";
  EXPECT_TRUE(AssetWorkbenchHost::IsAttached());
}

TEST_F(AssetWorkbenchHostTest, FrameMoveAndInterfaceDrawingReachTheLibraryAsTenAndNine) {
  RegisterLibrary(true);
  ASSERT_TRUE(AssetWorkbenchHost::Load());
  // Drops the 7 from attaching, so the list holds just what the events cause: four events, two
  // messages, in that order.
  FakeLibrary::Received().clear();
  corvidEngInvokeEvent(4, 0, nullptr);
  corvidEngInvokeEvent(5, 0, nullptr);
  corvidEngInvokeEvent(20, 0, nullptr);
  corvidEngInvokeEvent(9, 0, nullptr);
  EXPECT_EQ(Codes(), (std::vector<int32_t>{10, 9}));
  ASSERT_TRUE(AssetWorkbenchHost::Unload());
  FakeLibrary::Received().clear();
  corvidEngInvokeEvent(4, 0, nullptr);
  EXPECT_TRUE(FakeLibrary::Received().empty()) << "the forwarder left with the library";
}

TEST_F(AssetWorkbenchHostTest, RequestTwoReleasesTheLibrary) {
  RegisterLibrary(true);
  ASSERT_TRUE(AssetWorkbenchHost::Load());
  // The release runs inside the library's own call to the host: the library receives its 8 before
  // the call returns, and the call still answers 1.
  EXPECT_EQ(FakeLibrary::Host()(2, nullptr), 1);
  EXPECT_FALSE(AssetWorkbenchHost::IsAttached());
  EXPECT_EQ(Codes(), (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(platform::ModuleLoadCount(AssetWorkbenchHost::kLibraryName), 0u);
  itemLoaderInterface* loader = nullptr;
  AssetWorkbenchHost::HandleMessage(0, &loader);
  EXPECT_EQ(loader, nullptr) << "the interfaces went with it";
}

TEST_F(AssetWorkbenchHostTest, WithoutTheLibraryTheErrorBoxShowsAndNoFileIsLoaded) {
  // A file of the library's name in the working folder is never loaded: only the registry counts.
  const std::string working = platform::CurrentDirectory();
  std::filesystem::create_directories(folder + "/Tools");
  std::ofstream(folder + "/Tools/Asset_Workbench.dll") << "not code";
  ASSERT_TRUE(platform::SetCurrentDirectory(folder));
  const bool loaded = AssetWorkbenchHost::Load();
  // The working folder goes back before the first check, since a failing ASSERT would leave the
  // test early and TearDown deletes the temporary folder.
  platform::SetCurrentDirectory(working);
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(AssetWorkbenchHost::IsAttached());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("[Error] Error number: 126"), std::string::npos) << boxes[0];
  itemLoaderInterface* loader = nullptr;
  AssetWorkbenchHost::HandleMessage(0, &loader);
  EXPECT_EQ(loader, nullptr);
}

TEST_F(AssetWorkbenchHostTest, ALibraryWithoutTheEntryPointIsReleasedSilently) {
  RegisterLibrary(false);
  EXPECT_FALSE(AssetWorkbenchHost::Load());
  EXPECT_FALSE(AssetWorkbenchHost::IsAttached());
  // The module was found, so the load has to be undone when the entry lookup fails. Unlike a
  // missing library this shows no box.
  EXPECT_EQ(platform::ModuleLoadCount(AssetWorkbenchHost::kLibraryName), 0u);
  EXPECT_TRUE(boxes.empty());
  corvidEngInvokeEvent(4, 0, nullptr);
  EXPECT_TRUE(FakeLibrary::Received().empty());
}

}  // namespace
