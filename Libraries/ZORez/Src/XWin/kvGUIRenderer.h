#pragma once
// kv::kvGUIRenderer: the GUI toolkit's drawing interface. Everything the windows draw goes through
// it. The base keeps the two tables that outlive single draws, fonts (made from specifier texts,
// shared by reference count) and GUI textures (made from recipes, kvTextureCreator, shared when
// their command lists are equal and rebuilt from their recipes after the device was reset), and
// the process-wide GUI scale factor. The drawing primitives are implemented by the program's
// renderer over the engine (crv::GUI_Renderer); kv::kvEffectualRenderer decorates that one.
// A run of kept draws (kvGUIDrawList) reaches a renderer in one call, DrawList, which a renderer
// whose draws are its own overrides to issue them without a virtual call each.
// Rules: main thread only. The renderer owns every font and texture object it holds; ids count
// from 1 and are never reused within a renderer's life. Unknown font ids are logged, unknown
// texture ids ignored.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "zorez/Text/kvString.h"

namespace kv {

class kvGUIRenderer;
class kvGUIDrawList;

// A rectangle in pixels: left, top, right, bottom.
struct kvGUIRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const kvGUIRect&, const kvGUIRect&) = default;
};

struct kvGUIRectF {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
};

struct kvGUIPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// The fields of a Win32 logical font the toolkit sets; the others stay 0.
struct kvFontDesc {
  int32_t height = 0;
  int32_t width = 0;
  int32_t weight = 0;
  int32_t italic = 0;
  int32_t underline = 0;
  int32_t charSet = 0;
  int32_t quality = 0;
  char faceName[32] = {};  // at most 31 characters and a null
};
static_assert(sizeof(kvFontDesc) == 60);

// A font object of the renderer; holds the engine's font id.
class kvFont {
 public:
  explicit kvFont(int32_t engineId) : m_engineId(engineId) {}
  virtual ~kvFont() = default;
  int32_t EngineId() const { return m_engineId; }

 private:
  int32_t m_engineId;
};

// One draw command of a recipe: a fixed-size record, zero-filled when made, so that two command
// lists compare byte for byte. Kinds and their content (the mode 0-3 selects the blending):
//   0 sprite from file: file name, destination and source rectangle (a missing one is four -1);
//   1 text: font id, text, rectangle;
//   2 points: up to 64 points {x, y, colour} of one size;
//   3 lines: up to 64 segments {x1, y1, x2, y2, colour};
//   4 sprite from texture id: texture id, destination and source rectangle.
struct kvDrawCommand {
  static constexpr int32_t kSpriteFromFile = 0;
  static constexpr int32_t kText = 1;
  static constexpr int32_t kPoints = 2;
  static constexpr int32_t kLines = 3;
  static constexpr int32_t kSpriteFromTexture = 4;
  static constexpr size_t kMaxFileName = 254;  // characters, without the null
  static constexpr size_t kMaxText = 1023;
  static constexpr int32_t kMaxItems = 64;

  struct Point {
    int32_t x;
    int32_t y;
    uint32_t colour;
  };
  struct Segment {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
    uint32_t colour;
  };
  struct SpriteFromFile {
    char16_t fileName[kMaxFileName + 2];  // null-ended, the rest zero (an even count: no padding)
    kvGUIRect destination;
    kvGUIRect source;
  };
  struct Text {
    int32_t fontId;
    char16_t text[kMaxText + 1];
    kvGUIRect rect;
  };
  struct Points {
    int32_t count;
    float size;
    Point points[kMaxItems];
  };
  struct Lines {
    int32_t count;
    Segment segments[kMaxItems];
  };
  struct SpriteFromTexture {
    int32_t textureId;
    kvGUIRect destination;
    kvGUIRect source;
  };

  // A zero-filled record of the kind.
  explicit kvDrawCommand(int32_t kind = kSpriteFromFile);
  kvDrawCommand(const kvDrawCommand& other);
  kvDrawCommand& operator=(const kvDrawCommand& other);
  // Byte for byte.
  bool operator==(const kvDrawCommand& other) const;

