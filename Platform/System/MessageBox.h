#pragma once
// Message boxes. With no display (always, until the window stand-in draws them) the box is written
// to the log sink and to stderr and answered with its default button at once.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace platform {

enum class MessageBoxIcon : uint8_t { None, Information, Warning, Error, Question };
enum class MessageBoxButtons : uint8_t { Ok, OkCancel, YesNo, RetryCancel, AbortRetryIgnore };
enum class MessageBoxResult : uint8_t { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

// The box style the game's code passes: one flag word, buttons in the low bits (Ok alone when
// none), the icon in kStyleIconMask. The game's own box and the posts from other threads read it
// through the two functions below, so a style means the same box wherever it is shown.
inline constexpr int32_t kStyleOkCancel = 0x1;
inline constexpr int32_t kStyleYesNo = 0x4;
inline constexpr int32_t kStyleIconMask = 0xF0;
inline constexpr int32_t kStyleIconStop = 0x10;
inline constexpr int32_t kStyleIconQuestion = 0x20;
inline constexpr int32_t kStyleIconExclamation = 0x30;
inline constexpr int32_t kStyleIconInformation = 0x40;
MessageBoxIcon MessageBoxIconOfStyle(int32_t style);
// Ok/Cancel wins over Yes/No when a style has both bits.
MessageBoxButtons MessageBoxButtonsOfStyle(int32_t style);

// Shows a box and returns the button chosen: through the handler when one is installed and
// answers, else written to the sink (and stderr) and answered with its default button. Any thread.
MessageBoxResult ShowMessageBox(std::u16string_view text, std::u16string_view caption,
                                MessageBoxIcon icon = MessageBoxIcon::None,
                                MessageBoxButtons buttons = MessageBoxButtons::Ok);

// Who shows the boxes instead of the platform (the game's own box while its main window exists):
// it answers, or gives nothing back, and then the platform answers as without a handler. Called on
// the thread that asked, outside the platform's lock. Null removes it.
using MessageBoxHandler = std::function<std::optional<MessageBoxResult>(
    std::u16string_view text, std::u16string_view caption, MessageBoxIcon icon, MessageBoxButtons buttons)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// Records a box that nobody answers, as ShowMessageBox does headless: one line
// "MessageBox (<icon>) [<caption>] <text>" to the sink and (unless turned off) to stderr.
void RecordMessageBox(std::u16string_view text, std::u16string_view caption, MessageBoxIcon icon);

// Where a headless box is recorded besides stderr (the framework's log installs itself here).
// The sink receives one UTF-8 line without line end. Null removes it.
using MessageBoxSink = std::function<void(std::string_view line)>;
void SetMessageBoxSink(MessageBoxSink sink);
// The sink in place (empty when none), so that a temporary one can give it back.
MessageBoxSink GetMessageBoxSink();

// Turns the stderr copy off (tests); the sink still receives every box.
void SetMessageBoxEcho(bool echoToStderr);

}  // namespace platform
