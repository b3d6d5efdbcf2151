#pragma once
// XVideoWnd: the window control that plays a movie in its rectangle ("VideoWnd" in Lua screens;
// the movie screen UIMovieWrapper holds one). The video layer (platform/Bink) decodes the frames
// that are due into the movie's picture; the engine builds a texture of it on request
// (corvidEngConstructTexture2 with a fill layer whose callback copies the picture) and the window
// draws it as a sprite over a black background. The movie's own sound plays through the sound
// system at the volume of its "master" category.
//
// Lua keys: "movie" (file name, a resource path), "allow_skip", "looped", "hide_cursor" (kept,
// not read) and "resize_mode": "clip" fills the window with the middle of the movie cut to the
// window's proportions; any other text, and no value, shows the whole movie fitted in the window
// with black bands. The copy into the texture always stays inside it: with "clip" the texture is
// the cut-out, otherwise the whole frame.
//
// A movie file is outside input: one that does not open, whose size is beyond the device's
// texture limit, or whose decoding fails on the way, ends on the "no video" path: finished (the
// window hides itself at its next Run) with one error record.
//
// Rules: main thread only. The window registers with the engine's GUI renderer for its whole life,
// which frees its texture when the device is lost (crv::VideoTextureOwner); the next draw builds
// it again.
#include <cstdint>

#include "app/Engine/GUI_Renderer.h"
#include "platform/Bink/Bink.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/kvSpriteDesc.h"

class XVideoWnd : public kv::XWinLua, public crv::VideoTextureOwner {
 public:
  // Movie flags.
  static constexpr int32_t kLooped = 0x1;
  static constexpr int32_t kAllowSkip = 0x2;
  static constexpr int32_t kHideCursor = 0x4;
  static constexpr int32_t kOpened = 0x8;
  static constexpr int32_t kResizeClip = 0x10000;
  static constexpr int32_t kResizeOther = 0x20000;
  // DirectInput codes of the skipping keys.
  static constexpr int32_t kKeyEscape = 1;
  static constexpr int32_t kKeyReturn = 28;
  // The texture side taken without a device to ask (the device configuration's default).
  static constexpr uint32_t kDefaultTextureLimit = 4096;
  // The main thread pauses this long after each decoded frame.
  static constexpr uint32_t kFrameSleepMilliseconds = 10;

  XVideoWnd(kv::XWin* parent, const kv::kvString& name);
  // Frees the texture and the movie, leaves the GUI renderer.
  ~XVideoWnd() override;
  XVideoWnd(const XVideoWnd&) = delete;
  XVideoWnd& operator=(const XVideoWnd&) = delete;

  kv::kvString GetClassName() const override;
  void InitValue(const char* key, const kv::variant& value) override;
  void onGUICreate() override;
  // Once finished (opened) and visible: hides itself, closes the movie and frees the texture.
  // Children are not run.
  bool Run() override;
  // Opens on the first draw; the background, the due frames, the texture, the sprite, the children.
  void onDraw() override;
  // With "allow_skip" and not finished: a click, Return or Escape ends the movie (0, used);
  // otherwise 1.
  int32_t onLeftButtonUp(kv::XPoint point) override;
  int32_t onKeyUp(int32_t key, int32_t modifiers) override;
  // Lays the window out again, then the picture (the movie starts over, the texture is rebuilt).
  void Refresh() override;
  // crv::VideoTextureOwner: frees the engine texture.
  void ReleaseTexture() override;

  // Opens the movie (the first draw does it); finished at once when it cannot be played.
  void Open();
  // The movie opened and ended (played out, skipped, or not playable).
  bool IsFinished() const { return (m_flags & kOpened) != 0 && m_bFinished; }
  // Opens the movie when it is not open, else starts it again from its first frame.
  void Rewind();

  // Movie files are read through the resource manager (the packages) while on; off restores the
  // video layer's own reader. The main window turns it on for its life.
  static void ReadMoviesFromResources(bool on);
  // While suspended, no video window decodes new frames (each keeps its last picture).
  static void SetVideosSuspended(bool suspended);
  static bool AreVideosSuspended();

  // Diagnostics and tests.
  int32_t GetMovieFlags() const { return m_flags; }
  const kv::kvString& GetMovieName() const { return m_movieName; }
  bool IsOpen() const { return m_bink != nullptr; }
  int32_t GetTextureId() const { return m_textureId; }
  int32_t GetTextureWidth() const { return m_textureWidth; }
  int32_t GetTextureHeight() const { return m_textureHeight; }
  // The picture rectangle: with "clip" the cut-out in movie pixels, otherwise the fitted picture
  // within the window.
  kv::XRect GetPictureRect() const { return m_picture; }
  uint32_t GetFrameNumber() const;
  // The track of the movie's own sound, -1 without one.
  int32_t GetSoundTrack() const { return m_soundTrack; }

 private:
  static void FillTexture(int32_t pitch, void* texels, void* self);
  void UpdateLayout();
  // Decodes what is due; false when the movie ended on this draw.
  bool DecodeDue();
  void BuildTexture();
  void DrawPicture();
  void StartSound();
  void StopSound();
  // Ends the movie on the "no video" path with one error record.
  void FailMovie(const char* method, const char* why);
  void CloseMovie();

  kv::kvString m_movieName;
  int32_t m_textureId = -1;
  int32_t m_textureWidth = 0;
  int32_t m_textureHeight = 0;
  bool m_bFinished = false;
  bool m_bRefill = false;      // the texture waits for its next fill
  bool m_bHasPicture = false;  // a frame of the open movie was decoded
  platform::bink::HBINK m_bink = nullptr;
  int32_t m_flags = 0;
  kv::XRect m_picture{0, 0, 0, 0};
  kv::kvSpriteDesc m_background;
  crv::GUI_Renderer* m_renderer = nullptr;  // the renderer registered with, not owned
  int32_t m_soundTrack = -1;
};
