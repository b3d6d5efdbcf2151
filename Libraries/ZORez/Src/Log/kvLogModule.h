#pragma once
// kv::kvLogModule: one output of the log (the log file, the console window, the status panel).
// Rules: the log owns its modules and calls them only under its lock, so a module needs no lock
// of its own for what the log calls; Release deletes the module.
#include <atomic>
#include <cstdarg>
#include <cstdint>

#include "zorez/Text/kvString.h"

namespace kv {

class kvLogModule {
 public:
  kvLogModule(kvString name, int32_t channels) : m_name(std::move(name)), m_channels(channels) {}
  virtual ~kvLogModule() = default;
  kvLogModule(const kvLogModule&) = delete;
  kvLogModule& operator=(const kvLogModule&) = delete;

  // Ends the module's life (deletes it).
  virtual void Release() { delete this; }
  // printf-style write; forwards to WriteV.
  virtual void Print(const char16_t* format, ...);
  // Writes the formatted text. An absent or empty format writes nothing.
  virtual void WriteV(const char16_t* format, va_list args) = 0;
  // Ends one record (called after its line end).
  virtual void Flush() = 0;

  // The channels the module accepts (a mask of kv::kvLog channel bits).
  // The mask may change on the owner's thread while the log reads it under its lock.
  int32_t Channels() const { return m_channels.load(std::memory_order_relaxed); }
  void AddChannels(int32_t channels) { m_channels.fetch_or(channels, std::memory_order_relaxed); }
  void SetChannels(int32_t channels) { m_channels.store(channels, std::memory_order_relaxed); }
  // The name that identifies the module for adding and removing.
  const kvString& Name() const { return m_name; }

 private:
  kvString m_name;
  std::atomic<int32_t> m_channels;
};

}  // namespace kv
