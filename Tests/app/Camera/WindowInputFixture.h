#pragma once
// test::WindowInputFixture: the headless engine with the input path of the program: window events
// (platform::DeliverWindowEvent) reach the system keyboard and the window's mouse, the engine's
// input reads them each frame, crv::InputHandler posts the framework's input events to the main
// thread's queue, and the registered key-binding table and camera handler hear them. The engine
// timer runs on a test clock.
#include <gtest/gtest.h>

#include <memory>

#include "app/Camera/CameraHandler.h"
#include "app/Camera/ShortcutManager.h"
#include "app/Engine/InputHandler.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvEngineInitParams.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/Input/InputDevice.h"
#include "platform/Input/Keyboard.h"
#include "platform/Window/Mouse.h"
#include "platform/Window/SdlInput.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {

// SDL's scancodes: the USB keyboard usages.
constexpr int32_t kScanA = 4;
constexpr int32_t kScanC = 6;
constexpr int32_t kScanE = 8;
constexpr int32_t kScanQ = 20;
constexpr int32_t kScanS = 22;
constexpr int32_t kScanF1 = 58;
constexpr int32_t kScanPause = 72;
constexpr int32_t kScanPageUp = 75;
constexpr int32_t kScanPageDown = 78;
constexpr int32_t kScanRight = 79;
constexpr int32_t kScanLeft = 80;
constexpr int32_t kScanDown = 81;
constexpr int32_t kScanUp = 82;
constexpr int32_t kScanKeypadMinus = 86;
constexpr int32_t kScanKeypadPlus = 87;
constexpr int32_t kScanLeftCtrl = 224;
constexpr int32_t kScanLeftAlt = 226;
constexpr int32_t kScanRightCtrl = 228;

class WindowInputFixture : public testing::Test {
 protected:
  void SetUp() override {
    ResetEngineFacade();
    ResetWindow();
    auto* events = new kv::kvEventManager();
    kv::SubsystemRegistry::RegisterSubsystem(events);
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(events));
    ASSERT_EQ(events->CreateQueue(), 0);
    corvidEngCreateMain();
    crvEngineInitParams params;
    params.width = 800;
    params.height = 600;
    params.fullScreen = fullScreen ? 1 : 0;
    ASSERT_TRUE(corvidEngInit(params));
    corvidEngSetNewCameraHandler(nullptr);
    m_input = std::make_unique<crv::InputHandler>();
    // The camera handler starts without the engine's service, which the facade stands in for.
    camera = new app::CameraHandler();
    kv::SubsystemRegistry::RegisterSubsystem(camera);
    camera->SetState(kv::Subsystem::State::Active);
    camera->Start();
    shortcuts = new app::ShortcutManager();
    kv::SubsystemRegistry::RegisterSubsystem(shortcuts);
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(shortcuts));
    SetClock(0.0);
    Frame();  // the engine's first read takes the whole key state
  }
  void TearDown() override {
    m_input.reset();
    kv::SubsystemRegistry::DeactivateAll();
    ResetEngineFacade();
    ResetWindow();
  }
  static void ResetWindow() {
    platform::ResetMouse();
    platform::ResetSdlInput();
    platform::KeyboardDevice::ResetSystemKeyboard();
    platform::SetKeyboardLocks({false, true});
    platform::d3d9::ResetFramework();
  }
  // The engine timer's clock, in seconds.
  void SetClock(double seconds) {
    crv::getEngineTimer()->setFrameTimes(seconds, seconds, static_cast<float>(seconds - m_clock));
    crv::getEngineTimer()->update();
    m_clock = seconds;
  }
  // One engine frame (it reads the keyboard), then the main thread's queue.
  static void Frame() {
    corvidEngInvokeEvent(4, 0, nullptr);
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  static void Key(int32_t scancode, bool down) { platform::DeliverWindowEvent(platform::WindowEvent::Key(scancode, down)); }
  static void Window(const platform::WindowEvent& event) { platform::DeliverWindowEvent(event); }

  std::unique_ptr<crv::InputHandler> m_input;
  app::CameraHandler* camera = nullptr;
  app::ShortcutManager* shortcuts = nullptr;
  double m_clock = 0.0;
  bool fullScreen = false;  // set before SetUp
};

}  // namespace test
