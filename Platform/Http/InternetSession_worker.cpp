// The transfer worker of platform::http::InternetSession: the session's own thread drives every
// transfer through the library's multi interface and delivers the status callbacks.
#include <curl/curl.h>

#include "platform/Http/CurlErrors.h"
#include "platform/Http/InProcessRoute.h"
#include "platform/Http/InternetSessionImpl.h"

namespace platform::http {

using detail::kMaxHeaderBytes;
using detail::kPauseAbove;
using detail::kPollMilliseconds;
using detail::Note;
using detail::Phase;
using detail::Transfer;

namespace {

// Returns a view into the caller's text, not a copy. Line ends count as blanks, so the "\r\n" that
// closes a header block trims to nothing.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

// Builds the library handle for one request. On false the transfer may already own a handle and a
// partial header list; the caller must pass it to ReleaseEasy, as Run does.
bool InternetSession::Impl::SetUpEasy(Transfer& transfer) {
  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    return false;
  }
  transfer.easy = easy;
  curl_slist* list = nullptr;
  const auto addHeader = [&list](const std::string& line) {
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (grown != nullptr) {
      list = grown;
    }
    return grown != nullptr;
  };
  bool ok = true;
  if (!transfer.accept.empty()) {
    ok = ok && addHeader("Accept: " + transfer.accept);
  }
  for (const std::string& line : transfer.extraHeaders) {
    ok = ok && addHeader(line);
  }
  ok = ok && addHeader("Expect:");  // no 100-continue round trip before a form body
  // Stored before the check, so that a list that was only partly built is freed too.
  transfer.headerList = list;
  if (!ok) {
    return false;
  }

