/*
 * Shares the tutorial HUD as an atomic window id, turned into a pointer only at lookup.
 */
#include "app/Process/CombatantHuds.h"

#include <atomic>

namespace app {
namespace {

std::atomic<int32_t> g_tutorialHudId{-1};

}  // namespace

void TutorialHud::PublishWindowId(int32_t id) { g_tutorialHudId.store(id); }

int32_t TutorialHud::PublishedWindowId() { return g_tutorialHudId.load(); }

TutorialHud* TutorialHud::FindPublished(bool& noTutorial) {
  const int32_t id = PublishedWindowId();
  // Null with noTutorial false means the window is absent or no tutorial HUD.
  noTutorial = id == -1;
  return noTutorial ? nullptr : dynamic_cast<TutorialHud*>(kv::XWin::FindById(id));
}

}  // namespace app