  int32_t kind;
  int32_t mode;
  union {
    SpriteFromFile sprite;
    Text text;
    Points points;
    Lines lines;
    SpriteFromTexture texture;
  };
};
static_assert(sizeof(kvDrawCommand) == 8 + sizeof(kvDrawCommand::Text), "no padding in a command record");

using kvDrawCommandList = std::vector<kvDrawCommand>;

// A GUI texture object of the renderer, built by drawing a command list.
class kvTexture {
 public:
  kvTexture(int32_t width, int32_t height) : m_width(width), m_height(height) {}
  virtual ~kvTexture() = default;
  kvTexture(const kvTexture&) = delete;
  kvTexture& operator=(const kvTexture&) = delete;

  // Builds (or draws again) the texture from the commands; false when it could not.
  virtual bool Load(int32_t targetId, const kvDrawCommandList& commands, uint8_t flags) = 0;

  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }

 private:
  int32_t m_width;
  int32_t m_height;
};

// A texture recipe: a size, flags, the draw commands and the texture it draws (-1: a new one).
class kvTextureCreator {
 public:
  kvTextureCreator(int32_t width, int32_t height, uint8_t flags, int32_t targetId = -1)
      : m_width(width), m_height(height), m_targetId(targetId), m_flags(flags) {}
  virtual ~kvTextureCreator() = default;

  // Appends a segment; merged into the last command while it is a lines command of the mode
  // with fewer than 64 segments.
  virtual void AddLines(kvGUIPoint start, kvGUIPoint end, uint32_t colour, int32_t mode);
  // Appends a point; merged into the last command while it is a points command of the mode and
  // the size with fewer than 64 points.
  virtual void AddPoints(kvGUIPoint point, float size, uint32_t colour, int32_t mode);
  // Makes a texture of the recipe's size through the renderer that builds it when none is given,
  // then loads it with the target id, the commands and the flags. Null when no texture could be
  // made; a given texture is returned even when its load failed.
  virtual kvTexture* CreateTexture(kvTexture* texture);

  // Names and texts longer than a command holds are cut (254 and 1023 characters).
  void AddImage(const char16_t* fileName, const kvGUIRect* destination, const kvGUIRect* source, int32_t mode);
  void AddTexture(int32_t textureId, const kvGUIRect* destination, const kvGUIRect* source, int32_t mode);
  void AddText(int32_t fontId, const char16_t* text, const kvGUIRect& rect, int32_t mode);
  void SetCommands(const kvDrawCommandList& commands) { m_commands = commands; }

  const kvDrawCommandList& GetCommands() const { return m_commands; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  int32_t GetTargetId() const { return m_targetId; }
  uint8_t GetFlags() const { return m_flags; }

  // The renderer whose texture objects CreateTexture makes (set by the renderer that builds it).
  void SetMaker(kvGUIRenderer* maker) { m_maker = maker; }

 private:
  int32_t m_width;
  int32_t m_height;
  kvDrawCommandList m_commands;
  int32_t m_targetId;
  uint8_t m_flags;
  kvGUIRenderer* m_maker = nullptr;
};

class kvGUIRenderer {
 public:
  kvGUIRenderer() = default;
  kvGUIRenderer(const kvGUIRenderer&) = delete;
  kvGUIRenderer& operator=(const kvGUIRenderer&) = delete;

  // Deletes every texture and font object and empties both tables.
  virtual void ReleaseAll();
  // Tells in the log when textures or fonts were not released, then ReleaseAll.
  virtual ~kvGUIRenderer();

  // Texts. MeasureText keeps the rectangle's left and top and sets its right and bottom.
  virtual void MeasureTextF(int32_t fontId, const char16_t* text, kvGUIRectF& rect);
  virtual void MeasureText(int32_t fontId, const char16_t* text, kvGUIRect& rect) = 0;
  // The renderer whose fonts answer this one's measurements: itself, or the one it hands them to
  // (null: none, nothing is measured). A measured size holds while it and the scale stay.
  virtual const kvGUIRenderer* TextMeasurer() { return this; }
  virtual void DrawText(int32_t fontId, const char16_t* text, const kvGUIRect& rect, uint32_t colour,
                        uint32_t format) = 0;
  virtual void DrawTextAt(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour) = 0;

