#include "app/Process/MovieScreen.h"

#include <utility>

#include "app/Process/ScreenFactory.h"

namespace app {
namespace {

MovieScreen* g_current = nullptr;

}  // namespace

MovieScreen* MovieScreen::Current() { return g_current; }

MovieScreen* MovieScreen::Push(int32_t mode) {
  if (g_current != nullptr) {
    g_current->PushUI(mode);
    return g_current;
  }
  ScreenFactory* factory = FindScreenFactory("app::MovieScreen::Push");
  return factory != nullptr ? factory->OpenMovieScreen(mode) : nullptr;
}

MovieScreen* MovieScreen::Push(int32_t mode, std::unique_ptr<GameStatusRecord> record) {
  MovieScreen* screen = Push(mode);
  if (screen != nullptr) screen->SetGameStatus(std::move(record));
  return screen;
}

void MovieScreen::Publish(MovieScreen* screen) { g_current = screen; }

void MovieScreen::Withdraw(MovieScreen* screen) {
  if (g_current == screen) g_current = nullptr;
}

}  // namespace app
