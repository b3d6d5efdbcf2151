/*
 * Finishes a movie on its first step without playing it, and warns only once per process, naming
 * the first movie skipped.
 */
#include "ui/InGame/UIMovieWrapper.h"

#include "zorez/Log/kvLog.h"

namespace {

bool g_notPlayedLogged = false;  // main thread

}  // namespace

void UIMovieWrapper::Step() {
  if (m_finished) return;
  m_finished = true;
  if (!g_notPlayedLogged) {
    g_notPlayedLogged = true;
    kv::kvLog::Warning(u"UIMovieWrapper: videos are not played yet; \"%s\" is skipped", m_movieName.c_str());
  }
}