  CURLcode r = CURLE_OK;
  // The first failing option is remembered and the rest are skipped. curl_easy_setopt is variadic
  // and sees the argument's exact type, so numbers must be given as long (1L, not 1) or as
  // curl_off_t where the option asks for it.
  const auto set = [&r, easy](CURLoption option, auto value) {
    if (r == CURLE_OK) {
      r = curl_easy_setopt(easy, option, value);
    }
  };
  set(CURLOPT_URL, transfer.url.c_str());
  set(CURLOPT_PRIVATE, static_cast<void*>(&transfer));
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  set(CURLOPT_HTTPHEADER, transfer.headerList);
  set(CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
  set(CURLOPT_WRITEFUNCTION, &Impl::OnWrite);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
  if (!m_options.userAgent.empty()) {
    set(CURLOPT_USERAGENT, m_options.userAgent.c_str());
  }
  if (!m_options.proxy.empty()) {
    set(CURLOPT_PROXY, m_options.proxy.c_str());
    set(CURLOPT_NOPROXY, m_options.proxyBypass.c_str());
  }
  if (m_connectTo != nullptr) {
    set(CURLOPT_CONNECT_TO, m_connectTo);
  }
  if (transfer.verb == "GET") {
    set(CURLOPT_HTTPGET, 1L);
  } else if (transfer.verb == "HEAD") {
    set(CURLOPT_NOBODY, 1L);
  } else {
    // The library does not copy the body, so transfer.body must stay unchanged until the handle is
    // released. POST sets it even when empty, to send a body of length 0. A PUT with a body is set
    // up as a POST whose method word is replaced below; a DELETE without one is a GET with its
    // word replaced.
    if (transfer.verb == "POST" || !transfer.body.empty()) {
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
      set(CURLOPT_POSTFIELDS, transfer.body.c_str());
    }
    if (transfer.verb != "POST") {
      set(CURLOPT_CUSTOMREQUEST, transfer.verb.c_str());
    }
  }
  return r == CURLE_OK;
}

void InternetSession::Impl::ReleaseEasy(Transfer& transfer) {
  if (transfer.easy != nullptr) {
    // The handle leaves the multi handle before it is destroyed, and the header list goes after
    // the handle that refers to it. Both pointers are then nulled, so a second call does nothing.
    curl_multi_remove_handle(m_multi, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
  }
  curl_slist_free_all(transfer.headerList);
  transfer.headerList = nullptr;
}

// The library calls this on the worker with one header line at a time. It takes the session lock,
// a plain mutex, so library calls that can lead here must be made without holding it.
size_t InternetSession::Impl::OnHeader(char* buffer, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  const std::string_view line(buffer, bytes);
  std::lock_guard<std::mutex> lock(transfer.session->m_mutex);
  if (transfer.closed) {
    return 0;  // stops the transfer; nobody waits for it any more
  }
  // The sum runs over all response blocks of the request, interim ones included: 65536 bytes in
  // total still pass, one more stops the transfer.
  transfer.headerBytes += bytes;
  if (transfer.headerBytes > kMaxHeaderBytes) {
    transfer.abortError = kErrorInvalidServerResponse;
    return 0;
  }
  if (line.starts_with("HTTP/")) {
    // A new response block (an interim 1xx response may come first): forget the previous one.
    transfer.headers.clear();
    transfer.statusCode = 0;
    const size_t space = line.find(' ');
    // In "HTTP/1.1 200 OK" the space is at 8, so the digits are at 9 to 11 and the line needs at
    // least 12 characters. The code grows 2, 20, 200; a character that is no digit makes it 0.
    if (space != std::string_view::npos && space + 4 <= line.size()) {
      int32_t code = 0;
      for (size_t i = space + 1; i < space + 4; ++i) {
        if (line[i] < '0' || line[i] > '9') {
          code = 0;
          break;
        }
        code = code * 10 + (line[i] - '0');
      }
      transfer.statusCode = code;
    }
  } else if (Trim(line).empty()) {
    // The blank line after an interim 100 does not complete the headers; the one after the 200
    // that follows does. A status line that gave 0 does not complete them either, and OnDone then
    // turns a successful end into kErrorInvalidServerResponse.
    if (transfer.statusCode >= 200) {
      transfer.headersComplete = true;
      if (transfer.sendPending) {
        transfer.sendPending = false;
        transfer.session->NoteLocked(transfer, kOk);
      }
    }
  } else {
    // Split at the first colon only, so a value that is itself a URL stays whole.
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      transfer.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                    std::string(Trim(line.substr(colon + 1))));
    }
  }
  return bytes;
}

size_t InternetSession::Impl::OnWrite(char* buffer, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  std::lock_guard<std::mutex> lock(transfer.session->m_mutex);
  if (transfer.closed) {
    return 0;
  }
  // When paused, the library keeps this chunk and offers it again after the resume, so nothing is
  // lost. The test comes before the append, so the buffer can pass the mark by one chunk: 262143
  // waiting plus 16384 gives 278527.
  if (transfer.Available() >= kPauseAbove) {
    transfer.paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  transfer.data.append(buffer, bytes);
  if (transfer.readPending) {
    transfer.readPending = false;
    transfer.session->NoteLocked(transfer, kOk);
  }
  return bytes;
}

void InternetSession::Impl::OnDone(Transfer& transfer, CURLcode code) {
  std::lock_guard<std::mutex> lock(m_mutex);
  transfer.phase = Phase::Finished;
  transfer.error = transfer.abortError != kOk ? transfer.abortError : ErrorFromCurl(code);
  if (transfer.error == kOk && !transfer.headersComplete) {
    transfer.error = kErrorInvalidServerResponse;
  }
  if (transfer.closed) {
    return;
  }
  // A send and a read pending together get one callback. With neither pending, the result stays in
  // the record until the next Read returns it.
  if (transfer.sendPending || transfer.readPending) {
    transfer.sendPending = false;
    transfer.readPending = false;
    NoteLocked(transfer, transfer.error);
  }
}

bool InternetSession::Impl::AnswerInProcess(Transfer& transfer) {
  // This pointer lives until the function returns, which is what makes SetInProcessRoute wait for
  // the answer to be stored.
  const std::shared_ptr<const InProcessResponder> responder = FindInProcessRoute(transfer.target.server);
  if (!responder) return false;
  InProcessRequest request;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    request = {transfer.target.server, transfer.target.port, transfer.target.secure, transfer.verb, transfer.url,
               transfer.body};
  }
  // Runs without the lock, on a copy of the request, so other threads can use the session, or
  // close this request, while the responder works.
  InProcessResponse response = (*responder)(request);
  std::lock_guard<std::mutex> lock(m_mutex);
  transfer.phase = Phase::Finished;
  // Closed while the responder ran: the answer is dropped, but true still tells Run not to start a
  // network transfer.
  if (transfer.closed) return true;
  transfer.statusCode = response.status;
  if (!response.contentType.empty()) transfer.headers.emplace_back("Content-Type", std::move(response.contentType));
  transfer.headers.emplace_back("Content-Length", std::to_string(response.body.size()));
  transfer.headersComplete = true;
  // The whole body is stored in one step; the pause limit applies only to data that comes through
  // OnWrite.
  transfer.data = std::move(response.body);
  transfer.error = kOk;
  if (transfer.sendPending || transfer.readPending) {
    transfer.sendPending = false;
    transfer.readPending = false;
    NoteLocked(transfer, kOk);
  }
  return true;
}

void InternetSession::Impl::Deliver() {
  std::vector<Note> notes;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Taking the list out lets the callbacks run unlocked and call back into the session. Close
    // can no longer withdraw a note once it has been taken out here.
    notes.swap(m_notes);
  }
  for (const Note& note : notes) {
    m_callback(note.context, kStatusRequestComplete, note.error);
  }
}

