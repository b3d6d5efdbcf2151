#pragma once
// Where the text functions report their own failures (a format that does not parse or overflows,
// a code page that cannot be converted). The log sits above the text functions, so it installs its
// error writer here when it is built, during static initialisation; until then a report goes
// nowhere.
// Rules: the writer is installed before threads start; reports come from any thread.
namespace kv {

class kvString;

// Writes one error record with the text.
using TextErrorWriter = void (*)(const kvString& text);

// Installs the writer (null: reports go nowhere).
void SetTextErrorWriter(TextErrorWriter writer);
// Hands the text to the installed writer.
void ReportTextError(const kvString& text);

}  // namespace kv
