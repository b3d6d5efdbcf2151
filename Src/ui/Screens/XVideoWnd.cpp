/*
 * Plays a movie in a window by decoding frames into an engine texture and drawing it as a sprite.
 * The first draw opens the movie; later draws decode when a frame is due, rebuild the texture
 * through the FillTexture callback and draw it. The end, a skip and a failure all set m_bFinished,
 * and Run then hides the window and frees what is left. The sound is a separate track of the sound
 * player, so each jump to the first frame has to restart it too.
 */
#include "ui/Screens/XVideoWnd.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/Hooks/GuiSoundPlayer.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Renderer/TextureLayer.h"
#include "engine/Renderer/UpdatableTextureParams.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/System/Sleep.h"
#include "ui/Screens/VideoFrameCopy.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/ResourceFiles.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvEffect.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace bink = platform::bink;

namespace {

// Shared by all video windows. While it is set, onDraw decodes nothing and keeps drawing the last
// picture.
bool g_videosSuspended = false;  // main thread

constexpr int32_t kFillLayer = 5;  // the engine's layer that the program fills
constexpr int32_t kSpriteFlags = 3;
constexpr const char* kBackground = "texture: data/GUI/white.dds, mode:none, src-rect:0|0|16|16; color:0xFF000000";

// Null when no renderer is installed or it is of another type, so callers test the result.
crv::GUI_Renderer* EngineGuiRenderer() {
  return dynamic_cast<crv::GUI_Renderer*>(kv::XWinServices::Get().GetGUIRenderer());
}

// The largest texture side the device takes.
uint32_t TextureLimit() {
  if (!corvidEngIsCreated()) return XVideoWnd::kDefaultTextureLimit;
  const auto* device = static_cast<const platform::d3d9::Device*>(corvidEngGetD3DDevice());
  if (device == nullptr) return XVideoWnd::kDefaultTextureLimit;
  const platform::d3d9::DeviceCaps caps = device->GetDeviceCaps();
  // The smaller of the two limits serves for both sides, and a reported 0 counts as unknown.
  const uint32_t limit = std::min(caps.maxTextureWidth, caps.maxTextureHeight);
  return limit > 0 ? limit : XVideoWnd::kDefaultTextureLimit;
}

// Movies of the sample are a few tens of kilobytes; the layer's own limit bounds the rest.
constexpr uint32_t kMaxMovieBytes = 256u << 20;

bool ReadMovieResource(std::string_view name, std::vector<uint8_t>& bytes, std::string& error) {
  return kv::ReadResourceBytes(name, bytes, error, kMaxMovieBytes);
}

int32_t Width(const kv::XRect& rect) { return rect.right - rect.left; }
int32_t Height(const kv::XRect& rect) { return rect.bottom - rect.top; }

}  // namespace

XVideoWnd::XVideoWnd(kv::XWin* parent, const kv::kvString& name) : kv::XWinLua(parent, name) {
  m_background.Set(kv::kvString::FromNarrow(kBackground));
  m_renderer = EngineGuiRenderer();
  if (m_renderer != nullptr) m_renderer->RegisterVideoWindow(this);
}

XVideoWnd::~XVideoWnd() {
  // The texture's fill callback holds a raw pointer to this window, so the texture is given up
  // before the window goes.
  ReleaseTexture();
  CloseMovie();
  // The renderer may have gone with the engine: only the one still installed is told.
  if (m_renderer != nullptr && m_renderer == EngineGuiRenderer()) m_renderer->UnregisterVideoWindow(this);
}

kv::kvString XVideoWnd::GetClassName() const { return kv::kvString(u"XVideoWnd"); }

