#pragma once
// crv::PatchMerger: merges the landscape's patches into groups. It keeps the last request scene
// scripts made (SeparateLandscape) until the landscape fills it in place.
// Rules: main thread; one global merger (getInstance()).
#include <cstdint>

namespace crv {

class PatchMerger {
 public:
  static PatchMerger& getInstance() {
    static PatchMerger merger;
    return merger;
  }
  void resetBounds() {
    m_columns = 0;
    m_rows = 0;
  }
  void mergeBounds(int32_t columns, int32_t rows) {
    m_columns = columns;
    m_rows = rows;
  }
  void splitArray(bool flag, int32_t last) {
    m_split = flag;
    m_last = last;
  }
  int32_t columns() const { return m_columns; }
  int32_t rows() const { return m_rows; }
  bool split() const { return m_split; }
  int32_t last() const { return m_last; }

 private:
  int32_t m_columns = 0;
  int32_t m_rows = 0;
  bool m_split = false;
  int32_t m_last = 0;
};

}  // namespace crv
