#pragma once
// logic::DataLock: holds the data manager's lock for a scope (reads of the data tree that other
// threads may change).
#include "zorez/Data/kvDataManager.h"

namespace logic {

class DataLock {
 public:
  explicit DataLock(kv::kvDataManager& data) : m_data(data) { m_data.LockData(); }
  ~DataLock() { m_data.UnlockData(); }
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;

 private:
  kv::kvDataManager& m_data;
};

}  // namespace logic
