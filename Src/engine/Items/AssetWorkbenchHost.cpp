/*
 * A single process-wide state ties together the attached module, its message handler and the
 * interface objects lent to it. Load fills that state and swaps handlers with the library, Send
 * passes messages out, HandleMessage answers requests coming in, and Unload tears the state down.
 * The module handle alone decides whether a library counts as attached.
 */
#include "engine/Items/AssetWorkbenchHost.h"

#include <memory>
#include <string>

#include "engine/Items/CItemLoaderInterface.h"
#include "engine/Items/CMemoryStatisticsReporter.h"
#include "engine/Items/ContentEditorServices.h"
#include "platform/System/MessageBox.h"
#include "platform/System/ModuleRegistry.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Text/kvString.h"

namespace crv {

namespace {

struct HostState {
  platform::ModuleHandle module = nullptr;
  AssetWorkbenchHost::MessageHandler library = nullptr;
  std::unique_ptr<CItemLoaderInterface> itemLoader;
  std::unique_ptr<ContSceneInterface> scene;
  std::unique_ptr<EventHandler> events;
  std::unique_ptr<CRenderInterface> render;
  std::unique_ptr<CGlobalMemoryUsageInterface> memory;
  std::unique_ptr<CMemoryStatisticsReporter> reporter;

  // The library receives plain pointers to these objects while this state keeps ownership, so a
  // pointer it was given is good only until deleteInterfaces.
  void makeInterfaces() {
    itemLoader = std::make_unique<CItemLoaderInterface>();
    scene = std::make_unique<ContSceneInterface>();
    events = std::make_unique<EventHandler>();
    render = std::make_unique<CRenderInterface>();
    memory = std::make_unique<CGlobalMemoryUsageInterface>();
    reporter = std::make_unique<CMemoryStatisticsReporter>();
  }
  void deleteInterfaces() {
    itemLoader.reset();
    scene.reset();
    events.reset();
    render.reset();
    memory.reset();
    reporter.reset();
  }
};

HostState& State() {
  static HostState state;
  return state;
}

// The main window the library parents its windows to: the engine keeps none (headless or its own
// window), so the library is given none.
void* MainWindow() { return nullptr; }

void RunConsole(const char16_t* line) {
  if (kv::kvConsole* console = kv::kvConsole::getInstance()) console->Execute(line);
}

// Stores an interface where the library's parameter points; false for a null parameter.
template <class Interface>
bool StoreInterface(void* parameter, Interface* object) {
  // Interface is named explicitly by the callers so that the object pointer converts to its
  // interface type before it is written through the untyped parameter; the library reads back
  // exactly that type.
  if (parameter == nullptr) return false;
  *static_cast<Interface**>(parameter) = object;
  return true;
}

}  // namespace

bool AssetWorkbenchHost::IsAttached() { return State().module != nullptr; }

int32_t AssetWorkbenchHost::Send(int32_t code, void* parameter) {
  HostState& state = State();
  // The handler is still null while the entry point runs, so a message sent during the exchange
  // answers 0.
  return state.library != nullptr ? state.library(code, parameter) : 0;
}

bool AssetWorkbenchHost::Load() {
  HostState& state = State();
  if (state.module != nullptr) return false;
  // Cleared first so that the number in the error box belongs to this load attempt.
  platform::SetLastModuleError(0);
  state.module = platform::LoadModule(kLibraryName);
  if (state.module == nullptr) {
    const std::u16string text =
        kv::kvString::Format(u"Error number: %d", static_cast<int32_t>(platform::LastModuleError())).c_str();
    platform::ShowMessageBox(text, u"Error", platform::MessageBoxIcon::None, platform::MessageBoxButtons::Ok);
    return false;
  }
  // Made before the entry point is called, since the library may use the handler it receives to
  // ask for interfaces at once.
  state.makeInterfaces();
  const platform::ModuleEntry entry = platform::FindModuleEntry(state.module, kEntryPoint);
  if (entry == nullptr) {
    platform::FreeModule(state.module);
    state.module = nullptr;
    state.library = nullptr;
    state.deleteInterfaces();
    return false;
  }
  // The cast trusts the entry to have the ExchangeFunction signature; nothing checks it. If the
  // library answers null, it still counts as attached and Send answers 0.
  state.library = reinterpret_cast<ExchangeFunction>(entry)(&AssetWorkbenchHost::HandleMessage);
  Send(kMessageAttached, MainWindow());
  RunConsole(u"gui visible 0 dev_gui");
  return true;
}

bool AssetWorkbenchHost::Unload() {
  HostState& state = State();
  if (state.module == nullptr) return false;
  // Sent while the module is still loaded and the interfaces still exist, so the library can
  // finish its work with them.
  Send(kMessageReleasing, MainWindow());
  bool freed = false;
  // The module handle is cleared only on success, so after a failed release IsAttached stays true
  // and Unload can be called again.
  if (platform::FreeModule(state.module)) {
    state.module = nullptr;
    RunConsole(u"gui visible 1 dev_gui");
    state.library = nullptr;
    freed = true;
  }
  state.deleteInterfaces();
  return freed;
}

int32_t AssetWorkbenchHost::HandleMessage(int32_t code, void* parameter) {
  HostState& state = State();
  switch (code) {
    case 0:
      return StoreInterface<itemLoaderInterface>(parameter, state.itemLoader.get()) ? 1 : 0;
    case 1:
      // The engine keeps no memory reporter (corvidEngGetMemoryReporter answers false and writes
      // nothing): no reporter.
      return 0;
    case 2:
      Unload();
      return 1;
    case 3:
      return StoreInterface<sceneInterface>(parameter, state.scene.get()) ? 1 : 0;
    case 4:
      return StoreInterface<RenderInterface>(parameter, state.render.get()) ? 1 : 0;
    case 5:
      return StoreInterface<globalMemoryUsageInterface>(parameter, state.memory.get()) ? 1 : 0;
    case 6:
      return StoreInterface<memoryStatisticsReporterInterface>(parameter, state.reporter.get()) ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace crv
