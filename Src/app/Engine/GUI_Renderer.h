#pragma once
// crv::GUI_Renderer: the GUI toolkit's renderer over the engine, and the engine event handler
// that drives the application's main thread and its interface.
//
// Drawing: texts, fonts, sprites and constructed textures go to the engine's facade
// (Facade/corvidEng.h); fonts and textures are looked up by their toolkit ids, and an unknown id
// draws nothing. The toolkit's blend modes become the engine's (EngineBlendCode).
//
// Engine events: on 2 (device lost) its GUI textures go (OnDeviceLost), on 1 (device reset) they
// are built again from their recipes (OnDeviceReset); on 4 (frame move) it steps the
// application's main process once and then, when the interface's root window
// (kv::XWinMain::GetRoot) exists and a re-layout is pending (after events 1 and 19), lays the
// interface out again; on 25 (frame move while the device is lost) it
// only steps the main process; on 17 it registers the interface toolkit's functions (when the
// toolkit has installed them) and the particle script package in the new Lua state; on 20 the
// interface's root window draws itself.
//
// Rules: main thread only; created by the engine start before the engine is initialised, deleted
// by its shutdown.
#include <cstddef>
#include <cstdint>
#include <set>

#include "app/Engine/GUIDrawList.h"
#include "engine/Core/crvEventHandler.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace crv {

// A window that shows video through an engine texture of its own (XVideoWnd); it registers
// itself with the renderer for its whole life.
class VideoTextureOwner {
 public:
  virtual ~VideoTextureOwner() = default;
  // Frees its engine texture (the device is lost).
  virtual void ReleaseTexture() = 0;
};

class GUI_Renderer;

// A GUI texture the engine constructs from a recipe's draw commands.
class GUITexture : public kv::kvTexture {
 public:
  // `renderer` finds the engine ids of the fonts and textures the commands name.
  GUITexture(int32_t width, int32_t height, const GUI_Renderer* renderer = nullptr)
      : kv::kvTexture(width, height), m_renderer(renderer) {}
  // Removes the engine texture.
  ~GUITexture() override;

  // Builds (or draws again) the engine texture from the commands; true when the engine gave an id
  // (0 or more).
  bool Load(int32_t targetId, const kv::kvDrawCommandList& commands, uint8_t flags) override;

  int32_t EngineId() const { return m_engineId; }

 private:
  const GUI_Renderer* m_renderer;
  int32_t m_engineId = -1;
};

class GUI_Renderer : public kv::kvGUIRenderer, public crvEventHandler {
 public:
  GUI_Renderer() = default;
  ~GUI_Renderer() override = default;

  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;

  // The toolkit's drawing operations; an unknown font or texture draws nothing.
  void MeasureText(int32_t fontId, const char16_t* text, kv::kvGUIRect& rect) override;
  void DrawText(int32_t fontId, const char16_t* text, const kv::kvGUIRect& rect, uint32_t colour,
                uint32_t format) override;
  void DrawTextAt(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour) override;
  // The face becomes wide text of at most 31 characters; null when the engine gives no font.
  std::unique_ptr<kv::kvFont> CreateFontObject(const kv::kvFontDesc& desc) override;
  // The engine has no fonts from files: always null.
  std::unique_ptr<kv::kvFont> CreateFontFromFile(const kv::kvString& path) override;
  int32_t GetTextureEngineId(int32_t textureId) override;
  void DrawTextureF(int32_t textureId, const kv::kvGUIRectF& destination, float angle, const kv::kvGUIRect& source,
                    uint32_t colour, int32_t mode) override;
  void DrawTexture(int32_t textureId, const kv::kvGUIRect& destination, float angle, const kv::kvGUIRect& source,
                   uint32_t colour, int32_t mode) override;
  // The engine's 3D sprites do not turn: the angle is not used.
  void DrawTexture3D(int32_t textureId, const float* position, float width, float height, float angle,
                     uint32_t colour, int32_t mode) override;
  void DrawTexture3DCell(int32_t textureId, const float* position, const kv::kvGUIRect& destination,
                         const kv::kvGUIRect& source, uint32_t colour, int32_t mode) override;
  // A run of kept draws (the windows' replays, the companies panel's list): each by this class's
  // own draw, called directly, so that a steady frame's hundreds of draws take one dispatch. An
  // object of a class derived from this one takes them draw by draw through the table, where its
  // own overrides see them.
  void DrawList(const kv::kvGUIDrawList& list, size_t begin, size_t end) override;
  // The toolkit's device-lost handling, then every video window frees its engine texture.
  void OnDeviceLost() override;

  // The engine ids of a toolkit font and texture; -1 when unknown.
  int32_t EngineFontId(int32_t fontId) const;
  int32_t EngineTextureId(int32_t textureId) const;

  // Shows the mouse cursor of the id (0 and above; the cursors the engine loaded); false when the
  // engine has no such cursor.
  bool SetCurrentCursor(int32_t cursorId);

  void RegisterVideoWindow(VideoTextureOwner* window);
  void UnregisterVideoWindow(VideoTextureOwner* window);

  // True while a re-layout waits for the next frame move with a root window.
  static bool IsRefreshPending();

  // Capture: while a list is set, every draw call the renderer is handed is also added to it as
  // it came (before its font or texture is looked up), so that the list can give the same draws
  // again. One list at a time; null ends the capture. The list must outlive its capture.
  void SetCapture(GUIDrawList* list) { m_capture = list; }
  GUIDrawList* GetCapture() const { return m_capture; }

 protected:
  kv::kvTexture* MakeTexture(int32_t width, int32_t height) override;
  // DrawList's direct way, for a derived class whose draws hand every draw on unchanged while it
  // says so (a benchmark's recorder between its recordings).
  void DrawOwnList(const kv::kvGUIDrawList& list, size_t begin, size_t end);

 private:
  // Ordered by address, as the windows registered.
  std::set<VideoTextureOwner*> m_videoWindows;
  GUIDrawList* m_capture = nullptr;
};

// The engine's blend code of a toolkit blend mode: 0 -> 2, 1 -> 3, 2 -> 4, 3 -> 7, else 0.
int32_t EngineBlendCode(int32_t toolkitBlendMode);

}  // namespace crv
