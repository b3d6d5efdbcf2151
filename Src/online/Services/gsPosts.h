#pragma once
// The two posts of the online code to another thread, for events that reach it on the transport
// or main thread: a message box shown by the main thread, and the end of the current game mode on
// the logic thread (a network game that ends under the player).
// - PostInterprocessMessage: copies the texts and posts the box to the application's main
//   process; returns at once. The main thread shows it when it runs its commands, through the
//   platform's message box, which is the game's own box while the main window exists. Both texts
//   may be localisation keys with a leading "$" ("$MSG_HOST_CLOSED_LOBBY", "$MSG_ERROR_CAPTION");
//   the styles are the message box's (16 error, 48 warning). Without a main process the box is
//   only recorded, as a box that nobody can answer is.
// - PostDestroyCurrentGame: posts the end of the current game mode to the logic process; returns
//   at once. On the logic thread the current mode, if there is one then, is destroyed under the
//   current-game lock; with none, or without a logic process, nothing happens.
// Rules: any thread; the caller never waits and the posted command is the target's.
#include <cstdint>

#include "app/Process/hrxInterprocessCmd.h"
#include "zorez/Text/kvString.h"

// Message box styles the online code posts.
inline constexpr int32_t kOnlineBoxError = 0x10;
inline constexpr int32_t kOnlineBoxWarning = 0x30;

void PostInterprocessMessage(const char16_t* text, const char16_t* caption, int32_t style);
void PostDestroyCurrentGame();

// The posted box: the message, the caption and the style.
class InterprocessCmd_PostMessageBox : public hrxInterprocessCmd {
 public:
  // Copies the texts (null ones count as empty).
  InterprocessCmd_PostMessageBox(const char16_t* text, const char16_t* caption, int32_t style);
  ~InterprocessCmd_PostMessageBox() override = default;
  // On the main thread: shows the box with the localised texts; the answer is not used.
  void Run(hrxProcess& target) override;

 private:
  kv::kvString m_text;
  kv::kvString m_caption;
  int32_t m_style;
};

// The posted end of the current game mode.
class InterprocessCmd_DestroyCurrentGame : public hrxInterprocessCmd {
 public:
  ~InterprocessCmd_DestroyCurrentGame() override = default;
  // On the logic thread: destroys the current game mode when there is one.
  void Run(hrxProcess& target) override;
};