void XVideoWnd::InitValue(const char* key, const kv::variant& value) {
  const std::string_view name = key != nullptr ? key : "";
  // Sets or clears one bit by the value, leaving the other flags as they are.
  const auto flag = [&](int32_t bit) { m_flags = value.AsBool() ? (m_flags | bit) : (m_flags & ~bit); };
  if (name == "movie") {
    m_movieName = value.AsString();
  } else if (name == "allow_skip") {
    flag(kAllowSkip);
  } else if (name == "looped") {
    flag(kLooped);
  } else if (name == "hide_cursor") {
    flag(kHideCursor);
  } else if (name == "resize_mode") {
    // Both mode bits are cleared first, so a repeated key replaces the earlier mode; a word other
    // than "clip" selects the fitted picture.
    m_flags &= ~(kResizeClip | kResizeOther);
    m_flags |= value.AsString() == kv::kvString(u"clip") ? kResizeClip : kResizeOther;
  } else {
    kv::XWinLua::InitValue(key, value);
  }
}

void XVideoWnd::onGUICreate() { kv::XWinLua::onGUICreate(); }

void XVideoWnd::Open() {
  // Set even if opening fails below, so onDraw does not try again on every frame.
  m_flags |= kOpened;
  m_bFinished = false;
  if (m_movieName.empty()) {
    m_bFinished = true;
    return;
  }
  m_bink = bink::BinkOpen(m_movieName.ToUtf8().c_str(), 0);
  if (m_bink == nullptr) {
    FailMovie("Open", bink::BinkGetError());
    return;
  }
  const uint32_t limit = TextureLimit();
  // Without "clip" the texture is as large as the whole frame, so a larger movie could not be
  // shown.
  if (bink::BinkGetWidth(m_bink) > limit || bink::BinkGetHeight(m_bink) > limit) {
    FailMovie("Open", "the picture is larger than the device's textures");
    return;
  }
  if (const std::string& dropped = bink::BinkGetSoundTrack(m_bink).dropped; !dropped.empty())
    kv::kvLog::Warning(u"XVideoWnd::Open: the movie \"%s\" plays without sound: %S", m_movieName.c_str(), dropped.c_str());
  // Works out the picture rectangle. No track is playing yet, so UpdateLayout does not start the
  // sound before its volume is set.
  Refresh();
  float volume = 0.0f;
  app::GuiSoundPlayer* sound = kv::SubsystemRegistry::Find<app::GuiSoundPlayer>();
  if (sound != nullptr && sound->IsSoundEnabled() && !sound->GetCategoryVolume(u"master", volume)) volume = 0.0f;
  // Full volume is 32768, so 0.5 becomes 16384. StartSound reads this value back, hence the order.
  // Without a sound player, or with sound off, the volume stays 0.
  bink::BinkSetVolume(m_bink, 0, static_cast<int32_t>(std::clamp(volume, 0.0f, 1.0f) * 32768.0f));
  StartSound();
  if ((m_flags & kAllowSkip) != 0) {
    // Keys reach the focused window.
    ModifyFlags(kTabStop, 0);
    SetFocus();
  }
}

void XVideoWnd::Rewind() {
  if (m_bink == nullptr) {
    Open();
    return;
  }
  // Reached also when the movie has ended but Run has not closed it yet; clearing m_bFinished then
  // lets it play on.
  bink::BinkGoto(m_bink, 0);
  m_bFinished = false;
  StopSound();
  // StartSound does nothing while a track id is held, so StopSound has to come first.
  StartSound();
}

void XVideoWnd::ReadMoviesFromResources(bool on) {
  // The reader is set for the movie library as a whole, not for one window; an empty one takes the
  // resource reader out again.
  platform::bink::SetFileReader(on ? platform::bink::FileReader(&ReadMovieResource) : platform::bink::FileReader());
}

void XVideoWnd::SetVideosSuspended(bool suspended) { g_videosSuspended = suspended; }

bool XVideoWnd::AreVideosSuspended() { return g_videosSuspended; }

uint32_t XVideoWnd::GetFrameNumber() const { return m_bink != nullptr ? bink::BinkGetFrameNumber(m_bink) : 0; }

void XVideoWnd::Refresh() {
  m_bRefill = true;
  kv::XWinLua::Refresh();
  UpdateLayout();
}

