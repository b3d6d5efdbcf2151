#pragma once
// UIRunningStringCtrl: text scrolling through a window like film credits. It reads a plain text
// file (the program's global code page), gives each line the style whose prefix begins it (or the
// default style), stacks the lines below its rectangle and scrolls them up at its speed; when the
// text has left at one end it comes back at the other. The player steers it: the wheel (±20
// pixels per second), numeric-pad minus and plus (±100), Pause, Page Up and Page Down.
//
// Lua keys: "style..." (a style with its "prefix"; the first definition of a prefix wins),
// "default_style", "text_speed", "source_file". A style text is a list of items separated by ","
// or ";": "prefix:<text>", "text_color:<RGB>", "text_alpha:<0-255>", and font items (face, size,
// weight, ...) for the font.
// A credits file that holds a NUL byte is no narrow text: it is refused (logged), showing nothing.
// Rules: main thread. Lines are laid out in GUI units, as every window is, and the renderer scales
// them to the screen once when drawn; they are measured at load and again only when the GUI scale
// changes (a font's measure in GUI units may round differently at another scale).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Screens/UICommon.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/kvGUIRenderer.h"
#include "zorez/XWin/kvSpriteDesc.h"

class UIRunningStringCtrl : public UICommon {
 public:
  // The interval that stands for stopped: one pixel an hour.
  static constexpr float kStopped = 3600.0f;
  static constexpr int32_t kMaxSpeed = 1000;
  // Speeds nearer to zero than this stop the text.
  static constexpr int32_t kMinSpeed = 20;
  static constexpr int32_t kWheelStep = 20;
  static constexpr int32_t kKeyStep = 100;
  // The font id of a spacer line, whose text holds its height in logical pixels.
  static constexpr int32_t kSpacer = -1;
  static constexpr const char16_t* kMissingFile = u" Can't open 'about' file: %s";
  // The tallest spacer, in logical pixels; a spacer's digits beyond it (or below 0) are bounded.
  static constexpr int32_t kMaxSpacer = 10000;

  struct Line {
    kv::kvString text;
    kv::kvGUIRect rect;  // GUI units, as the window's rectangle: the renderer scales the draw
    uint32_t colour = 0xFFFFFFFFu;
    int32_t fontId = kSpacer;
  };
  struct Style {
    kv::kvFontRef font;
    uint32_t colour = 0xFFFFFFFFu;
  };
  // The styles by prefix, in ascending order of the prefix's code units.
  using Styles = std::map<std::u16string, std::unique_ptr<Style>>;
  // A line of the credits file as read: its text (a spacer's digits) and its style (null for the
  // default style, and for a spacer).
  struct ReadLine {
    kv::kvString text;
    Style* style = nullptr;
    bool spacer = false;
  };

  // Under the parent, or under the application's main window when there is none.
  UIRunningStringCtrl(kv::XWin* parent, const kv::kvString& name);

  // The windows, the keyboard focus, then the file.
  void onGUICreate() override;
  // Advances the scroll by the time passed, then draws the lines inside the rectangle.
  void onDraw() override;
  // Up faster (or less fast down), down the other way; passed on to the parents too.
  int32_t onMouseWheel(kv::XPoint delta) override;
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  // The toolkit's re-layout: the lines follow the rectangle.
  void onSize() override;
  void InitValue(const char* key, const kv::variant& value) override;

  // Clamped to ±1000; below 20 either way the text stops.
  void SetSpeed(int32_t speed);
  // Moves the text up by the pixels (down when negative; 0 is one pixel the speed's way),
  // wrapping to the other end when it would leave the rectangle.
  void ScrollBy(int32_t pixels);
  // The configured speed again and the text from below the rectangle; nothing without lines.
  void Restart();
  // The fonts and the line geometry at the current GUI scale, restacked from below.
  void RebuildLayout();
  // Reads the source file into lines (logged, and no lines, when it cannot be opened).
  void LoadFile();
  // The lines shifted by the rectangle's move since the last layout and centred again.
  void Relayout();

  // Reads a style text; the prefix it names into `prefix` (empty when none).
  static void ParseStyle(const kv::kvString& text, Style& style, kv::kvString& prefix);
  // Adds the style text's style under its prefix, unless the prefix is empty or already taken
  // (the first definition wins).
  static void AddStyle(Styles& styles, const kv::kvString& text);
  // The credits file's bytes (the global code page) as lines, each classified by the styles.
  // False, with one error record naming the file and no lines, when the bytes hold a NUL: that is
  // no narrow text (a UTF-16 file, say), and cutting the text there would hide the rest unsaid.
  static bool ReadCredits(std::string_view bytes, const Styles& styles, const kv::kvString& file,
                          std::vector<ReadLine>& lines);
  // A spacer's height in logical pixels: the decimal number its digits begin with, bounded to
  // 0..kMaxSpacer (0 for none).
  static int32_t SpacerHeight(std::u16string_view digits);

  const std::vector<Line>& GetLines() const { return m_lines; }
  int32_t GetSpeed() const { return m_speed; }
  int32_t GetTextSpeed() const { return m_textSpeed; }
  float GetInterval() const { return m_interval; }
  const kv::kvString& GetSourceFile() const { return m_sourceFile; }
  // The style of the prefix; null when none.
  const Style* FindStyle(const kv::kvString& prefix) const;
  const Style& GetDefaultStyle() const { return m_defaultStyle; }

 private:
  // The line's rectangle measured at the current scale, its top at `top`.
  void Measure(Line& line, int32_t top) const;
  // A line in the style; a spacer (its digits as the text) for none.
  void AddLine(const kv::kvString& text, Style* style);
  // Every line moved so that they stand one below the other from the rectangle's bottom.
  void Restack();
  void Move(int32_t dy);

  std::vector<Line> m_lines;
  Styles m_styles;
  float m_lastTime = 0.0f;
  float m_interval = kStopped;
  float m_savedInterval = kStopped;
  float m_accumulated = 0.0f;
  int32_t m_applied = 0;
  kv::kvGUIRect m_layoutRect;
  bool m_started = false;
  Style m_defaultStyle;
  kv::kvString m_sourceFile;
  int32_t m_speed = 0;
  int32_t m_textSpeed = 0;
  float m_layoutScale = -1.0f;
};
