#pragma once
// common::PointT<T>: a point of the battlefield (x, y), archived as its two values.
namespace common {

template <class T>
struct PointT {
  T x{};
  T y{};
  bool operator==(const PointT&) const = default;
  // "x", "y".
  template <class Ar>
  void Serialize(Ar& ar) {
    ar.Member("x", x);
    ar.Member("y", y);
  }
};

}  // namespace common
