#pragma once
// The Direct3D 9 extension library's math values as plain records of floats in memory order (3,
// 4, 4 and 16 of them), laid out as their members with nothing else, so arrays of them are the
// data a device reads. The math functions over them belong to the rest of this layer.
struct D3DXVECTOR3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  friend bool operator==(const D3DXVECTOR3&, const D3DXVECTOR3&) = default;
};

struct D3DXVECTOR4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
  friend bool operator==(const D3DXVECTOR4&, const D3DXVECTOR4&) = default;
};

struct D3DXCOLOR {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
  friend bool operator==(const D3DXCOLOR&, const D3DXCOLOR&) = default;
};

// Row after row: m[row][column].
struct D3DXMATRIX {
  float m[4][4] = {};
  float& operator()(int row, int column) { return m[row][column]; }
  float operator()(int row, int column) const { return m[row][column]; }
  friend bool operator==(const D3DXMATRIX&, const D3DXMATRIX&) = default;
};

static_assert(sizeof(D3DXVECTOR3) == 12 && sizeof(D3DXVECTOR4) == 16 && sizeof(D3DXCOLOR) == 16 &&
                  sizeof(D3DXMATRIX) == 64,
              "the records are their floats only");