  // Fonts from specifier texts ("face:Tahoma, size:12"); -1 for a bad specifier or a font the
  // renderer could not make. Equal canonical specifiers share one font.
  virtual int32_t FontCreate(const kvString& specifier);
  virtual void FontRelease(int32_t fontId);
  virtual kvString FontGetSpecifier(int32_t fontId);
  virtual std::unique_ptr<kvFont> CreateFontObject(const kvFontDesc& desc) = 0;
  virtual std::unique_ptr<kvFont> CreateFontFromFile(const kvString& path) = 0;

  // Textures from recipes. NewTextureCreator gives the caller a recipe it owns until it hands it
  // to TextureCreate, which always deletes it.
  virtual kvTextureCreator* NewTextureCreator(int32_t width, int32_t height, uint8_t flags);
  virtual int32_t TextureCreate(kvTextureCreator* recipe);
  virtual void TextureRelease(int32_t textureId);
  // A recipe that draws the texture again (its size and flags, no commands); null with a log
  // record for an unknown id.
  virtual kvTextureCreator* GetTextureCreator(int32_t textureId);
  virtual int32_t GetTextureEngineId(int32_t textureId) = 0;
  virtual void DrawTextureF(int32_t textureId, const kvGUIRectF& destination, float angle, const kvGUIRect& source,
                            uint32_t colour, int32_t mode) = 0;
  virtual void DrawTexture(int32_t textureId, const kvGUIRect& destination, float angle, const kvGUIRect& source,
                           uint32_t colour, int32_t mode) = 0;
  // A sprite at a point of the scene (three floats; null draws nothing).
  virtual void DrawTexture3D(int32_t textureId, const float* position, float width, float height, float angle,
                             uint32_t colour, int32_t mode) = 0;
  // A cell of the texture (source, in texels) drawn with the scene at a point (three floats; null
  // draws nothing) over the destination rectangle in interface units. Here: the whole texture at
  // the destination's size; renderers that place sprites on the screen override it.
  virtual void DrawTexture3DCell(int32_t textureId, const float* position, const kvGUIRect& destination,
                                 const kvGUIRect& source, uint32_t colour, int32_t mode) {
    (void)source;
    DrawTexture3D(textureId, position, static_cast<float>(destination.right - destination.left),
                  static_cast<float>(destination.bottom - destination.top), 0.0f, colour, mode);
  }

  // The draws [begin, end) of a kept list (end cut to its size), in their order, exactly as the
  // list's calls one by one would draw them. Here: each through this renderer's own virtual
  // draws, so every renderer takes a list. A steady frame hands a renderer runs of hundreds: one
  // whose draws are its own calls overrides this with the list's ForEachDraw over its own class
  // (or a view that calls them by name), which binds every draw directly, one dispatch a run.
  virtual void DrawList(const kvGUIDrawList& list, size_t begin, size_t end);

  // The device was lost: texture objects go, their entries, ids and recipes stay.
  virtual void OnDeviceLost();
  // The device is back: every texture is built again from its first recipe, under its id.
  virtual void OnDeviceReset();

  // The font object of an id; null when unknown.
  kvFont* GetFont(int32_t fontId) const;
  // The texture object of an id; null when unknown or while the device is lost.
  kvTexture* GetTexture(int32_t textureId) const;
  // The reference count of a texture entry (0 when unknown).
  int32_t GetTextureReferences(int32_t textureId) const;
  int32_t GetFontReferences(int32_t fontId) const;
  size_t FontCount() const { return m_fonts.size(); }
  size_t TextureCount() const { return m_textures.size(); }

  // Reads a specifier into a description; replaces it with the canonical text. False (and one
  // error record) for a key it does not know.
  static bool ParseFontSpecifier(kvString& specifier, kvFontDesc& desc);