void XVideoWnd::UpdateLayout() {
  if (m_bink == nullptr) return;
  const float windowWidth = static_cast<float>(Width(m_rect));
  const float windowHeight = static_cast<float>(Height(m_rect));
  const float movieWidth = static_cast<float>(bink::BinkGetWidth(m_bink));
  const float movieHeight = static_cast<float>(bink::BinkGetHeight(m_bink));
  // An empty window leaves this empty rectangle, and with "clip" BuildTexture then builds nothing.
  m_picture = {0, 0, 0, 0};
  if (windowWidth > 0.0f && windowHeight > 0.0f) {
    // With "clip" m_picture is in movie pixels, otherwise in window pixels relative to the
    // window's corner. FillTexture and DrawPicture rely on this difference.
    if ((m_flags & kResizeClip) != 0) {
      // The largest part of the movie with the window's proportions, at most the movie's pixels.
      const float scale = std::clamp(std::min(movieHeight / windowHeight, movieWidth / windowWidth), 0.0f, 1.0f);
      // A 1024 by 512 movie in a 512 by 1024 window has a scale of 0.5: a cut-out of 256 by 512 at
      // left 384, so {384, 0, 640, 512}. A window smaller than the movie gets a scale of 1 and
      // shows its pixels one to one.
      const auto width = static_cast<int32_t>(windowWidth * scale);
      const auto height = static_cast<int32_t>(windowHeight * scale);
      const int32_t left = std::clamp((static_cast<int32_t>(movieWidth) - width) / 2, 0, static_cast<int32_t>(movieWidth) - width);
      const int32_t top = std::clamp((static_cast<int32_t>(movieHeight) - height) / 2, 0, static_cast<int32_t>(movieHeight) - height);
      m_picture = {left, top, left + width, top + height};
    } else {
      // The smaller ratio keeps the whole movie inside the window. 1280 by 720 in 640 by 480 gives
      // 0.5, a picture of 640 by 360 at top 60, so {0, 60, 640, 420}.
      const float scale = std::min(windowWidth / movieWidth, windowHeight / movieHeight);
      const auto width = static_cast<int32_t>(movieWidth * scale);
      const auto height = static_cast<int32_t>(movieHeight * scale);
      const int32_t left = (static_cast<int32_t>(windowWidth) - width) / 2;
      const int32_t top = (static_cast<int32_t>(windowHeight) - height) / 2;
      m_picture = {left, top, left + width, top + height};
    }
  }
  bink::BinkGoto(m_bink, 0);
  // The size of a cut-out depends on the layout, so the old texture cannot stay; m_bHasPicture is
  // kept and lets onDraw build a new one.
  ReleaseTexture();
  // The movie starts over, its sound with it.
  if (m_soundTrack >= 0) {
    StopSound();
    StartSound();
  }
}

bool XVideoWnd::Run() {
  // Testing kVisible makes this run once for an ending, since the flag is cleared here.
  if ((m_flags & kOpened) != 0 && m_bFinished && HasFlag(kVisible)) {
    ModifyFlags(0, kVisible);
    CloseMovie();
    // Nothing is left to fill it from.
    ReleaseTexture();
  }
  return false;
}

void XVideoWnd::onDraw() {
  // Opening waits for the first draw, by which time InitValue can have set the movie's name and
  // flags.
  if ((m_flags & kOpened) == 0) Open();
  if (!IsCreated()) onGUICreate();
  m_background.DrawSimple(GetRenderer(), m_rect, GetColour());
  if (m_bink != nullptr && !m_bFinished) {
    // Zero means that a frame is due. Otherwise the texture built earlier is drawn again.
    if (!g_videosSuspended && bink::BinkWait(m_bink) == 0) {
      // False means the movie ended or failed. After a failure m_bink is null, so nothing below
      // may use it.
      if (!DecodeDue()) {
        kv::XWinLua::onDraw();
        return;
      }
      platform::SleepMilliseconds(kFrameSleepMilliseconds);
      m_bHasPicture = true;
      BuildTexture();
    } else if (m_textureId < 0 && m_bHasPicture) {
      // Released (a lost device, a new layout): built again from the picture decoded last.
      BuildTexture();
    }
    DrawPicture();
  }
  kv::XWinLua::onDraw();
}

