#pragma once
// crv::Timer_DX9: the engine timer of the Direct3D 9 build, which embeds the sample framework's
// timer (platform/D3D9/FrameworkTimer.h) and reads the framework's current time
// (platform/D3D9/FrameworkTimes.h) once per update. A new one has its embedded timer running from
// its construction. Main thread only.
#include <cstdint>
#include <memory>

#include "engine/Core/Timer.h"
#include "platform/D3D9/FrameworkTimer.h"

namespace crv {

class Timer_DX9 : public Timer, public platform::FrameworkTimer {
 public:
  // The fixed run-time type name the class registry keys the class by.
  static constexpr const char* kTypeName = "class crv::Timer_DX9";

  // The hard limit of one frame's game time step, whatever the scale.
  static constexpr float kHardFrameLimit = 2.0f;

  Timer_DX9();

  void setFrameTimes(double time, double absoluteTime, float elapsedTime) override;
  void setPaused(bool paused) override { m_paused = paused; }
  float getGameTime() const override { return m_gameTime; }
  float getFrameTime() const override { return m_gameFrameTime; }
  void update() override;
  float getRealTotalTime() const override { return m_realTotalTime; }
  float getTimeScale() const override { return m_timeScale; }
  void setTimeScale(float scale) override;
  void setFixedFrameRate(int rate) override { m_fixedFrameRate = rate; }
  int getFixedFrameRate() const override { return m_fixedFrameRate; }
  float getAbsoluteTime() const override;
  void setMaxFrameTime(float seconds) override { m_maxFrameTime = seconds; }
  void addTimeSkip(float seconds) override { m_timeSkip += seconds; }
  void reset() override;
  bool isPaused() const override { return m_paused; }
  void stopClock() override { Stop(); }
  void startClock() override { Start(); }
  // The eleven fields, then the embedded clock (Timer_DX9_archive.cpp). A load converts the
  // saved elapsed ticks to this clock's frequency and goes on from the saved moment; a saved
  // frequency of 0 or below fails the archive.
  void serialize(kv::Archive& ar) override;
  std::unique_ptr<Timer> copy() const override { return std::make_unique<Timer_DX9>(*this); }
  // Every field and the clock's state as the copy holds them; the framework's frame times are
  // those of the restored clock, as after a load.
  void restore(const Timer& kept) override;

  // The last frame's real time step, and the game time still to be skipped.
  float getRealFrameTime() const { return m_realFrameTime; }
  float getTimeSkip() const { return m_timeSkip; }

 private:
  float m_currentTime = 0.0f;
  float m_previousTime = 0.0f;
  float m_realTotalTime = 0.0f;
  float m_realFrameTime = 0.0f;
  float m_gameTime = 0.0f;
  float m_gameFrameTime = 0.0f;
  float m_timeScale = 1.0f;
  int32_t m_fixedFrameRate = 0;
  bool m_paused = false;
  float m_maxFrameTime = 0.0f;
  float m_timeSkip = 0.0f;
};

}  // namespace crv
