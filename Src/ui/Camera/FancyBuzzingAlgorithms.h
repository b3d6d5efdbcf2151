#pragma once
// The cinematic camera's flight algorithms (app/Camera/FancyBuzzing.h): FancyBuzzingOff holds the
// camera where it was and ends at once; FancyBuzzingHorizontal levels the camera (rolls its right
// axis back into the ground plane) at the maneuver's speed. RegisterFancyBuzzingAlgorithms puts
// them under their ids in app::FancyBuzzingFactory.
// Rules: main thread; each flight moves the engine camera in its Update.
#include <cstdint>
#include <memory>

#include "app/Camera/FancyBuzzing.h"
#include "app/Camera/FancyManeuver.h"

namespace app {

// The shared part: the maneuver and target copies, the start and last update times and the
// camera pose at the start.
class FancyBuzzingCommon : public FancyBuzzing {
 public:
  const FancyManeuver& GetManeuver() const { return m_maneuver; }
  const FancyEventOccurrence& GetTarget() const { return m_target; }

  // Sets the engine camera to m with its rotation made orthonormal from the forward row and the
  // up row (right = up x forward); a row of zero length stays as it is.
  static void ApplyCameraTransform(const crvMat34& m);

 protected:
  // Copies the maneuver and the target, takes the camera's pose and the clock's now.
  void Begin(const FancyManeuver& maneuver, const FancyEventOccurrence& target);

  FancyManeuver m_maneuver;
  FancyEventOccurrence m_target;
  float m_fLastUpdateTime = 0.0f;
  crvMat34 m_startTransform;
};

template <int32_t N, class T>
class FancyBuzzingBasic : public FancyBuzzingCommon {
 public:
  static constexpr int32_t kType = N;
  int32_t GetType() const override { return N; }
  static std::unique_ptr<FancyBuzzing> Make() { return std::make_unique<T>(); }
};

class FancyBuzzingOff : public FancyBuzzingBasic<FancyManeuver::kOff, FancyBuzzingOff> {
 public:
  void Start(const FancyManeuver& maneuver, const FancyEventOccurrence& target) override;
  void Update() override;
  float GetDuration() const override { return 0.0f; }
  void GetFinalTransform(crvMat34& out) const override { out = m_startTransform; }
};

class FancyBuzzingHorizontal : public FancyBuzzingBasic<FancyManeuver::kHorizontal, FancyBuzzingHorizontal> {
 public:
  void Start(const FancyManeuver& maneuver, const FancyEventOccurrence& target) override;
  void Update() override;
  float GetDuration() const override { return m_fDuration; }
  void GetFinalTransform(crvMat34& out) const override { out = m_levelled; }

 private:
  crvMat34 m_levelled;
  float m_fDuration = 0.0f;
};

// The flight of the algorithm id on the step clock; an id without a flight of its own (outside
// 0-4, or one not built here) flies the off algorithm.
std::unique_ptr<FancyBuzzing> MakeFancyBuzzing(int32_t algType);

// Puts the flights built here under their ids in the factory. Once per process.
void RegisterFancyBuzzingAlgorithms();

}  // namespace app
