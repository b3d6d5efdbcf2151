#pragma once
// CSpeedWind: our own wind model in place of the original's. It reads the wind text (entries of a
// key and its numbers, one after the other without separators, such as "MaxBendAngle 20") and,
// advanced to a time, gives deterministic time-varying wind matrices (bending about the axis
// across the wind), leaf rock and rustle angles in degrees and a final strength: the set strength
// raised by gusts that come and go with the time. The same text, strength and times give the
// same numbers on every machine.
// Rules: main thread. Until a text loads there is no matrix and no leaf angle.
#include <array>
#include <cstdint>

#include "platform/SpeedTree/SpeedTreeAllocator.h"

class CSpeedWind : public platform::speedtree::Allocated {
 public:
  static constexpr int32_t kMaxWindMatrices = 16;
  static constexpr int32_t kMaxLeafAngles = 32;

  // Reads the text (`length` bytes, a terminating zero may be among them). False, with the
  // previous settings kept, for an unknown key, a missing or bad number, or counts outside
  // 1..kMaxWindMatrices and 0..kMaxLeafAngles.
  bool Load(const char* text, int32_t length);
  void SetWindStrengthAndDirection(float strength, float x, float y, float z);
  // Moves the wind to `time` (seconds): the final strength, the rock and rustle angles and, when
  // asked, the matrices. Leaf angle matrices are the shader's, made of the angles, so that flag
  // has nothing to update; the camera direction does not change this model's wind.
  void Advance(float time, bool updateMatrices, bool updateLeafAngles, const float cameraDirection[3]);

  int32_t GetNumWindMatrices() const { return m_windMatrices; }
  int32_t GetNumLeafAngleMatrices() const { return m_leafAngles; }
  // 16 floats (row-major, row vectors), null for an index outside the loaded count.
  const float* GetWindMatrix(int32_t index) const;
  // Fill `count` degrees each; false when count is not the number of leaf angles.
  bool GetRockAngles(float* angles, int32_t count) const;
  bool GetRustleAngles(float* angles, int32_t count) const;
  float GetFinalStrength() const { return m_finalStrength; }

 private:
  struct Oscillation {
    float lowAngle = 0, lowSpeed = 0, highAngle = 0, highSpeed = 0;
  };
  struct Settings {
    int32_t windMatrices = 0, leafAngles = 0;
    float response = 0.5f, responseLimit = 0.01f, maxBendAngle = 20.0f;
    float branchExponent = 2.0f, leafExponent = 2.0f;
    float gustMin = 0.25f, gustMax = 0.5f, gustDurationMin = 5.0f, gustDurationMax = 15.0f, gustFrequency = 0.1f;
    Oscillation branchX, branchY, leafRocking, leafRustling;
  };
  static bool Parse(const char* text, int32_t length, Settings& settings);
  float Gust(float time) const;

  Settings m_settings;
  int32_t m_windMatrices = 0;
  int32_t m_leafAngles = 0;
  float m_strength = 0.0f;
  std::array<float, 3> m_direction{1, 0, 0};
  float m_finalStrength = 0.0f;
  std::array<std::array<float, 16>, kMaxWindMatrices> m_matrices{};
  std::array<float, kMaxLeafAngles> m_rock{};
  std::array<float, kMaxLeafAngles> m_rustle{};
};
