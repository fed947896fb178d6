// The figures of a game played together, summed over its sessions and written as it ends.
#include "game/net/NetGame.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "game/net/NetGameParts.h"

namespace vorlax {

using namespace netgame;

// Keeps the running totals of a net game and turns them into one line of text. Refused messages
// are counted in three places: by the game itself, in the totals of sessions already added, and in
// the running session. BadMessagesSeen sums all three, so it can be asked mid-game. WriteFigures
// leaves the running session out, so End calls AddSessionFigures before it.
long TNetGame::BadMessagesSeen() const {
  return BadMessages + SessionTotals.BadMessages + (Session ? Session->Statistics().BadMessages : 0);
}

// The figures of the session that is ending (or starting again) join the game's.
void TNetGame::AddSessionFigures() {
  // Nothing marks a session as added, so a second call for the same one would count its figures
  // twice.
  if (!Session) return;
  const TSessionStats& s = Session->Statistics();
  SessionTotals.Rollbacks += s.Rollbacks;
  // A peak, not a sum: sessions that went 3 and 7 deep give 7.
  SessionTotals.DeepestRollback = std::max(SessionTotals.DeepestRollback, s.DeepestRollback);
  SessionTotals.Resimulated += s.Resimulated;
  SessionTotals.Waits += s.Waits;
  SessionTotals.BadMessages += s.BadMessages;
  SessionTotals.Decided += s.Decided;
  SessionTotals.Overruled += s.Overruled;
}

void TNetGame::WriteFigures() {
  if (!Err) return;
  const double seconds = Clock ? Clock() - StartedAt : 0;
  const long rollbacks = SessionTotals.Rollbacks;
  // End calls this before its farewells go out and the endpoint is released, so those datagrams
  // are not counted.
  const TNetCounters c = Endpoint ? Endpoint->Counters() : TNetCounters{};
  char line[512];
  // Frame times turn from seconds into microseconds: 0.5 s over 250 frames gives 2000.0, and no
  // frames gives 0.0 instead of a division by zero.
  std::snprintf(line, sizeof line,
                "net-stats ticks=%ld seconds=%.3f rollbacks=%ld deepest=%d resimulated=%ld waits=%ld bad=%ld "
                "resyncs=%ld restarts=%ld frame-us-avg=%.1f frame-us-max=%.1f datagrams-sent=%llu "
                "datagrams-received=%llu bytes-sent=%llu bytes-received=%llu players=%d decided=%ld overruled=%ld",
                TicksRun, seconds, rollbacks, SessionTotals.DeepestRollback, SessionTotals.Resimulated,
                SessionTotals.Waits, BadMessages + SessionTotals.BadMessages, Resyncs, Restarts,
                Frames ? FrameSeconds / static_cast<double>(Frames) * 1e6 : 0.0, FrameMax * 1e6,
                static_cast<unsigned long long>(c.DatagramsSent), static_cast<unsigned long long>(c.DatagramsReceived),
                static_cast<unsigned long long>(c.BytesSent), static_cast<unsigned long long>(c.BytesReceived),
                Players(), SessionTotals.Decided, SessionTotals.Overruled);
  *Err << line << '\n';
}

}  // namespace vorlax