  // The GUI scale factor: screen pixels are GUI coordinates times the current scale. A
  // process-wide stack of kScaleDepth entries whose bottom holds -1 (no scale set yet) and is
  // never popped. PushScale does nothing on a full stack; PopScale returns the top entry and
  // removes it unless it is the bottom one. Rounding adds 0.5 and truncates towards zero. While no
  // positive scale is set, the conversions use 1.
  static constexpr int kScaleDepth = 16;
  static void PushScale(float scale);
  static float PopScale();
  static float GetScale();
  static kvGUIRect ScaleRect(const kvGUIRect& rect) {
    kvGUIRect out;
    return s_unitScale && UnitRect(rect, out) ? out : ConvertRect(rect, true);
  }
  static kvGUIRect UnscaleRect(const kvGUIRect& rect) {
    kvGUIRect out;
    return s_unitScale && UnitRect(rect, out) ? out : ConvertRect(rect, false);
  }
  // ScaleRect's rectangle: the given one itself where the conversion gives it unchanged (scale 1,
  // an ordered rectangle on the screen), else ScaleRect's, kept in storage. Every draw asks: the
  // common one copies nothing.
  static const kvGUIRect& ScaledRect(const kvGUIRect& rect, kvGUIRect& storage) {
    if (ScaleKeeps(rect)) return rect;
    storage = ScaleRect(rect);
    return storage;
  }
  // Whether ScaleRect gives the rectangle unchanged by the fast test: scale 1, an ordered
  // rectangle on the screen. False says nothing.
  static bool ScaleKeeps(const kvGUIRect& rect) { return s_unitScale && ScaleKeepsAtUnit(rect); }
  // The same for ScaleValue of both coordinates of a point.
  static bool ScaleKeeps(int32_t x, int32_t y) { return s_unitScale && ScaleKeepsAtUnit(x, y); }
  // ScaleKeeps as it would answer while the scale is 1, whatever it is now.
  // Every draw asks: the corners are read as two 64-bit words (left and top, right and bottom),
  // every value is within [0, half the limit) when neither word has a bit above it in a half, and
  // then the rectangle is ordered when taking one corner from the other borrows in no half.
  static bool ScaleKeepsAtUnit(const kvGUIRect& rect) {
    constexpr uint64_t kHalf = static_cast<uint32_t>(kExactLimit) / 2;
    static_assert((kHalf & (kHalf - 1)) == 0, "the half limit is a power of two");
    constexpr uint64_t kAbove = ~(kHalf - 1) & 0xFFFFFFFFu;
    static_assert(sizeof(kvGUIRect) == 4 * sizeof(int32_t), "four packed edges");
    uint64_t topLeft = 0;
    uint64_t bottomRight = 0;
    std::memcpy(&topLeft, reinterpret_cast<const unsigned char*>(&rect), sizeof topLeft);
    std::memcpy(&bottomRight, reinterpret_cast<const unsigned char*>(&rect) + sizeof topLeft, sizeof bottomRight);
    return ((topLeft | bottomRight) & (kAbove | kAbove << 32)) == 0 &&
           ((bottomRight - topLeft) & 0x8000000080000000u) == 0;
  }
  static bool ScaleKeepsAtUnit(int32_t x, int32_t y) { return InHalfLimit(x, y, 0, 0); }
  // Whether the conversions are by 1 now (the scale is 1, or none is set yet).
  static bool IsUnitScale() { return s_unitScale; }
  static kvGUIRectF ScaleRectF(const kvGUIRectF& rect);
  static kvGUIRectF UnscaleRectF(const kvGUIRectF& rect);
  static int32_t ScaleValue(int32_t value) {
    return s_unitScale && Exact(value) ? RoundExact(value) : ConvertValue(value, true);
  }
  static int32_t UnscaleValue(int32_t value) {
    return s_unitScale && Exact(value) ? RoundExact(value) : ConvertValue(value, false);
  }
  static float ScaleValueF(float value);
  static float UnscaleValueF(float value);
  // Back to the bottom entry alone (tests).
  static void ResetScale();

