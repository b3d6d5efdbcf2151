/*
 * Forwards the toolkit's drawing calls to the corvidEng facade and answers the engine's events. A
 * draw first goes to the capture list when one is set; then its toolkit id is turned into an
 * engine id, and a negative id ends the call before the engine is reached. Rectangles, blend modes
 * and font descriptions are converted on the way. Device events and frame moves are tied together
 * by one file-wide flag: a reset or a recreation of resources sets it, and a later frame move that
 * finds a root window lays the interface out and clears it.
 */
#include "app/Engine/GUI_Renderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <typeinfo>

#include "engine/Facade/corvidEng.h"
#include "engine/Particles/ParticleSystem.h"
#include "app/Process/hrxApplication.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/UICreator.h"

namespace crv {
namespace {

// One flag for the process, not one per renderer, so the static IsRefreshPending can read it
// without an object. No lock guards it; it relies on the main-thread rule.
bool g_refreshPending = false;

// Does nothing while there is no application instance, so frame events may arrive before it
// exists.
void StepMainProcess() {
  if (hrxApplication* application = hrxApplication::GetInstance()) application->Step();
}

corvidEngRect ToEngine(const kv::kvGUIRect& rect) {
  return corvidEngRect{rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

bool GUI_Renderer::IsRefreshPending() { return g_refreshPending; }

void GUI_Renderer::handleEvent(int32_t kind, int32_t /*subCommand*/, void* userData) {
  switch (kind) {
    case EngineEvent::kDeviceLost:
      OnDeviceLost();
      break;
    case EngineEvent::kDeviceReset:
      OnDeviceReset();
      // The layout is only asked for here. Several resets before the next frame move therefore
      // cost one Refresh, not one each.
      g_refreshPending = true;
      break;
    case EngineEvent::kResourcesRecreated:
      g_refreshPending = true;
      break;
    case EngineEvent::kFrameMove:
      StepMainProcess();
      // The root is fetched after the step, so a root window that the step creates or removes is
      // already taken into account in this frame. Without a root the flag stays set and the next
      // frame move tries again.
      if (kv::XWinMain* root = kv::XWinMain::GetRoot(); root != nullptr && g_refreshPending) {
        root->Refresh();
        g_refreshPending = false;
      }
      break;
    case EngineEvent::kFrameMoveDeviceLost:
      // The flag is not looked at here: a layout asked for earlier waits until ordinary frame
      // moves return.
      StepMainProcess();
      break;
    case EngineEvent::kLuaStateCreated:
      if (userData != nullptr) {
        // The cast is unchecked: this event must carry a lua_State pointer.
        auto* state = static_cast<lua_State*>(userData);
        kv::UICreator::RegisterLua(state);
        OpenParticleScriptPackage(state);
      }
      break;
    case EngineEvent::kDrawInterface:
      if (kv::XWinMain* root = kv::XWinMain::GetRoot()) root->onDraw();
      break;
    default:
      break;
  }
}

int32_t GUI_Renderer::EngineFontId(int32_t fontId) const {
  const kv::kvFont* font = GetFont(fontId);
  return font ? font->EngineId() : -1;
}

int32_t GUI_Renderer::EngineTextureId(int32_t textureId) const {
  // The cast gives null both for an unknown id and for a texture that is not a GUITexture. A
  // GUITexture that has not been loaded still holds -1, so callers see one answer for all three
  // cases.
  const auto* texture = dynamic_cast<const GUITexture*>(GetTexture(textureId));
  return texture ? texture->EngineId() : -1;
}

// The rectangle is both input and result: the facade works on an engine copy, whose edges are then
// written back. With an unknown font or null text it keeps the values the caller gave it.
void GUI_Renderer::MeasureText(int32_t fontId, const char16_t* text, kv::kvGUIRect& rect) {
  const int32_t engineFont = EngineFontId(fontId);
  if (engineFont < 0 || text == nullptr) return;
  corvidEngRect engineRect = ToEngine(rect);
  corvidEngGetRenderFontTextRect(engineRect, engineFont, text);
  rect = kv::kvGUIRect{engineRect.left, engineRect.top, engineRect.right, engineRect.bottom};
}

void GUI_Renderer::DrawTextAt(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour) {
  // Recorded ahead of both checks below, so a draw whose font is unknown now can still appear when
  // the list is replayed later. A null text is handed to the list as well.
  if (m_capture != nullptr) [[unlikely]] m_capture->AddTextAt(fontId, text, x, y, colour);
  const int32_t engineFont = EngineFontId(fontId);
  if (engineFont < 0 || text == nullptr) return;
  corvidEngDrawText(engineFont, text, x, y, colour);
}

void GUI_Renderer::DrawText(int32_t fontId, const char16_t* text, const kv::kvGUIRect& rect, uint32_t colour,
                            uint32_t format) {
  if (m_capture != nullptr) [[unlikely]] m_capture->AddText(fontId, text, rect, colour, format);
  const int32_t engineFont = EngineFontId(fontId);
  if (engineFont < 0 || text == nullptr) return;
  corvidEngDrawText2(engineFont, text, ToEngine(rect), colour, format);
}

std::unique_ptr<kv::kvFont> GUI_Renderer::CreateFontObject(const kv::kvFontDesc& desc) {
  corvidEngFontParams params{};
  params.lfHeight = desc.height;
  params.lfWidth = desc.width;
  params.lfWeight = desc.weight;
  params.lfItalic = static_cast<uint8_t>(desc.italic);
  params.lfUnderline = static_cast<uint8_t>(desc.underline);
  // Narrowing to a byte keeps the low eight bits only: 255 stays 255, 256 would become 0.
  params.lfCharSet = static_cast<uint8_t>(desc.charSet);
  params.lfQuality = static_cast<uint8_t>(desc.quality);
  // The face name need not end in a null within its 32 bytes.
  char face[sizeof desc.faceName + 1] = {};
  // The buffer is one byte longer than the name and starts zeroed, so it ends in a null even when
  // all 32 bytes are used.
  for (size_t i = 0; i < sizeof desc.faceName && desc.faceName[i] != '\0'; ++i) face[i] = desc.faceName[i];
  const kv::kvString wide(face);
  // One place is left for the terminator, which the zeroed params already hold: a wide name of 32
  // characters is cut to 31.
  const size_t length = std::min(wide.size(), std::size(params.lfFaceName) - 1);
  std::copy_n(wide.data(), length, params.lfFaceName);
  const int32_t id = corvidEngGetRenderFontID(params);
  if (id < 0) return nullptr;
  return std::make_unique<kv::kvFont>(id);
}

std::unique_ptr<kv::kvFont> GUI_Renderer::CreateFontFromFile(const kv::kvString& /*path*/) { return nullptr; }

int32_t GUI_Renderer::GetTextureEngineId(int32_t textureId) { return EngineTextureId(textureId); }

void GUI_Renderer::DrawTexture(int32_t textureId, const kv::kvGUIRect& destination, float angle,
                               const kv::kvGUIRect& source, uint32_t colour, int32_t mode) {
  if (m_capture != nullptr) [[unlikely]] m_capture->AddTexture(textureId, destination, angle, source, colour, mode);
  const int32_t engineId = EngineTextureId(textureId);
  if (engineId < 0) return;
  // The capture keeps the toolkit's id and mode; they are converted only in this call, so a
  // replayed draw is converted once, not twice.
  corvidEngDrawSprite(engineId, ToEngine(destination), angle, ToEngine(source), colour, EngineBlendCode(mode));
}

// Halves round away from zero (10.5 gives 11, -10.5 gives -11). Each corner is rounded by itself,
// so the size can change: 0.4 to 10.6 becomes 0 to 11. The capture receives the unrounded
// rectangle.
void GUI_Renderer::DrawTextureF(int32_t textureId, const kv::kvGUIRectF& destination, float angle,
                                const kv::kvGUIRect& source, uint32_t colour, int32_t mode) {
  if (m_capture != nullptr) [[unlikely]] m_capture->AddTextureF(textureId, destination, angle, source, colour, mode);
  const int32_t engineId = EngineTextureId(textureId);
  if (engineId < 0) return;
  // The engine places sprites on whole pixels: the corners are rounded to the nearest.
  const corvidEngRect rect{static_cast<int32_t>(std::lround(destination.left)),
                           static_cast<int32_t>(std::lround(destination.top)),
                           static_cast<int32_t>(std::lround(destination.right)),
                           static_cast<int32_t>(std::lround(destination.bottom))};
  corvidEngDrawSprite2(engineId, rect, angle, ToEngine(source), colour, EngineBlendCode(mode));
}

void GUI_Renderer::DrawTexture3D(int32_t textureId, const float* position, float width, float height,
                                 float angle, uint32_t colour, int32_t mode) {
  if (m_capture != nullptr) [[unlikely]] m_capture->AddTexture3D(textureId, position, width, height, angle, colour, mode);
  const int32_t engineId = EngineTextureId(textureId);
  // A position that is not null must point to three floats, read below as x, y and z.
  if (engineId < 0 || position == nullptr) return;
  const corvidEngPoint3 point{position[0], position[1], position[2]};
  corvidEngDrawSprite3D(engineId, point, width, height, colour, EngineBlendCode(mode));
}

void GUI_Renderer::DrawTexture3DCell(int32_t textureId, const float* position, const kv::kvGUIRect& destination,
                                     const kv::kvGUIRect& source, uint32_t colour, int32_t mode) {
  if (m_capture != nullptr) [[unlikely]] m_capture->AddTexture3DCell(textureId, position, destination, source, colour, mode);
  const int32_t engineId = EngineTextureId(textureId);
  if (engineId < 0 || position == nullptr) return;
  const corvidEngPoint3 point{position[0], position[1], position[2]};
  corvidEngDrawSprite3DCell(engineId, point, ToEngine(destination), ToEngine(source), colour, EngineBlendCode(mode));
}

namespace {

// The renderer's own draws called by name, past the table: what the list's walk is handed for a
// run, so that every draw of it binds directly (and may be inlined into the walk).
struct OwnDraws {
  // A reference, so the object must not outlive the renderer; DrawOwnList keeps it on the stack
  // for one walk.
  GUI_Renderer& renderer;
  template <class... Args>
  void DrawText(const Args&... args) { renderer.GUI_Renderer::DrawText(args...); }
  template <class... Args>
  void DrawTextAt(const Args&... args) { renderer.GUI_Renderer::DrawTextAt(args...); }
  template <class... Args>
  void DrawTexture(const Args&... args) { renderer.GUI_Renderer::DrawTexture(args...); }
  template <class... Args>
  void DrawTextureF(const Args&... args) { renderer.GUI_Renderer::DrawTextureF(args...); }
  template <class... Args>
  void DrawTexture3D(const Args&... args) { renderer.GUI_Renderer::DrawTexture3D(args...); }
  template <class... Args>
  void DrawTexture3DCell(const Args&... args) { renderer.GUI_Renderer::DrawTexture3DCell(args...); }
};

}  // namespace

void GUI_Renderer::DrawList(const kv::kvGUIDrawList& list, size_t begin, size_t end) {
  // A derived class may change the single draws (a test noting what it is handed): the direct
  // way would pass its overrides by, so it takes the table's.
  if (typeid(*this) != typeid(GUI_Renderer)) [[unlikely]] {
    kv::kvGUIRenderer::DrawList(list, begin, end);
    return;
  }
  DrawOwnList(list, begin, end);
}

// Makes no check of the object's type: a derived class that calls it has its own draw overrides
// skipped. Id checks and capture still apply, since every draw runs through this class's ordinary
// methods.
void GUI_Renderer::DrawOwnList(const kv::kvGUIDrawList& list, size_t begin, size_t end) {
  OwnDraws own{*this};
  list.ForEachDraw(own, begin, end);
}

kv::kvTexture* GUI_Renderer::MakeTexture(int32_t width, int32_t height) {
  // Gives null when memory runs out instead of throwing. The texture holds a pointer back to this
  // renderer, which it needs for looking up ids.
  return new (std::nothrow) GUITexture(width, height, this);
}

void GUI_Renderer::OnDeviceLost() {
  kv::kvGUIRenderer::OnDeviceLost();
  // ReleaseTexture must not register or unregister a window, because this loop is walking the set.
  for (VideoTextureOwner* window : m_videoWindows) window->ReleaseTexture();
}

// The short circuit keeps the cursor call from reaching an engine that has not been created; the
// answer is then false.
bool GUI_Renderer::SetCurrentCursor(int32_t cursorId) { return corvidEngIsCreated() && corvidEngSetRenderCurrentCursor(cursorId); }

// The set does not own the windows. Registering one twice leaves a single entry, which one
// UnregisterVideoWindow removes.
void GUI_Renderer::RegisterVideoWindow(VideoTextureOwner* window) {
  if (window != nullptr) m_videoWindows.insert(window);
}

// Must run before the window is destroyed, or the next device loss would call through a dead
// pointer. An unregistered window is ignored.
void GUI_Renderer::UnregisterVideoWindow(VideoTextureOwner* window) { m_videoWindows.erase(window); }

// The codes are no plain offset: mode 2 gives 4 but mode 3 gives 7, so a new mode needs a case of
// its own.
int32_t EngineBlendCode(int32_t toolkitBlendMode) {
  switch (toolkitBlendMode) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 4;
    case 3: return 7;
    default: return 0;
  }
}

}  // namespace crv
