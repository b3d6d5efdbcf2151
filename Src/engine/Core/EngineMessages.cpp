#include "engine/Core/EngineMessages.h"

#include <atomic>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Core/LogOutput.h"
#include "engine/Core/Timer.h"

namespace crv {
namespace {

// The chain is walked by index so that a handler registered while a message is under way hears it
// (as an appended list entry would), and an entry removed meanwhile is nulled and dropped when the
// outermost walk ends.
struct MessageRegistry {
  std::vector<tSimplyMessageHandler*> handlers;
  size_t removedWhileWalking = 0;
  int32_t walkDepth = 0;
  // Read by posting threads, so atomic; it marks re-entrant use, it is not a lock.
  std::atomic<int32_t> busy{0};

  std::mutex postedLock;
  std::deque<EngineMessage> posted;

  std::thread::id mainThread;
};

std::atomic<MessageRegistry*> g_registry{nullptr};
std::mutex g_registryCreation;
// Main thread only.
std::unique_ptr<tSmProvider> g_provider;

MessageRegistry* ExistingRegistry() { return g_registry.load(std::memory_order_acquire); }

MessageRegistry& Registry() {
  if (MessageRegistry* registry = ExistingRegistry()) return *registry;
  std::lock_guard<std::mutex> lock(g_registryCreation);
  if (MessageRegistry* registry = ExistingRegistry()) return *registry;
  auto* registry = new MessageRegistry;
  registry->mainThread = std::this_thread::get_id();
  g_registry.store(registry, std::memory_order_release);
  // The shutdown at exit deletes the provider, whose destructor leaves the facade's handler lists:
  // those lists must outlive it, so they are made before the exit handler is registered (static
  // objects and exit handlers end in the reverse order of their making).
  PendingEventHandlerCount();
  static const bool atExit = (std::atexit([] { shutdownMessageRegistry(); }), true);
  (void)atExit;
  return *registry;
}

bool OnMainThread(const MessageRegistry& registry) { return std::this_thread::get_id() == registry.mainThread; }

void EnsureProvider() {
  if (g_provider && IsEventHandlerListening(g_provider.get())) return;
  // A provider left in the list of a main object that went away hears nothing more: make another.
  g_provider = std::make_unique<tSmProvider>();
}

void CompactAfterWalk(MessageRegistry& registry) {
  if (registry.walkDepth != 0 || registry.removedWhileWalking == 0) return;
  std::erase(registry.handlers, nullptr);
  registry.removedWhileWalking = 0;
}

EngineMessage MakeMessage(int32_t kind, int32_t value, float x, float y, float z, void* data) {
  EngineMessage message;
  message.kind = kind;
  message.value = value;
  message.x = x;
  message.y = y;
  message.z = z;
  message.data = data;
  return message;
}

}  // namespace

tSimplyMessageHandler::~tSimplyMessageHandler() {
  MessageRegistry* registry = ExistingRegistry();
  if (registry == nullptr) return;
  for (tSimplyMessageHandler*& entry : registry->handlers) {
    if (entry != this) continue;
    if (registry->walkDepth > 0) {
      entry = nullptr;
      ++registry->removedWhileWalking;
    }
  }
  if (registry->walkDepth == 0) std::erase(registry->handlers, this);
}

int32_t tSimplyMessageHandler::handleMessage(int32_t, EngineMessage*) { return kMessagePassedOn; }

bool tSimplyMessageHandler::registerHandler(tSimplyMessageHandler* handler) {
  MessageRegistry& registry = Registry();
  if (OnMainThread(registry)) EnsureProvider();
  if (handler != nullptr) registry.handlers.push_back(handler);
  return true;
}

int32_t sendEngineMessage(const EngineMessage& message) {
  MessageRegistry& registry = Registry();
  if (!OnMainThread(registry)) {
    crvLogOutputF(u"sendEngineMessage: kind %d sent off the main thread; not sent (post it instead)",
                  message.kind);
    return kMessagePassedOn;
  }
  const bool wasBusy = registry.busy.exchange(1) != 0;
  int32_t result = wasBusy ? kMessageWhileBusy : kMessagePassedOn;
  ++registry.walkDepth;
  for (size_t i = 0; i < registry.handlers.size(); ++i) {
    tSimplyMessageHandler* handler = registry.handlers[i];
    if (handler == nullptr) continue;
    // Each handler gets this send's own copy: one that sends while handling, or writes into the
    // record, changes nothing that the handlers after it receive.
    EngineMessage copy = message;
    result = handler->handleMessage(message.kind, &copy);
    if (result == kMessageConsumed) break;
  }
  --registry.walkDepth;
  CompactAfterWalk(registry);
  registry.busy.store(wasBusy ? 1 : 0);
  return result;
}

int32_t crvInvokeEngineEvent(int32_t kind, int32_t value, void* data) {
  return sendEngineMessage(MakeMessage(kind, value, 0.0f, 0.0f, 0.0f, data));
}

int32_t crvInvokeEngineEventPoint(int32_t kind, int32_t value, float x, float y, float z) {
  return sendEngineMessage(MakeMessage(kind, value, x, y, z, nullptr));
}

int32_t postEngineMessage(const EngineMessage& message) {
  MessageRegistry& registry = Registry();
  if (OnMainThread(registry)) EnsureProvider();
  {
    std::lock_guard<std::mutex> lock(registry.postedLock);
    registry.posted.push_back(message);
  }
  return registry.busy.load() != 0 ? kMessageWhileBusy : kMessagePassedOn;
}

int32_t crvPostEngineEvent(int32_t kind, int32_t value, void* data) {
  return postEngineMessage(MakeMessage(kind, value, 0.0f, 0.0f, 0.0f, data));
}

void flushPostedMessages() {
  MessageRegistry* registry = ExistingRegistry();
  if (registry == nullptr) return;
  if (!OnMainThread(*registry)) {
    crvLogOutput(u"flushPostedMessages: called off the main thread; nothing sent");
    return;
  }
  // One at a time, so that what a handler (or another thread) posts meanwhile goes out in this
  // flush, after what was queued before it.
  for (;;) {
    EngineMessage message;
    {
      std::lock_guard<std::mutex> lock(registry->postedLock);
      if (registry->posted.empty()) return;
      message = registry->posted.front();
      registry->posted.pop_front();
    }
    sendEngineMessage(message);
  }
}

size_t postedMessageCount() {
  MessageRegistry* registry = ExistingRegistry();
  if (registry == nullptr) return 0;
  std::lock_guard<std::mutex> lock(registry->postedLock);
  return registry->posted.size();
}

void shutdownMessageRegistry() {
  g_provider.reset();
  MessageRegistry* registry = g_registry.exchange(nullptr, std::memory_order_acq_rel);
  delete registry;
}

void tSmProvider::handleEvent(int32_t kind, int32_t, void* userData) {
  if (kind == crv::EngineEvent::kFrameMove) {
    flushPostedMessages();
    float frameTime = crv::getEngineTimer()->getFrameTime();
    crvInvokeEngineEvent(EngineMessageKind::kFrameTime, 0, &frameTime);
  } else if (kind == crv::EngineEvent::kScenePassesDone) {
    crvInvokeEngineEvent(EngineMessageKind::kDebugLines, 0, userData);
  }
}

void StartEngineMessages() {
  MessageRegistry& registry = Registry();
  registry.mainThread = std::this_thread::get_id();
  EnsureProvider();
}

}  // namespace crv
