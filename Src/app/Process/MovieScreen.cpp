/*
 * Keeps a borrowed pointer to the published screen and sends a push to it or, without one, to the
 * screen factory.
 */
#include "app/Process/MovieScreen.h"

#include <utility>

#include "app/Process/ScreenFactory.h"

namespace app {
namespace {

MovieScreen* g_current = nullptr;

}  // namespace

MovieScreen* MovieScreen::Current() { return g_current; }

MovieScreen* MovieScreen::Push(int32_t mode, std::unique_ptr<GameStatusRecord> record) {
  if (g_current != nullptr) {
    g_current->PushUI(mode, std::move(record));
    return g_current;
  }
  ScreenFactory* factory = FindScreenFactory("app::MovieScreen::Push");
  // Without a factory the record is still owned here and is deleted on return.
  return factory != nullptr ? factory->OpenMovieScreen(mode, std::move(record)) : nullptr;
}

void MovieScreen::Publish(MovieScreen* screen) { g_current = screen; }

void MovieScreen::Withdraw(MovieScreen* screen) {
  // A screen withdrawn after another was published leaves the newer one in place.
  if (g_current == screen) g_current = nullptr;
}

}  // namespace app
