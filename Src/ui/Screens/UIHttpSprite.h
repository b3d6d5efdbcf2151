#pragma once
// UIHttpSprite ("HttpSprite"): a sprite that shows a picture of the statistics web service's
// image folder by its path ("awards/medal.png"). A picture is shown from the per-user cache
// ("user/cache/<name>", name the path with every "\\", "/" and "?" made "@") or downloaded once
// into it: a waiting frame while it downloads, a failure frame when it cannot be had.
// Settings (the console's "set"): stats_image_host, the image host ("" by default: no request is
// made and the failure frame shows); stats_image_scheme, "https" (default) or "http".
// Safety: the HTTP client's certificate checks and body limit apply; only an answer of an
// "image/" type is cached, written whole through a temporary name (a failed write leaves no
// file, shows the failure frame and is logged); a cache name that is empty, "." or "..", or not a plain file name, fails as a failed
// download and never reaches outside the cache folder.
// Rules: main thread only; the completion of a download arrives on the sprite's event queue. A
// sprite destroyed while it downloads cancels its requests.
#include <cstdint>
#include <map>

#include "zorez/XWin/XSprite.h"

class UIHttpSprite : public kv::XSprite {
 public:
  // Display states.
  static constexpr int32_t kStateNone = 0;
  static constexpr int32_t kStateCached = 1;
  static constexpr int32_t kStateFailed = 2;
  static constexpr int32_t kStateWaiting = 3;
  static constexpr float kTimeoutSeconds = 60.0f;
  static constexpr const char16_t* kCacheFolder = u"user/cache";
  static constexpr const char16_t* kWaitSprite =
      u"texture: data/gui/common/http/image_wait.dds, mode:border, src-rect:0|0|32|32, border-left:20, "
      u"border-top:20, border-right:4, border-bottom:4";
  static constexpr const char16_t* kErrorSprite =
      u"texture: data/gui/common/http/image_error.dds, mode:border, src-rect:0|0|32|32, border-left:20, "
      u"border-top:20, border-right:4, border-bottom:4";

  explicit UIHttpSprite(kv::XWin* parent = nullptr, const kv::kvString& name = kv::kvString());
  // Cancels every download still running.
  ~UIHttpSprite() override;

  // Shows the picture of the path (under the server's image folder, no leading "/"): from the
  // cache when it is there, else by a download. True when shown from the cache or a download
  // started; false (the failure frame) otherwise.
  bool SetImage(const kv::kvString& path);
  // Starts the download of the server path into the cache file; false when it could not start.
  bool StartDownload(const kv::kvString& serverPath, const kv::kvString& fileName);
  // The completion of a download (its request id is the event's 4-byte payload).
  void OnRequestDone();

  // The flat cache name of a picture path.
  static kv::kvString CacheName(const kv::kvString& path);

  int32_t GetDisplayState() const { return m_state; }
  int32_t GetCurrentRequest() const { return m_currentRequest; }
  size_t GetPendingCount() const { return m_pending.size(); }

 private:
  void ShowFailure();

  std::map<int32_t, kv::kvString> m_pending;  // request id -> cache file name
  int32_t m_state = kStateNone;
  int32_t m_currentRequest = -1;
};
