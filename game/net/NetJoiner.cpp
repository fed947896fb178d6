// A joiner's side: what it hears from its host, the host's restarts, the way back into its seat
// after a lost link, and catching up with its host.
#include "game/net/NetGame.h"

#include <algorithm>
#include <string>

#include "game/ai/NavBuild.h"
#include "game/net/MatchCodec.h"
#include "game/net/NetGameParts.h"
#include "game/replay/NetReplay.h"
#include "game/sim/Menu.h"
#include "game/sim/MenuPages.h"

namespace vorlax {

using namespace netgame;

void TNetGame::JoinerHeard(const TNetMessage& m) {
  switch (m.Kind) {
    case TNetKind::Refuse:
      return Fail(m.Text.empty() ? "The host refused us" : m.Text);
    case TNetKind::Restart:
      return TakeRestart(m);
    case TNetKind::Chat:
      if (Role == TRole::Joined && m.Soldier >= 1) LogChat(W.Soldiers[m.Soldier].Name.View(), m.Text);
      return;
    case TNetKind::Notice:
      return Log(m.Text);
    case TNetKind::RoundTrips:
      if (Role == TRole::Joined) {
        for (int n = 1; n <= SoldierCount; ++n) {
          const uint16_t ms = m.RoundTrips[static_cast<std::size_t>(n - 1)];
          W.RoundTrip[n] = ms == NoRoundTrip ? -1 : ms;
        }
        HostTrouble = m.Trouble;
      }
      return;
    case TNetKind::Seat:
      SeatToken = m.Token;
      return;
    case TNetKind::Leave:
      return Fail("The host has left the game.");
    case TNetKind::KeepAlive:
      return;
    case TNetKind::Inputs:
      if (Role == TRole::Joined && m.Epoch == Epoch) {
        Links->Arrived(0, m.Payload, m.PayloadSize);
        if (m.Tick > HostTick) HostTick = m.Tick, HostTickAt = Clock ? Clock() : 0;
      }
      return;
    default:
      ++BadMessages;
  }
}

void TNetGame::TakeRestart(const TNetMessage& m) {
  std::string why;
  if (!DecodeMatch(m.Payload, m.PayloadSize, *Scratch, why)) {
    ++BadMessages;
    return Fail("The host sent a match this game cannot read (" + why + ")");
  }
  uint8_t mask = 0;
  for (int n = 1; n <= SoldierCount; ++n)
    if (Scratch->HeldByPlayer[n]) mask = static_cast<uint8_t>(mask | 1u << (n - 1));
  if (m.Soldier < 1 || mask != m.Mask || !((mask >> (m.Soldier - 1)) & 1u)) {
    ++BadMessages;
    return Fail("The host sent a match this game cannot read (the seats do not agree)");
  }
  AddSessionFigures();
  HeardUpTo = std::max(HeardUpTo, W.MatchTick);
  if (m.Flags & RestartNewMatch) HeardUpTo = 0;
  static_cast<TMatch&>(W) = *Scratch;
  PrepareBotNavigation(W);
  const bool first = Role == TRole::Connecting;
  const bool back = first && ComingBack();
  ComeBackUntil = 0;
  Role = TRole::Joined;
  Epoch = m.Epoch;
  Mask = mask;
  ++Restarts;
  W.LocalSoldier = m.Soldier;
  HostTick = -1;
  HostTickAt = Clock ? Clock() : 0;  // the host's actions are waited for afresh
  if (m.Flags & RestartResync) {
    ++Resyncs;
    Log("Out of step at tick " + std::to_string(W.MatchTick) + ": the host's match is loaded");
  }
  Links->Reset(Epoch);
  Links->PeerOf[0] = 0;
  Links->Count = 1;
  StartSession(mask, m.Soldier);
  if (Replay) Replay->State(W, mask);
  if (back) {
    Log("Back in the game at " + HostAddress + " as soldier " + std::to_string(m.Soldier));
  } else if (first) {
    Log("Joined the game at " + HostAddress + " as soldier " + std::to_string(m.Soldier));
    CloseMenu(W);
    W.Console.Open = false;
  }
  const TSoldier& me = W.Soldiers[W.LocalSoldier];
  W.CameraX = me.X - ScreenWidth / 2;
  W.CameraY = me.Y - ScreenHeight / 2;
}

// The link is gone without the host's word. With the token of its seat a joiner links again and
// says hello with it, for SeatKeptFor seconds from the first loss (the host keeps the seat as
// long); the world stands as it was meanwhile. Without one, or when that time is over, it gives up.
void TNetGame::LostHost(const std::string& why) {
  const double now = Clock ? Clock() : 0;
  if (SeatToken == 0 || !Redial || (ComingBack() && now > ComeBackUntil))
    return Fail("Lost the link to the host: " + why);
  const bool first = !ComingBack();
  if (first) ComeBackUntil = now + SeatKeptFor;
  AddSessionFigures();
  Held.clear();
  Session.reset();
  SessionOwner = nullptr;
  Rules.reset();
  Links.reset();
  Endpoint.reset();
  std::string error;
  Endpoint = Redial(error);
  if (!Endpoint) return Fail("Lost the link to the host: " + why + "; cannot link again: " + error);
  Links = std::make_unique<TLinks>(*Endpoint);
  Role = TRole::Connecting;
  ConnectAt = now;
  HostTick = -1;
  HostTrouble = 0;
  W.LinkTrouble = static_cast<uint8_t>(1u << (W.LocalSoldier - 1));
  if (first) Log("Lost the link to the host (" + why + "): coming back into our seat...");
}

// How many ticks more than one a joiner runs in this frame: while it is more than CatchUpBehind
// ticks behind its host (the host's tick as last told, plus the time since and half the round
// trip: a joiner that took in the match while its host played on, or stood waiting on a bad
// line), up to CatchUpTicks more, so its actions come in time again soon instead of being decided.
int TNetGame::CatchUp() const {
  if (Role != TRole::Joined || !Clock || !Session || HostTick < 0) return 0;
  const double host = HostTick + (Clock() - HostTickAt + std::max(Endpoint->RoundTripMs(0), 0) / 2000.0) * TickRate;
  const double behind = host - Session->NextTick();
  return behind > CatchUpBehind ? std::min(CatchUpTicks, static_cast<int>(behind - CatchUpBehind)) : 0;
}

}  // namespace vorlax
