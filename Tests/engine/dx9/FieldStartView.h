#pragma once
// The sample field's start view, shared by the drawn field frames of both back ends: from
// south-west of the field, looking north-east over the crates (the three rows x, y, z, then the
// position); the scenario's start view until the camera kept inside the map, placed directly.
namespace test {

constexpr float kFieldStartView[12] = {0.8752f, 0.0f,     -0.4837f, 0.0876f, 0.9834f, 0.1586f,
                                       0.4757f, -0.1812f, 0.8608f,  18.0f,   16.0f,   -28.0f};

}  // namespace test
