#pragma once
// Jobs over the LAN lobby.
// - gs::JobLANStageCreate: the host's lobby: starts the lobby server and connects the engine's
//   lobby client to it on this machine; finished once the client is joined and its table lists
//   the engine's unique id. Failed when the server or the client is missing (a mode change) or
//   either holds an error. Ending with failure disconnects the client and stops the server it
//   started, so that no lobby without its host stays open.
// - gs::JobLANStageJoin(stage id): another machine's way in: sets the report's stage-id key to the
//   stage, looks the stage (its host's unique id) up among the servers the browser found and
//   connects the lobby client to that server's address. Finished as above (the client's part);
//   failed when the stage was not found (then no client is made, and a client left from before
//   is not taken for joined), the connect was refused at once, the client is missing or it holds
//   an error. Ending with failure disconnects the client.
// - gs::JobLobbySetClientKey(uid, key, value): asks the lobby to set a client key and waits until
//   the client's table holds that value (an empty value: the key gone).
// Rules: polled by one thread; every operation takes the engine's lock, then a service's own lock
// where it reads the service's tables. They log nothing.
#include "online/Online/gsJob.h"
#include "zorez/Text/kvString.h"

namespace gs {

// The test both lobby jobs finish with, and their failure action.
class JobLANStage : public Job {
 public:
  bool IsFinished() override;
  bool IsFailed() override;
  void OnFinish(bool success) override;

 protected:
  // No connect was started, or it was refused at once.
  bool m_noConnection = false;
};

class JobLANStageCreate : public JobLANStage {
 public:
  void Start() override;
  bool IsFailed() override;
  void OnFinish(bool success) override;
};

class JobLANStageJoin : public JobLANStage {
 public:
  explicit JobLANStageJoin(const kv::kvString& stageId) : m_stageId(stageId) {}

  void Start() override;

 private:
  kv::kvString m_stageId;
};

class JobLobbySetClientKey : public Job {
 public:
  JobLobbySetClientKey(const kv::kvString& uid, const kv::kvString& key, const kv::kvString& value)
      : m_uid(uid), m_key(key), m_value(value) {}

  void Start() override;
  bool IsFinished() override;
  bool IsFailed() override;

 private:
  kv::kvString m_uid;
  kv::kvString m_key;
  kv::kvString m_value;
};

}  // namespace gs