// Decodes until a frame is in time, dropping late ones, and returns true when there is a picture
// to show.
bool XVideoWnd::DecodeDue() {
  for (;;) {
    const int32_t decoded = bink::BinkDoFrame(m_bink);
    // Below zero is an error, zero a frame in time, above zero a late one that sends the loop
    // round again.
    if (decoded < 0) {
      FailMovie("onDraw", bink::BinkGetError());
      return false;
    }
    // With 100 frames this holds at frame number 99. It is tested before BinkNextFrame, so the
    // movie is not moved past its end.
    if (bink::BinkGetFrameNumber(m_bink) + 1 >= bink::BinkGetFrameCount(m_bink)) {
      if ((m_flags & kLooped) == 0) {
        m_bFinished = true;
        return false;
      }
      bink::BinkGoto(m_bink, 0);
      // The track begins again with the picture.
      StopSound();
      // StartSound refuses to start over a held track, so the stop above is needed for every loop.
      StartSound();
      return true;
    }
    bink::BinkNextFrame(m_bink);
    // A frame that is late is not shown: the next one is due as well.
    if (decoded == 0) return true;
  }
}

void XVideoWnd::BuildTexture() {
  if (!corvidEngIsCreated()) return;
  const bool cutOut = (m_flags & kResizeClip) != 0;
  // Must agree with the rectangle FillTexture copies: the cut-out with "clip", the full frame
  // without.
  const int32_t width = cutOut ? Width(m_picture) : static_cast<int32_t>(bink::BinkGetWidth(m_bink));
  const int32_t height = cutOut ? Height(m_picture) : static_cast<int32_t>(bink::BinkGetHeight(m_bink));
  if (width <= 0 || height <= 0) return;
  crv::TextureLayer layer{};
  layer.kind = kFillLayer;
  layer.elementCount = 0;
  layer.callback = &XVideoWnd::FillTexture;
  layer.callbackData = this;
  crv::UpdatableTextureParams params;
  // The present id goes in, -1 when there is none, and the returned one replaces it; a negative
  // result counts as no texture and zeroes the sizes.
  params.textureId = m_textureId;
  params.width = width;
  params.height = height;
  params.layers = &layer;
  params.layerCount = 1;
  m_textureId = corvidEngConstructTexture2(params);
  m_textureWidth = m_textureId >= 0 ? width : 0;
  m_textureHeight = m_textureId >= 0 ? height : 0;
}

void XVideoWnd::FillTexture(int32_t pitch, void* texels, void* self) {
  auto* window = static_cast<XVideoWnd*>(self);
  window->m_bRefill = false;
  // The callback can come after the movie was closed, so the handle is tested here again.
  if (window->m_bink == nullptr || texels == nullptr || pitch <= 0) return;
  // The texture is the cut-out of the picture rectangle with "clip", otherwise the whole frame;
  // the copy never reaches past it.
  const bool cutOut = (window->m_flags & kResizeClip) != 0;
  const auto width = static_cast<uint32_t>(window->m_textureWidth);
  const auto height = static_cast<uint32_t>(window->m_textureHeight);
  const uint32_t left = cutOut ? static_cast<uint32_t>(std::max(window->m_picture.left, 0)) : 0;
  const uint32_t top = cutOut ? static_cast<uint32_t>(std::max(window->m_picture.top, 0)) : 0;
  // A row of the locked texture holds at least the texture's width; only that much is written.
  const uint32_t rowBytes = std::min(static_cast<uint32_t>(pitch), width * 4);
  // A row too short for the texture's width is not filled at all, rather than filled in part.
  if (static_cast<uint32_t>(pitch) < width * 4) return;
  const crv::EngineBackEnd* backEnd = crv::EngineBackEnd::installed();
  // Without a back end the copy is made blue first.
  ui::CopyVideoFrame(window->m_bink, texels, static_cast<uint32_t>(pitch), height, left, top, rowBytes / 4,
                     backEnd != nullptr && backEnd->redFirstTextures());
}

