// The host's watch: digests compared and a machine out of step brought back, every player's pace,
// the links' silence; and every machine's pace against the others and its keep-alives.
#include "game/net/NetGame.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/net/NetGameParts.h"
#include "game/world/DigestLog.h"
#include "game/replay/NetReplay.h"
#include "game/world/StateDigest.h"

namespace vorlax {

using namespace netgame;

void TNetGame::Confirmed(const TMatch& after, int32_t tick) {
  if (Replay) {
    Replay->Tick(after.MatchTick, Session->UsedInputs(tick), Mask);
    Replay->Confirmed(after);
  }
  if (after.MatchTick <= 0 || after.MatchTick % TDigestLog::Every != 0) return;
  const uint64_t digest = MatchDigest(after);
  if (Role == TRole::Joined) {
    WriteDigest(Out, Epoch, after.MatchTick, digest);
    Endpoint->Send(0, NetReliable, Out.data(), static_cast<int>(Out.size()));
    return;
  }
  TDigestNote& note = DigestNotes[static_cast<std::size_t>(DigestNext)];
  DigestNext = (DigestNext + 1) % static_cast<int>(DigestNotes.size());
  note = TDigestNote{Epoch, after.MatchTick, digest, -1};
  CompareDigests();
}

// The host holds its own digests and the joiners' in one ring; any two of one epoch and tick
// that differ mean that joiner is out of step: he takes the host's match (see BringBack).
void TNetGame::CompareDigests() {
  if (ResyncWanted) return;  // one is being brought back already
  for (const TDigestNote& mine : DigestNotes) {
    if (mine.Peer != -1 || mine.Tick < 0 || mine.Epoch != Epoch) continue;
    for (TDigestNote& theirs : DigestNotes) {
      if (theirs.Peer < 0 || theirs.Epoch != mine.Epoch || theirs.Tick != mine.Tick) continue;
      const bool same = theirs.Digest == mine.Digest;
      const int peer = theirs.Peer;
      theirs.Tick = -1;
      if (same) continue;
      ++Resyncs;
      const std::string& nick = Peers[static_cast<std::size_t>(peer)].Nick;
      Log("Out of step with " + nick + " at tick " + std::to_string(mine.Tick) + ": " + nick + " takes the host's match");
      // Not here: this may run inside the session's own step.
      ResyncWanted = true;
      OutOfStepPeer = peer;
      return;
    }
  }
}

// The joiner found out of step is brought back: he alone is told so and takes the host's match
// (the session starts again for everyone, as it must, from the host's match, which the others
// hold already). Out of step OutOfStepLimit times within a minute, and he is let go: a machine
// that keeps differing (or says it does) would otherwise restart everyone's game for ever.
void TNetGame::BringBack() {
  ResyncWanted = false;
  const int peer = std::exchange(OutOfStepPeer, -1);
  if (peer < 0 || peer >= MaxNetPeers) return;
  TPeer& p = Peers[static_cast<std::size_t>(peer)];
  if (!p.Used || !p.Playing) return;
  const double now = Clock ? Clock() : 0;
  p.OutOfStepAt[static_cast<std::size_t>(p.OutOfStepNext)] = now;
  p.OutOfStepNext = (p.OutOfStepNext + 1) % static_cast<int>(p.OutOfStepAt.size());
  int recent = 0;
  for (const double at : p.OutOfStepAt) recent += now - at < 60;
  if (recent >= static_cast<int>(p.OutOfStepAt.size())) return DropPlayer(peer, "out of step three times in a minute");
  RestartAsHost(0, peer);
}

// A machine ahead of the others runs a little slower until it is level again (one tick in eight
// left out, one in four when it is far ahead): a joiner measures itself against its host, taking
// the host's tick as last told plus the time since and half the round trip; the host measures
// itself against its slowest joiner by the actions that actually came from him (his known ticks
// plus half the round trip), never by the tick a joiner claims. So nobody's game keeps waiting
// for the others, and a machine that started late (a joiner still taking in the match while its
// host played on) is not left behind.
bool TNetGame::SlowDown() {
  if (!Clock || !Session) return false;
  const double now = Clock();
  double slowest = 0;
  bool any = false;
  auto consider = [&](int32_t tick, double at, int rttMs) {
    if (tick < 0) return;
    const double theirs = tick + (now - at + std::max(rttMs, 0) / 2000.0) * TickRate;
    slowest = any ? std::min(slowest, theirs) : theirs;
    any = true;
  };
  if (Role == TRole::Joined) consider(HostTick, HostTickAt, Endpoint->RoundTripMs(0));
  if (Role == TRole::Host)
    for (int i = 0; i < MaxNetPeers; ++i) {
      const TPeer& p = Peers[static_cast<std::size_t>(i)];
      // A player whose link has a problem holds nobody back: his ticks are decided meanwhile.
      if (p.Used && p.Playing && !p.Trouble) consider(Session->KnownTicks(p.Soldier), now, Endpoint->RoundTripMs(i));
    }
  if (!any) return false;
  const double lead = Session->NextTick() - slowest;
  if (lead <= 2) return false;
  ++SlowCount;
  return SlowCount % (lead > 5 ? 4 : 8) == 0;
}

// The host watches every player's actions come in (those that came, not the ticks it decided for
// him): one that has sent none for SilenceLimit seconds, or whose actions came for less than
// MinimumPace of the ticks the host ran over a span of PaceSpan seconds, is let go, and a bot
// takes his soldier. A player late for ever, whose ticks are all decided, sends none that count.
void TNetGame::LetSilentPlayersGo() {
  const double now = Clock ? Clock() : 0;
  for (int i = 0; i < MaxNetPeers; ++i) {
    TPeer& p = Peers[static_cast<std::size_t>(i)];
    if (!p.Used || !p.Playing) continue;
    const int32_t received = Session->ReceivedTicks(p.Soldier);
    if (p.Trouble || !p.InEpoch) {
      // A link with a problem is the links' watch's to judge (see WatchLinks), and a player still
      // taking in the match can send no actions of it yet: his silence and pace are counted
      // afresh once he is heard again, in this session. One who never starts it is let go.
      p.KnownAt = 0, p.RateAt = 0;
      if (!p.Trouble && now - LastRestartAt > LinkTimeout)
        return DropPlayer(i, "the match was not taken in " + std::to_string(static_cast<int>(LinkTimeout)) + " s");
      continue;
    }
    if (received != p.Known || p.KnownAt == 0) {
      p.Known = received;
      p.KnownAt = now;
    } else if (now - p.KnownAt > SilenceLimit) {
      return DropPlayer(i, "no actions for " + std::to_string(static_cast<int>(SilenceLimit)) + " s");  // the session starts again
    }
    if (p.RateAt == 0) {
      p.RateAt = now, p.RateReceived = received, p.RateTicks = Session->NextTick();
    } else if (now - p.RateAt >= PaceSpan) {
      const int32_t ran = Session->NextTick() - p.RateTicks, came = received - p.RateReceived;
      p.RateAt = now, p.RateReceived = received, p.RateTicks = Session->NextTick();
      // A span with a connection problem in it is not judged.
      if (!std::exchange(p.TroubleInSpan, false) && ran >= TickRate && came < MinimumPace * ran)
        return DropPlayer(i, "his actions came for " + std::to_string(100 * came / ran) + " % of the ticks");
    }
  }
}

// The links' watch. The host: a player heard nothing of for TroubleAfter seconds is marked (and
// everyone told at once); heard again, he takes the host's match with the next restart, which
// brings him level with the others after his machine stood waiting; heard nothing of for
// LinkTimeout seconds, his link is lost and his seat kept for him; a seat kept too long is given
// back. A joiner: its own mark while its host is silent; the link lost after LinkTimeout seconds
// of silence; and a host that is heard but sends no actions for as long is given up.
void TNetGame::WatchLinks() {
  const double now = Clock ? Clock() : 0;
  if (Role == TRole::Host) {
    bool changed = false;
    for (int i = 0; i < MaxNetPeers && Endpoint; ++i) {
      TPeer& p = Peers[static_cast<std::size_t>(i)];
      if (!p.Used || !p.Playing) continue;
      if (p.HeardAt == 0) p.HeardAt = now;
      if (now - p.HeardAt > LinkTimeout) {
        Endpoint->Drop(i);
        PeerLeft(i, " lost his link: nothing heard for " + std::to_string(static_cast<int>(LinkTimeout)) + " s", true);
        p = TPeer{};
        changed = true;
        continue;
      }
      const bool trouble = now - p.HeardAt > TroubleAfter;
      if (trouble == p.Trouble) continue;
      changed = true;
      p.Trouble = trouble;
      if (trouble) {
        p.TroubleInSpan = true;
      } else {
        SeatsChanged();
      }
    }
    for (int n = 1; n <= SoldierCount && Endpoint; ++n) {
      TKeptSeat& kept = KeptSeats[static_cast<std::size_t>(n)];
      if (kept.Token == 0 || now < kept.Until) continue;
      const std::string line = kept.Nick + " did not come back: his seat is given back";
      kept = TKeptSeat{};
      NameBack[static_cast<std::size_t>(n)] = true;
      Log(line);
      WriteNotice(Out, line);
      SendAllPlaying(Out);
      SeatsChanged();
    }
    if (changed && Endpoint) {
      RoundTripsAt = -1e9;  // everyone hears of the mark now
      SendRoundTrips();
    }
    return;
  }
  if (Role != TRole::Joined) return;
  const uint8_t own = static_cast<uint8_t>(1u << (W.LocalSoldier - 1));
  const bool silent = now - HostHeardAt > TroubleAfter;
  W.LinkTrouble = static_cast<uint8_t>((HostTrouble & ~own) | (silent ? own : 0));
  if (now - HostHeardAt > LinkTimeout)
    return LostHost("nothing heard for " + std::to_string(static_cast<int>(LinkTimeout)) + " s");
  if (now - HostTickAt > LinkTimeout)
    return Fail("The host has sent no actions for " + std::to_string(static_cast<int>(LinkTimeout)) + " s");
}

// Every KeepAliveEvery seconds a keep-alive to every link this machine keeps: a link is heard
// even while nothing else goes over it (a joiner taking in the match, a host between a hello and
// its restart).
void TNetGame::SendKeepAlives() {
  const double now = Clock ? Clock() : 0;
  if (now - KeepAliveAt < KeepAliveEvery) return;
  KeepAliveAt = now;
  WriteBare(Out, TNetKind::KeepAlive);
  for (int i = 0; i < MaxNetPeers; ++i)
    if (Role == TRole::Host ? Peers[static_cast<std::size_t>(i)].Used : i == 0)
      Endpoint->Send(i, NetUnreliable, Out.data(), static_cast<int>(Out.size()));
}

}  // namespace vorlax
