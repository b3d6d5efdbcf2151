#pragma once
// A rotation quaternion: the vector part x, y, z and the scalar w; the default is no rotation.
struct crvQuat {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  friend bool operator==(const crvQuat&, const crvQuat&) = default;
};

static_assert(sizeof(crvQuat) == 16, "the quaternion is its members only");