void XVideoWnd::DrawPicture() {
  if (m_textureId < 0 || !corvidEngIsCreated()) return;
  // The cut-out already has the window's proportions, so with "clip" it fills the whole window.
  kv::XRect destination = m_rect;
  if ((m_flags & kResizeClip) == 0) {
    // The whole movie fitted in the window (with "resize_mode" given or not).
    destination = {m_rect.left + m_picture.left, m_rect.top + m_picture.top, m_rect.left + m_picture.right,
                   m_rect.top + m_picture.bottom};
  }
  // The destination is in GUI units up to here; the sprite call takes the scaled rectangle.
  const kv::kvGUIRect scaled = kv::kvGUIRenderer::ScaleRect(destination);
  uint32_t colour = GetColour();
  kv::kvEffect::ApplyAll(colour);
  corvidEngDrawSprite(m_textureId, corvidEngRect{scaled.left, scaled.top, scaled.right, scaled.bottom}, 0.0f,
                      corvidEngRect{0, 0, 0, 0}, colour, kSpriteFlags);
}

void XVideoWnd::ReleaseTexture() {
  // With the engine gone there is nothing to remove, but the id is still forgotten, so a second
  // call does no harm.
  if (m_textureId >= 0 && corvidEngIsCreated()) corvidEngRemoveConstructedTexture(m_textureId);
  m_textureId = -1;
  m_textureWidth = 0;
  m_textureHeight = 0;
}

int32_t XVideoWnd::onLeftButtonUp(kv::XPoint /*point*/) {
  if ((m_flags & kAllowSkip) == 0 || m_bFinished) return 1;
  // Only marks the end. The movie and its texture are freed later in Run, not inside the input
  // handler. Zero tells that the click was used, 1 that it was not.
  m_bFinished = true;
  return 0;
}

int32_t XVideoWnd::onKeyUp(int32_t key, int32_t /*modifiers*/) {
  if (key != kKeyEscape && key != kKeyReturn) return 1;
  // The keys follow the same path as a click, so kAllowSkip and an ended movie are tested in one
  // place.
  return onLeftButtonUp(kv::XPoint{});
}

void XVideoWnd::StartSound() {
  // A held id means a track was started already; a second one would play over it and its id would
  // replace the first.
  if (m_bink == nullptr || m_soundTrack >= 0) return;
  const bink::SoundTrack& track = bink::BinkGetSoundTrack(m_bink);
  app::GuiSoundPlayer* sound = kv::SubsystemRegistry::Find<app::GuiSoundPlayer>();
  if (track.samples.empty() || sound == nullptr || !sound->IsSoundEnabled()) return;
  // Turns the movie's volume back into 0 to 1: 16384 gives 0.5.
  const float volume = static_cast<float>(bink::BinkGetVolume(m_bink, 0)) / 32768.0f;
  m_soundTrack = sound->PlayTrackSamples(track.samples.data(), track.samples.size(), track.channels, track.rate,
                                         volume, false);
}

void XVideoWnd::StopSound() {
  if (m_soundTrack < 0) return;
  if (app::GuiSoundPlayer* sound = kv::SubsystemRegistry::Find<app::GuiSoundPlayer>()) sound->StopTrack(m_soundTrack);
  // Cleared even when the player is gone, or StartSound would refuse to start again.
  m_soundTrack = -1;
}

void XVideoWnd::FailMovie(const char* method, const char* why) {
  kv::kvLog::Error(u"XVideoWnd::%S: the movie \"%s\" is not played: %S", method, m_movieName.c_str(), why);
  StopSound();
  CloseMovie();
  ReleaseTexture();
  // With this set, onDraw leaves the movie alone and Run hides the window, so a failed movie ends
  // like one that played through.
  m_bFinished = true;
}

void XVideoWnd::CloseMovie() {
  // The sound player does not know of the movie, so its track is stopped here, or it would play on
  // after the close.
  StopSound();
  bink::BinkClose(m_bink);
  m_bink = nullptr;
  m_bHasPicture = false;
}
