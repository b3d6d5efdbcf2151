#pragma once
// app::MovieScreen: the in-mission movie screen as the rest of the program reaches it: the
// full-screen overlay of a battle for scripted scenes (letterbox bars, subtitles, a speaker's
// head, a black overlay the scene fades animate, a skip overlay), the fancy camera and the end of
// the battle. The interface builds it (ScreenFactory::OpenMovieScreen); while one exists it is
// published here, so the display's scene commands find it each time they need it. It keeps a stack
// of the modes pushed onto it and closes itself when the last one is popped.
// Rules: main thread only. The published screen is borrowed: valid until it closes (a pop of its
// last mode, or the interface's shutdown).
#include <cstdint>
#include <memory>
#include <vector>

#include "zorez/Text/kvString.h"

namespace app {

// What the end-of-battle status dialog shows (the mode kModeEndOfGame): made by the display's
// status dialog command, owned by the screen from its push on. `mode` is the record's kind: the
// mode it may be pushed with.
struct GameStatusRecord {
  int32_t mode = 3;
  int32_t raceId = -1;
  int32_t combatantId = -1;
  kv::kvString moviePath;
  bool victory = true;
  std::vector<kv::kvString> medals;
  bool statistic = true;
  bool surrender = false;
  bool aborted = false;
  bool survival = false;
  int32_t missionRating = -1;
  int32_t gameTime = 0;  // game ms at the end of the battle
  int32_t resultSide = -1;  // the side the end of the game refers to
};

class MovieScreen {
 public:
  // The modes of the screen; 0 is the state of none.
  static constexpr int32_t kModeNone = 0;
  static constexpr int32_t kModeScene = 1;           // a scripted scene: the movie borders
  static constexpr int32_t kModeFancy = 2;           // the player's fancy camera
  static constexpr int32_t kModeEndOfGame = 3;       // the end of the battle
  static constexpr int32_t kModeScriptedFancy = 4;   // the scripted fancy camera

  virtual ~MovieScreen() = default;

  // The fade panel, the full-screen overlay the scene fades animate: its visible flag and its
  // ARGB colour word (the fades write black with the alpha in the top byte).
  virtual void ShowFadePanel() = 0;
  virtual void HideFadePanel() = 0;
  virtual bool IsFadePanelShown() const = 0;
  virtual void SetFadeColour(uint32_t argb) = 0;
  virtual uint32_t GetFadeColour() const = 0;
  // The animation shown while a scene is being skipped.
  virtual void ShowSkipAnimation(bool show) = 0;
  virtual bool IsSkipAnimationShown() const = 0;
  // The current state (kModeNone before the first mode is entered).
  virtual int32_t GetState() const = 0;
  // Enters the mode on this screen (the current one again changes nothing). The end-of-game
  // mode comes with its status record, which the screen then owns; a record whose mode differs
  // from the one pushed is refused, and nothing changes.
  virtual void PushUI(int32_t mode, std::unique_ptr<GameStatusRecord> record) = 0;
  // Leaves the current mode for the one below; with none left the screen closes, after which
  // the caller must not touch it.
  virtual void PopUI() = 0;
  // A subtitle of the localisation key, centred; the speaker's picture hidden.
  virtual void ShowText(const kv::kvString& key) = 0;
  // A subtitle of the key beside the speaker's picture (a sprite description).
  virtual void ShowHeadText(const kv::kvString& picture, const kv::kvString& key) = 0;

  // The screen that exists now, or null.
  static MovieScreen* Current();
  // Enters the mode (with the record of the end-of-game mode) on the screen that exists, or opens
  // one in that mode through the interface's screen factory (none registered: one error record
  // and no screen). The screen, or null; a record that goes nowhere is deleted.
  static MovieScreen* Push(int32_t mode, std::unique_ptr<GameStatusRecord> record = nullptr);

 protected:
  // The implementation publishes itself while it exists: from its construction (the screen) to
  // its destruction (null, when it is the published one).
  static void Publish(MovieScreen* screen);
  static void Withdraw(MovieScreen* screen);
};

}  // namespace app
