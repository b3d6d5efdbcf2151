#pragma once
// The host of the optional content-editor library ("Tools\Asset_Workbench.dll"): attaching it
// exchanges message handlers with it and makes the interface objects it asks for; engine events
// reach it as messages while it is attached; releasing it deletes them again.
// Safety: no code is ever loaded from a file. The library is reached only through the process's
// module registry (platform/System/ModuleRegistry.h), where the program or a test registered it;
// the library's file name is only the registry's key. The default build registers none, so Load
// shows the missing-library error box and changes nothing.
// Rules: main thread; one host state per process.
#include <cstdint>

namespace crv {

class AssetWorkbenchHost {
 public:
  // The library's file name, the registry's key.
  static constexpr const char16_t* kLibraryName = u"Tools\\Asset_Workbench.dll";
  // The library's one entry point: takes the host's handler, answers the library's.
  static constexpr const char* kEntryPoint = "ExchangeOfMessageHandlers";
  using MessageHandler = int32_t (*)(int32_t code, void* parameter);
  using ExchangeFunction = MessageHandler (*)(MessageHandler host);

  // Messages to the library.
  static constexpr int32_t kMessageAttached = 7;   // main window handle
  static constexpr int32_t kMessageReleasing = 8;  // main window handle
  static constexpr int32_t kMessageDrawInterface = 9;
  static constexpr int32_t kMessageFrameMove = 10;

  // Attaches the library: false when one is attached, the library is missing (error box) or has
  // no entry point (released again).
  static bool Load();
  // Releases the library: false when none is attached. The interface objects are deleted even
  // when the release fails.
  static bool Unload();
  // The library's requests (codes 0-6; others answer 0).
  static int32_t HandleMessage(int32_t code, void* parameter);

  static bool IsAttached();
  // Sends a message to the attached library; 0 when none is attached.
  static int32_t Send(int32_t code, void* parameter);
};

}  // namespace crv
