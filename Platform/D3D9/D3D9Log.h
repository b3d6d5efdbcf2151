#pragma once
// Where the Direct3D 9 layer writes its failure records. The layer sits below the framework's log,
// so the program installs a sink (the framework's log, at engine start); without one the records
// go to stderr. Each record is one UTF-8 line without line end that begins with "Class::Method".
// Rules: any thread; the sink is called under the layer's lock, one record at a time.
#include <functional>
#include <string_view>

namespace platform::d3d9 {

using LogSink = std::function<void(std::string_view record)>;

// Installs the sink; an empty one restores stderr. Returns the sink it replaced.
LogSink SetLogSink(LogSink sink);

// Writes one record: "where: text".
void LogError(std::string_view where, std::string_view text);

// Writes the record only the first time this key is seen in the process (notices that would
// otherwise repeat every frame).
void LogOnce(std::string_view key, std::string_view where, std::string_view text);

}  // namespace platform::d3d9
