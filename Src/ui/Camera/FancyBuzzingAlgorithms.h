#pragma once
// The cinematic camera's five flight algorithms (app/Camera/FancyBuzzing.h). Each first flies
// from the camera's pose to the maneuver's first pose (the approach: distance / preSpeed
// seconds; no approach when preSpeed is 0), then its main phase:
// - FancyBuzzingOff (0) holds the camera where it was and ends at once;
// - FancyBuzzingAlongTrajectory (1) flies a path of the map: an "XYZ" key file or a display
//   trajectory ("TRJ");
// - FancyBuzzingClosingUp (2) keeps a pose relative to the target (a unit, a weapon or a map
//   point) for accomplishingTime seconds;
// - FancyBuzzingOverForces (3) flies a key file's path carried along with the target;
// - FancyBuzzingHorizontal (4) levels the camera (its right axis back into the ground plane).
// A flight whose data file cannot be read starts from the live camera instead (InitFromCamera).
// Targets are found through the display's unit entities (dsp::CmdDispatcher::Active()).
// Rules: main thread; each flight moves the engine camera in its Update.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/Camera/FancyBuzzing.h"
#include "app/Camera/FancyManeuver.h"
#include "ui/Camera/TrackersWrapper.h"

namespace app {

class FancyBuzzingCommon : public FancyBuzzing {
 public:
  const FancyManeuver& GetManeuver() const { return m_maneuver; }
  const FancyEventOccurrence& GetTarget() const { return m_target; }
  float GetApproachDuration() const { return m_fApproach; }

  // The trajectory time plus the approach.
  float GetDuration() const override;
  // Chooses the reader by the name's last three letters ("XYZ" or "TRJ", any case); false, and
  // logged, for another name or when the reader fails.
  virtual bool ReadDataFile(const kv::kvString& name);
  virtual void InitFromCamera() = 0;
  // The whole file, within the camera files' cap; false when it cannot be read.
  virtual bool ReadFileToStream(const kv::kvString& name, std::string& bytes);
  virtual bool ReadFileInXYZFormat(const kv::kvString& name);
  virtual bool ReadFileInTRJFormat(const kv::kvString& name);

  // Sets the engine camera to m with its rotation made orthonormal from the forward row and the
  // up row (right = up x forward); a row of zero length stays as it is.
  static void ApplyCameraTransform(const crvMat34& m);

 protected:
  // Copies the maneuver and the target, takes the camera's pose and the clock's now.
  void Begin(const FancyManeuver& maneuver, const FancyEventOccurrence& target);
  // Seconds to fly the distance from the camera to the pose at the approach speed.
  float ApproachTo(const crvMat34& pose) const;
  // The target's pose (rows and position) and heading; false without a target. An update keeps
  // the result as the pose a lost or unfollowed target keeps after the approach.
  bool ResolveTarget(crvMat34& pose, float& heading) const;
  // The relative pose q (against the offset origin) carried to the target.
  crvMat34 RelocateToTarget(const crvMat34& q, const crvVec3& position, float heading) const;
  // The camera at the relative pose on the target, blended from the start during the approach.
  void AttachedUpdate(const crvMat34& relative);
  // Where the relative pose on the target puts the camera (the live camera without a target).
  void AttachedFinal(const crvMat34& relative, crvMat34& out) const;
  // Reads the key file into a camera trajectory (with the five leading numbers when asked).
  bool ReadKeys(const kv::kvString& name, bool withOrigin);
  // A camera trajectory pinned to the live camera.
  void PinToCamera();
  // The main phase's timing of a camera trajectory: mainSpeed, else accomplishingTime.
  void TimeTrajectory();
  // Moves the trajectory on to now once the approach is over.
  void AdvanceAfterApproach(float now);

  FancyManeuver m_maneuver;
  FancyEventOccurrence m_target;
  float m_fLastUpdateTime = 0.0f;
  float m_fApproach = 0.0f;
  crvMat34 m_startTransform;
  mutable TrackersWrapper m_wrapper;
  crvMat34 m_storedTarget;  // rows and position; identity at the origin at first
  crvVec3 m_origin;
  bool m_bApproachFinished = false;
  std::array<float, 2> m_extra = {0.0f, 0.0f};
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
  // No path: it ends at once (asking the empty wrapper would log every frame).
  float GetDuration() const override { return 0.0f; }
  void GetFinalTransform(crvMat34& out) const override { out = m_startTransform; }
  bool ReadDataFile(const kv::kvString&) override { return true; }
  void InitFromCamera() override {}
};

class FancyBuzzingAlongTrajectory
    : public FancyBuzzingBasic<FancyManeuver::kAlongTrajectory, FancyBuzzingAlongTrajectory> {
 public:
  void Start(const FancyManeuver& maneuver, const FancyEventOccurrence& target) override;
  void Update() override;
  void GetFinalTransform(crvMat34& out) const override { m_wrapper.getFinalTransform(out); }
  void InitFromCamera() override { PinToCamera(); }
  bool ReadFileInXYZFormat(const kv::kvString& name) override { return ReadKeys(name, false); }
};

class FancyBuzzingClosingUp : public FancyBuzzingBasic<FancyManeuver::kClosingUp, FancyBuzzingClosingUp> {
 public:
  void Start(const FancyManeuver& maneuver, const FancyEventOccurrence& target) override;
  void Update() override { AttachedUpdate(m_relative); }
  float GetDuration() const override { return m_fApproach + m_maneuver.accomplishingTime; }
  void GetFinalTransform(crvMat34& out) const override { AttachedFinal(m_relative, out); }
  // Any name: the offset origin, then the relative pose.
  bool ReadDataFile(const kv::kvString& name) override;
  void InitFromCamera() override;

 private:
  crvMat34 m_relative;
};

class FancyBuzzingOverForces : public FancyBuzzingBasic<FancyManeuver::kOverForces, FancyBuzzingOverForces> {
 public:
  void Start(const FancyManeuver& maneuver, const FancyEventOccurrence& target) override;
  void Update() override;
  void GetFinalTransform(crvMat34& out) const override;
  void InitFromCamera() override;
  bool ReadFileInXYZFormat(const kv::kvString& name) override { return ReadKeys(name, true); }
};

class FancyBuzzingHorizontal : public FancyBuzzingBasic<FancyManeuver::kHorizontal, FancyBuzzingHorizontal> {
 public:
  void Start(const FancyManeuver& maneuver, const FancyEventOccurrence& target) override;
  void Update() override;
  float GetDuration() const override { return m_fDuration; }
  void GetFinalTransform(crvMat34& out) const override { out = m_levelled; }
  bool ReadDataFile(const kv::kvString&) override { return true; }
  void InitFromCamera() override {}

 private:
  crvMat34 m_levelled;
  float m_fDuration = 0.0f;
};

// The flight of the algorithm id on the step clock; an id outside 0-4 flies the off algorithm.
std::unique_ptr<FancyBuzzing> MakeFancyBuzzing(int32_t algType);

// Puts the five flights under their ids in the factory. Once per process.
void RegisterFancyBuzzingAlgorithms();

}  // namespace app
