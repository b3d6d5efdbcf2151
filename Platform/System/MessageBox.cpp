/*
 * Answers a message box through the installed handler or, when that gives no answer, records it as
 * a line of text and returns a default button. Handler, sink and echo flag share one state behind
 * one mutex. The functions that use them copy them under the lock and call them after it is
 * released. The style functions at the end touch no state; they only translate a flag word into
 * the enums.
 */
#include "platform/System/MessageBox.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/System/Utf.h"

namespace platform {
namespace {

// Built on first use: the framework's log installs its sink during static initialisation.
struct BoxState {
  // Guards the fields below and is held only while they are copied or replaced. It is not
  // recursive, so a handler or sink called under it would deadlock as soon as it used one of the
  // setters.
  std::mutex mutex;
  MessageBoxSink sink;
  MessageBoxHandler handler;
  bool echo = true;
};

BoxState& State() {
  static BoxState state;
  return state;
}

const char* IconName(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::Information: return "information";
    case MessageBoxIcon::Warning: return "warning";
    case MessageBoxIcon::Error: return "error";
    case MessageBoxIcon::Question: return "question";
    case MessageBoxIcon::None: break;
  }
  return "message";
}

// The answer when nobody chooses. Retry/Cancel gives Cancel, so a caller that repeats its work on
// Retry ends instead of looping with no user there to stop it.
MessageBoxResult DefaultButton(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::Ok:
    case MessageBoxButtons::OkCancel: return MessageBoxResult::Ok;
    case MessageBoxButtons::YesNo: return MessageBoxResult::Yes;
    case MessageBoxButtons::RetryCancel: return MessageBoxResult::Cancel;
    case MessageBoxButtons::AbortRetryIgnore: return MessageBoxResult::Abort;
  }
  return MessageBoxResult::Ok;
}

}  // namespace

MessageBoxResult ShowMessageBox(std::u16string_view text, std::u16string_view caption,
                                MessageBoxIcon icon, MessageBoxButtons buttons) {
  MessageBoxHandler handler;
  {
    BoxState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    handler = state.handler;
  }
  // Outside the lock: the handler may wait for the main thread, which may ask for a box too.
  if (handler) {
    if (const std::optional<MessageBoxResult> answer = handler(text, caption, icon, buttons)) return *answer;
  }
  RecordMessageBox(text, caption, icon);
  return DefaultButton(buttons);
}

void RecordMessageBox(std::u16string_view text, std::u16string_view caption, MessageBoxIcon icon) {
  const std::string line =
      std::string("MessageBox (") + IconName(icon) + ") [" + ToUtf8(caption) + "] " + ToUtf8(text);
  // The sink is called through this copy, so a thread that is already past the lock may still call
  // the old sink after SetMessageBoxSink has returned. What a sink captures must live long enough
  // for that.
  MessageBoxSink sink;
  bool echo;
  {
    BoxState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    sink = state.sink;
    echo = state.echo;
  }
  if (sink) sink(line);
  if (echo) std::fprintf(stderr, "%s\n", line.c_str());
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
  BoxState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.handler = std::move(handler);
}

void SetMessageBoxSink(MessageBoxSink sink) {
  BoxState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.sink = std::move(sink);
}

MessageBoxSink GetMessageBoxSink() {
  BoxState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.sink;
}

void SetMessageBoxEcho(bool echoToStderr) {
  BoxState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.echo = echoToStderr;
}

MessageBoxIcon MessageBoxIconOfStyle(int32_t style) {
  // The icon is a number inside the mask, not a set of separate bits: 0x30 contains the bits of
  // 0x10 and 0x20 but means Exclamation. Style 0x34 therefore gives Warning here and YesNo below.
  switch (style & kStyleIconMask) {
    case kStyleIconStop: return MessageBoxIcon::Error;
    case kStyleIconQuestion: return MessageBoxIcon::Question;
    case kStyleIconExclamation: return MessageBoxIcon::Warning;
    case kStyleIconInformation: return MessageBoxIcon::Information;
    default: return MessageBoxIcon::None;
  }
}

MessageBoxButtons MessageBoxButtonsOfStyle(int32_t style) {
  if ((style & kStyleOkCancel) != 0) return MessageBoxButtons::OkCancel;
  if ((style & kStyleYesNo) != 0) return MessageBoxButtons::YesNo;
  return MessageBoxButtons::Ok;
}

}  // namespace platform