void InternetSession::Impl::Run() {
  for (;;) {
    std::vector<std::shared_ptr<Transfer>> toStart;
    std::vector<std::shared_ptr<Transfer>> toRemove;
    std::vector<std::shared_ptr<Transfer>> toResume;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stop) {
        break;
      }
      toStart.swap(m_toStart);
      toRemove.swap(m_toRemove);
      toResume.swap(m_toResume);
    }
    // Removals come before starts. A request closed while still queued is in both lists: here it
    // has no handle yet and nothing happens, and the loop below skips it because it is closed.
    for (const auto& transfer : toRemove) {
      if (transfer->easy != nullptr) {
        m_live.erase(transfer->easy);
      }
      ReleaseEasy(*transfer);
    }
    for (const auto& transfer : toStart) {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (transfer->closed) {
          continue;
        }
        transfer->phase = Phase::Running;
      }
      if (AnswerInProcess(*transfer)) continue;
      if (!SetUpEasy(*transfer) || curl_multi_add_handle(m_multi, transfer->easy) != CURLM_OK) {
        ReleaseEasy(*transfer);
        OnDone(*transfer, CURLE_OUT_OF_MEMORY);
        continue;
      }
      // The library holds only a raw pointer to the transfer. This shared reference keeps it alive
      // after Close has taken it out of m_requests.
      m_live[transfer->easy] = transfer;
    }
    for (const auto& transfer : toResume) {
      bool resume = false;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        transfer->resumeQueued = false;
        resume = transfer->paused && !transfer->closed && transfer->easy != nullptr;
        // Cleared before the library resumes, because held data may fill the buffer again and set
        // the flag anew; clearing it afterwards would lose that pause and the transfer would stay
        // stopped. The resume itself is outside the lock because OnWrite takes it.
        transfer->paused = false;
      }
      if (resume) {
        curl_easy_pause(transfer->easy, CURLPAUSE_CONT);  // may deliver held data at once
      }
    }
    int running = 0;
    curl_multi_perform(m_multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
      if (message->msg != CURLMSG_DONE) {
        continue;
      }
      const auto it = m_live.find(message->easy_handle);
      if (it == m_live.end()) {
        continue;
      }
      // Both the reference and the result are copied out first: erasing the map entry could
      // destroy the transfer, and releasing the handle frees the message.
      const std::shared_ptr<Transfer> transfer = it->second;
      m_live.erase(it);
      const CURLcode result = message->data.result;
      ReleaseEasy(*transfer);  // invalidates message
      OnDone(*transfer, result);
    }
    // Delivered before sleeping, so completions of this round do not wait for the poll. If a
    // callback queues new work, its wake-up makes the following poll return at once.
    Deliver();
    curl_multi_poll(m_multi, nullptr, 0, kPollMilliseconds, nullptr);
  }
}

}  // namespace platform::http
