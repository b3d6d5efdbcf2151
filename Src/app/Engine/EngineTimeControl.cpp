/*
 * Keeps the installed control as a non-owning atomic pointer; release and acquire make its
 * construction visible along with it.
 */
#include "app/Engine/EngineTimeControl.h"

#include <atomic>

namespace app {

namespace {
std::atomic<EngineTimeControl*> g_installed{nullptr};
}  // namespace

EngineTimeControl* EngineTimeControl::Installed() { return g_installed.load(std::memory_order_acquire); }

void EngineTimeControl::Install(EngineTimeControl* control) { g_installed.store(control, std::memory_order_release); }

}  // namespace app
