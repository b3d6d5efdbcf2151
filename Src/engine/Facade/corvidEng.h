#pragma once
// The engine's flat facade: the functions through which the application starts, configures and
// stops the 3D engine and queues interface drawing. Each one works on the one engine main object
// (made by corvidEngCreateMain, freed by corvidEngCleanUpScene2) and does nothing, or answers
// false / -1, while there is none.
// Rules: main thread only (the thread that runs the engine's frame). Texts are wide, null-ended
// and only read during the call. A call that needs the engine main object and finds none reports
// the engine's assertion text through the engine log output (engine/Core/LogOutput.h).
//
// This build holds the stand-in engine: every call is recorded (StandIn/EngineRecorder.h) and the
// per-frame engine events are raised by RenderOneFrame; the real engine replaces the bodies, not
// these declarations.
#include <cstdint>

class crvBaseCameraHandler;
struct crvEngineInitParams;

// One of the engine's log outputs (crv::LogOutput); receives one wide text per call.
using corvidEngLogCallback = void (*)(const char16_t* text);

// A rectangle of the interface in pixels: left, top, right, bottom.
struct corvidEngRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// A point in the 3D scene (world units).
struct corvidEngPoint3 {
  float x;
  float y;
  float z;
};

// What the engine needs to make a render font.
struct corvidEngFontParams {
  int32_t height;
  int32_t width;
  int32_t weight;
  int32_t italic;
  int32_t charSet;
  int32_t quality;
  char16_t faceName[32];  // null-ended
};

// One layer of a constructed texture (kinds 0-4; see crv::GUITexture for how the interface
// fills them). Counts never exceed kMaxElements.
struct corvidEngTextureLayer {
  static constexpr int32_t kMaxElements = 64;
  static constexpr int32_t kMaxText = 256;
  int32_t kind;
  int32_t blend;  // engine blend code
  int32_t fontId;
  uint32_t colour;
  int32_t elementCount;
  int32_t lineWidthThousandths;
  int32_t extra;
  char16_t text[kMaxText + 1];
  int32_t elements[kMaxElements][4];
  uint32_t elementColours[kMaxElements];
};

// Deletes any engine main object and makes a new one.
// (The stand-in's engine main object keeps the back-buffer size of its start record, and its
// script engine from corvidEngInit to corvidEngCleanUpScene2; engine event 17 announces the new
// Lua state, as the real engine does for each state it creates.)
void corvidEngCreateMain();
// Starts the engine with the record (render type must be 0): file system, renderer, window and
// device, scene, script machine, input and camera. False when it could not start.
bool corvidEngInit(const crvEngineInitParams& params);
// Cleans up the scene and deletes the engine main object.
void corvidEngCleanUpScene2();
// The scene archive: writes the whole scene to "scene.dat" in the current folder (the old file
// stays when the write fails) or reads it into the running engine (crvMain::save, crvMain::load,
// which log a failure). Without an engine the facade's assertion text names "save()" or "load()".
void corvidEngSave();
void corvidEngLoad();

// The engine log output's four callbacks (crv::LogOutput), each stored at once, with or without an
// engine; null stops an output. corvidEngSetLogCallback: the message output, which carries every
// engine text (assertion texts and log lines; the application writes them as error records);
// corvidEngSetInfoCallback: the error output; corvidEngSetWarningCallback: the warning output;
// corvidEngSetTraceCallback: the statistics output (the renderer's resource figures).
void corvidEngSetLogCallback(corvidEngLogCallback callback);
void corvidEngSetInfoCallback(corvidEngLogCallback callback);
void corvidEngSetWarningCallback(corvidEngLogCallback callback);
void corvidEngSetTraceCallback(corvidEngLogCallback callback);

// Delivers one engine event to every registered handler (engine/Facade/crvEventHandler.h), in
// registration order; with no handlers nothing happens. Without an engine main object it reports
// its assertion text and delivers nothing.
void corvidEngInvokeEvent(int32_t code, int32_t subCommand, void* userData);

// Replaces (and deletes) the engine's camera handler; null leaves none.
void corvidEngSetNewCameraHandler(crvBaseCameraHandler* handler);
// Colour of the frame clear, 32-bit ARGB.
void corvidEngSetClearColor(uint32_t argb);
// Sets or clears engine flag bit 1.
void corvidEngSetEngineFlag1(bool on);
// Sets or clears engine feature flag bits (64 simple water, 128 no reflections, 1024 sun flares).
void corvidEngSetFlag(uint32_t bits, bool on);

// Runs a script text (or a script file, a resource path) in the engine's script engine. Without
// an engine main object the engine's assertion report names the missing engine and nothing runs.
// Script errors are logged and never stop the caller.
void scriptEngineExecString(const char16_t* script);
void scriptEngineExecFile(const char16_t* file);

// The application hook's body: fills {0, 0, width, height} with the renderer's back-buffer size
// while the engine runs; otherwise leaves the rectangle untouched.
void AppGetScreenRect(corvidEngRect& rect);

// Renderer and simulation settings applied by the graphics settings.
void corvidEngSetAnisotropy(int32_t level);
void corvidEngSetGamma(float gamma);
void corvidEngDivideTextures(int32_t divisor);
void corvidEngActivateShadows(bool enable, uint32_t textureSide);
void corvidEngSetShadersQuality(int32_t level);
void corvidEngSetModelsLodsDistScale(float scale);
void corvidEngSetPhysicsEnabled(bool enabled);
void corvidEngSetPhysicsMode(int32_t mode);

// The terrain height of the battlefield at the ground point (x, z); 0 without a landscape. Unlike
// the other calls it may be asked from the logic thread: it only reads the height map.
float corvidEngGetPointMapHeight_Ext(float x, float z);

// Interface drawing, queued for the frame being built.
int32_t corvidEngGetRenderFontID(const corvidEngFontParams& params);  // negative: failure
void corvidEngGetRenderFontTextRect(corvidEngRect& rect, int32_t fontId, const char16_t* text);
void corvidEngDrawText(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour);
void corvidEngDrawText2(int32_t fontId, const char16_t* text, const corvidEngRect& rect,
                        uint32_t colour, uint32_t flags);
void corvidEngDrawSprite(int32_t textureId, const corvidEngRect& destination, float angle,
                         const corvidEngRect& source, uint32_t colour, int32_t blend);
void corvidEngDrawSprite2(int32_t textureId, const corvidEngRect& destination, float angle,
                          const corvidEngRect& source, uint32_t colour, int32_t blend);
void corvidEngDrawSprite3D(int32_t textureId, const corvidEngPoint3& position, float width,
                           float height, uint32_t colour, int32_t blend);
// Builds (or rebuilds, given the previous id) a texture from layers; its id, positive on success.
int32_t corvidEngConstructTexture(int32_t previousId, int32_t sizeA, int32_t sizeB,
                                  const corvidEngTextureLayer* layers, int32_t layerCount,
                                  uint32_t flags);
void corvidEngRemoveConstructedTexture(int32_t textureId);

namespace crv {

// Moves and renders one frame: the frame's time step (the framework's times from its timer, then
// the engine timer's update), then engine event 4 (frame move; 25 instead while the device is
// lost), then 20 (draw the interface). Nothing while the engine is not initialised.
void RenderOneFrame();

}  // namespace crv
