#pragma once
// UIPlayMovie: the in-mission movie screen (app::MovieScreen). Until the interface builds and
// draws the real screen, this stand-in keeps what the scene commands set and read (the modes
// pushed onto it, the black overlay and its colour word, the skip overlay, the subtitle and the
// speaker's picture, the end-of-game status record), draws nothing (the first one of the process
// says so in the log) and hears the player's keys from the input layer ("Input.OnKeyChange"):
// Escape during a scripted scene queues one skip of the scene (dsp::cmd::MOBSkipMovieBegin), once
// per screen.
// Rules: main thread. Opened by the screen factory (UIInGameScreens::OpenMovieScreen), published
// from its construction to its destruction; it deletes itself when its last mode is popped, and
// the interface's shutdown deletes one still open (CloseCurrent).
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "app/Process/MovieScreen.h"
#include "zorez/Events/kvEventer.h"
#include "zorez/Text/kvString.h"

class UIPlayMovie : public app::MovieScreen, public kv::kvEventer {
 public:
  // The DirectInput code of Escape.
  static constexpr int32_t kEscapeKey = 1;

  // Becomes the published screen and enters the mode.
  explicit UIPlayMovie(int32_t mode);
  ~UIPlayMovie() override;
  UIPlayMovie(const UIPlayMovie&) = delete;
  UIPlayMovie& operator=(const UIPlayMovie&) = delete;

  // Deletes the published stand-in, if any.
  static void CloseCurrent();

  void ShowBlackOverlay() override { m_bBlackOverlay = true; }
  void HideBlackOverlay() override { m_bBlackOverlay = false; }
  bool IsBlackOverlayShown() const override { return m_bBlackOverlay; }
  void SetOverlayColor(uint32_t argb) override { m_overlayColor = argb; }
  uint32_t GetOverlayColor() const override { return m_overlayColor; }
  void ShowSkipOverlay(bool show) override { m_bSkipOverlay = show; }
  bool IsSkipOverlayShown() const override { return m_bSkipOverlay; }
  int32_t GetMode() const override { return m_state; }
  void PushUI(int32_t mode) override;
  void PopUI() override;
  void SetGameStatus(std::unique_ptr<app::GameStatusRecord> record) override { m_status = std::move(record); }
  void ShowText(const kv::kvString& key) override;
  void ShowHeadText(const kv::kvString& picture, const kv::kvString& key) override;

  // The player's key, as the input layer's key change gives it (DirectInput code, pressed).
  void OnKey(int32_t keyCode, bool pressed);
  bool IsSkipAllowed() const { return m_bSkipAllowed; }
  const std::vector<int32_t>& GetModeStack() const { return m_modes; }
  // The subtitle: shown, its key, centred (no picture) or beside the picture.
  bool IsTextShown() const { return m_bTextShown; }
  const kv::kvString& GetText() const { return m_text; }
  bool IsTextCentred() const { return m_bTextCentred; }
  bool IsPictureShown() const { return m_bPictureShown; }
  const kv::kvString& GetPicture() const { return m_picture; }
  // The end-of-game status record, null before one came.
  const app::GameStatusRecord* GetGameStatus() const { return m_status.get(); }

 private:
  void OnKeyChange();
  void Enter(int32_t mode);
  void Leave();

  std::vector<int32_t> m_modes;
  int32_t m_state = kModeNone;
  bool m_bSkipAllowed = true;
  bool m_bBlackOverlay = false;
  uint32_t m_overlayColor = 0;
  bool m_bSkipOverlay = false;
  bool m_bTextShown = false;
  bool m_bTextCentred = true;
  kv::kvString m_text;
  bool m_bPictureShown = false;
  kv::kvString m_picture;
  std::unique_ptr<app::GameStatusRecord> m_status;
};
