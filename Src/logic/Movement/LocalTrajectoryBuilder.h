#pragma once
// logic::LocalTrajectoryBuilder: what moves a unit along its local trajectory; one of four kinds
// (wheeled, infantry, towed guns, tracked), owned by the unit prototype that names it.
// (Minimal abstract base: the kinds come with the movement code.)

namespace logic {

class LocalTrajectoryBuilder {
 public:
  virtual ~LocalTrajectoryBuilder() = 0;
};

inline LocalTrajectoryBuilder::~LocalTrajectoryBuilder() = default;

}  // namespace logic