 private:
  // Every draw converts its rectangle, so the common case is tested inline: while the conversion
  // scale is 1 (or none is set yet), a coordinate of less than 2^22 either way converts exactly:
  // v + 0.5 truncated towards zero is v itself, or v + 1 below zero. The flag follows the top of
  // the scale stack.
  static constexpr int32_t kExactLimit = 1 << 22;
  static inline bool s_unitScale = true;
  static bool Exact(int32_t v) { return v > -kExactLimit && v < kExactLimit; }
  // All four from 0 to below half the limit (every rectangle on a screen): tested at once; such a
  // value converts to itself at scale 1.
  static bool InHalfLimit(int32_t a, int32_t b, int32_t c, int32_t d) {
    constexpr uint32_t kHalf = static_cast<uint32_t>(kExactLimit) / 2;
    return (static_cast<uint32_t>(a) | static_cast<uint32_t>(b) | static_cast<uint32_t>(c) | static_cast<uint32_t>(d)) <
           kHalf;
  }
  static int32_t RoundExact(int32_t v) { return v < 0 ? v + 1 : v; }
  // The rectangle as the unit conversion gives it, when all its values convert exactly. Each
  // value is out of range exactly when its offset by the limit is (as an unsigned number) not
  // below twice the limit, so the four tests are or-ed without branches.
  static bool UnitRect(const kvGUIRect& rect, kvGUIRect& out) {
    // Values from 0 to below half the limit (every rectangle on a screen) are tested at once,
    // convert to themselves, and their distances are below the limit.
    constexpr uint32_t kHalf = static_cast<uint32_t>(kExactLimit) / 2;
    if ((static_cast<uint32_t>(rect.left) | static_cast<uint32_t>(rect.top) | static_cast<uint32_t>(rect.right) |
         static_cast<uint32_t>(rect.bottom)) < kHalf) {
      const int32_t w = rect.right - rect.left;
      const int32_t h = rect.bottom - rect.top;
      out.left = rect.left;
      out.top = rect.top;
      out.right = rect.left + (w < 0 ? -w : w);
      out.bottom = rect.top + (h < 0 ? -h : h);
      return true;
    }
    const int64_t dx = int64_t{rect.right} - rect.left;
    const int64_t dy = int64_t{rect.bottom} - rect.top;
    const uint64_t width = static_cast<uint64_t>(dx < 0 ? -dx : dx);
    const uint64_t height = static_cast<uint64_t>(dy < 0 ? -dy : dy);
    constexpr uint64_t kSpan = 2 * static_cast<uint64_t>(kExactLimit) - 1;
    const auto outside = [](int32_t v) { return static_cast<uint64_t>(int64_t{v} + kExactLimit - 1) >= kSpan; };
    if (outside(rect.left) || outside(rect.top) || width >= static_cast<uint64_t>(kExactLimit) ||
        height >= static_cast<uint64_t>(kExactLimit)) {
      return false;
    }
    out.left = RoundExact(rect.left);
    out.top = RoundExact(rect.top);
    out.right = out.left + static_cast<int32_t>(width);
    out.bottom = out.top + static_cast<int32_t>(height);
    return true;
  }
  // The conversions by the current scale (multiplying, or dividing with `scale` false).
  static kvGUIRect ConvertRect(const kvGUIRect& rect, bool scale);
  static int32_t ConvertValue(int32_t value, bool scale);
  static void NoteScale(float top) { s_unitScale = !(top > 0.0f) || top == 1.0f; }

 protected:
  // A new texture object of the size for a recipe's CreateTexture; null when the renderer makes
  // none.
  virtual kvTexture* MakeTexture(int32_t width, int32_t height);
  friend class kvTextureCreator;

 private:
  struct TextureEntry {
    std::unique_ptr<kvTexture> texture;
    int32_t references = 0;
    uint8_t flags = 0;
    int32_t width = 0;
    int32_t height = 0;
    kvDrawCommandList commands;
  };
  struct FontEntry {
    std::unique_ptr<kvFont> font;
    int32_t references = 0;
    kvString specifier;
  };

  std::map<int32_t, TextureEntry> m_textures;
  int32_t m_lastTextureId = 0;
  std::map<int32_t, FontEntry> m_fonts;
  int32_t m_lastFontId = 0;
};

}  // namespace kv
