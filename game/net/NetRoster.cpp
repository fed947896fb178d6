// The host's roster: who holds which seat, who joins, leaves, comes back or is dropped, and the
// restarts that give the seats to the match; the round trips and connection problems it tells.
#include "game/net/NetGame.h"

#include <algorithm>
#include <random>
#include <string>

#include "game/net/MatchCodec.h"
#include "game/net/NetGameParts.h"
#include "game/replay/NetReplay.h"
#include "game/sim/ModeRules.h"
#include "game/world/Match.h"
#include "game/world/MessageLog.h"
#include "platform/TextEncoding.h"

namespace vorlax {

using namespace netgame;

namespace {

// Whether two nicknames would read alike in the log (letters compared without case).
bool SameNick(std::string_view a, std::string_view b) { return LowerCp1250(a) == LowerCp1250(b); }

}  // namespace

int TNetGame::Players() const {
  if (Role == TRole::Host) {
    int n = Dedicated ? 0 : 1;
    for (const TPeer& p : Peers) n += p.Used && p.Playing;
    return n;
  }
  return Role == TRole::Joined ? std::popcount(Mask) : 0;
}

uint8_t TNetGame::PlayerMask() const {
  uint8_t mask = 0;
  for (int n = 1; n <= SoldierCount; ++n)
    if (W.HeldByPlayer[n]) mask = static_cast<uint8_t>(mask | 1u << (n - 1));
  return mask;
}

void TNetGame::RestartAsHost(uint8_t flags, int resyncPeer) {
  // What the ticks not yet confirmed wrote stands: the match goes on from where it is.
  if (Rules) Rules->FlushPending();
  AddSessionFigures();
  // The seats as the peers hold them: a player's soldier carries his nickname and takes part (a
  // soldier not in the match spawns like one at a match start); a seat given back is a bot's.
  // A seat kept for a player who lost his link is played by its bot under his name meanwhile.
  std::array<bool, SoldierCount + 1> held{}, returning{};
  held[1] = !Dedicated;
  for (TPeer& p : Peers)
    if (p.Used && p.Playing) {
      held[static_cast<std::size_t>(p.Soldier)] = true;
      returning[static_cast<std::size_t>(p.Soldier)] = std::exchange(p.Returning, false);
    }
  for (int n = 1; n <= SoldierCount; ++n) {
    TSoldier& s = W.Soldiers[n];
    const std::size_t i = static_cast<std::size_t>(n);
    if ((W.HeldByPlayer[n] || NameBack[i]) && !held[i] && KeptSeats[i].Token == 0 && n != 1) s.Name = BotNames[n];
    NameBack[i] = false;
    // A player who takes a bot's soldier starts from no frags and no deaths, not the bot's; one
    // who comes back into his own seat takes it with its frags.
    if (held[i] && !W.HeldByPlayer[n] && !returning[i]) s.Frags = s.Deaths = 0;
    if (held[static_cast<std::size_t>(n)] && !s.Active) {
      s.Active = true;
      s.Dead = true;
      s.Health = 0;
      s.RespawnTime = 45;
      s.DeathCounted = false;
    }
    W.HeldByPlayer[n] = held[static_cast<std::size_t>(n)];
  }
  if (Dedicated && !held[1]) W.Soldiers[1].Active = false;
  for (const TPeer& p : Peers)
    if (p.Used && p.Playing) W.Soldiers[p.Soldier].Name = p.Nick;

  // Joiners hear of a new match as the host's own log told of it.
  if (flags & RestartNewMatch) {
    WriteNotice(Out, "New game started... Map: " + CurrentMapName());
    SendAllPlaying(Out);
  }
  ++Epoch;
  ++Restarts;
  SeatRestartDue = false;
  LastRestartAt = Clock ? Clock() : 0;
  for (TPeer& p : Peers) p.KnownAt = 0, p.RateAt = 0, p.TroubleInSpan = false, p.InEpoch = false;  // the new session counts ticks afresh
  Mask = PlayerMask();
  if (flags & RestartNewMatch) HeardUpTo = 0;
  bool encoded = false;  // a host alone has nobody to send the match to
  for (int i = 0; i < MaxNetPeers; ++i) {
    const TPeer& p = Peers[static_cast<std::size_t>(i)];
    if (!p.Used || !p.Playing) continue;
    if (!encoded) EncodeMatch(W, MatchBytes), encoded = true;
    const uint8_t hers = static_cast<uint8_t>(i == resyncPeer ? flags | RestartResync : flags);
    WriteRestart(Out, Epoch, static_cast<uint8_t>(p.Soldier), Mask, hers, MatchBytes);
    Endpoint->Send(i, NetReliable, Out.data(), static_cast<int>(Out.size()));
  }
  Links->Reset(Epoch);
  for (int i = 0; i < MaxNetPeers; ++i)
    if (Peers[static_cast<std::size_t>(i)].Used && Peers[static_cast<std::size_t>(i)].Playing)
      Links->PeerOf[static_cast<std::size_t>(Links->Count++)] = i;
  StartSession(Mask, Dedicated ? 0 : 1);
  if (Replay) Replay->State(W, Mask);
  UpdateDiscoveryAnswer();
  Endpoint->Flush();
}

void TNetGame::TakeHello(int peer, const TNetMessage& m) {
  TPeer& p = Peers[static_cast<std::size_t>(peer)];
  auto refuse = [&](const std::string& why) {
    WriteRefuse(Out, why);
    Endpoint->Send(peer, NetReliable, Out.data(), static_cast<int>(Out.size()));
    Endpoint->Disconnect(peer);
  };
  if (m.Protocol != NetProtocolVersion || m.Version != Version)
    return refuse("The host plays another version of the game (" + NetSafeText(Version, NetNameCapacity) + ")");
  int seat = 0;
  std::string nick = m.Text;
  // A player coming back with the token of his seat takes it again: a seat kept since his link
  // was lost, or one whose old link the host has not yet found lost (that link is let go).
  if (m.Token != 0) {
    for (int n = 1; n <= SoldierCount && !seat; ++n) {
      TKeptSeat& kept = KeptSeats[static_cast<std::size_t>(n)];
      if (kept.Token != m.Token) continue;
      seat = n;
      nick = kept.Nick;
      kept = TKeptSeat{};
    }
    for (int i = 0; i < MaxNetPeers && !seat; ++i) {
      TPeer& old = Peers[static_cast<std::size_t>(i)];
      if (i == peer || !old.Used || !old.Playing || old.Token != m.Token) continue;
      seat = old.Soldier;
      nick = old.Nick;
      Endpoint->Drop(i);
      for (int k = 0; k < Links->Count; ++k)
        if (Links->PeerOf[static_cast<std::size_t>(k)] == i) Links->PeerOf[static_cast<std::size_t>(k)] = -1;
      old = TPeer{};
    }
  }
  const bool back = seat != 0;
  // Else the kind of match seats him; a seat given to a joiner whose restart is still to come is
  // his already, and so is one kept for a player who lost his link.
  if (!back) {
    uint8_t promised = 0;
    for (const TPeer& q : Peers)
      if (q.Used && q.Playing && W.Soldiers.InRange(q.Soldier))
        promised = static_cast<uint8_t>(promised | 1u << (q.Soldier - 1));
    for (int n = 1; n <= SoldierCount; ++n)
      if (KeptSeats[static_cast<std::size_t>(n)].Token != 0) promised = static_cast<uint8_t>(promised | 1u << (n - 1));
    seat = JoinerSeat(W, promised, Dedicated);
  }
  if (!seat) return refuse("The game is full.");
  p.Playing = true;
  p.Soldier = seat;
  p.Nick = UniqueNick(nick.empty() ? "Player " + std::to_string(seat) : nick, peer);
  p.Returning = back;
  p.Token = back ? m.Token : NewToken();
  p.HeardAt = Clock ? Clock() : 0;
  WriteSeat(Out, p.Token);
  Endpoint->Send(peer, NetReliable, Out.data(), static_cast<int>(Out.size()));
  const std::string line = p.Nick + (back ? " is back in his seat" : " has joined the game");
  Log(line);
  WriteNotice(Out, line);
  SendAllPlaying(Out, peer);
  SeatsChanged();
}

// The seats changed: the session starts again now, or when RestartSpacing has passed since the
// last restart (so a stream of joins and leaves costs one restart a second, not one each).
void TNetGame::SeatsChanged() {
  const double now = Clock ? Clock() : 0;
  if (now - LastRestartAt >= RestartSpacing) return RestartAsHost(0);
  SeatRestartDue = true;
}

// The nickname as it may be used in this game: one that reads like another player's (the host's
// included) gets the first number that makes it unique, "NICK (2)", cut to fit.
std::string TNetGame::UniqueNick(const std::string& wanted, int peer) const {
  auto taken = [&](std::string_view nick) {
    if (!Dedicated && SameNick(nick, W.Soldiers[1].Name.View())) return true;
    for (int i = 0; i < MaxNetPeers; ++i) {
      const TPeer& p = Peers[static_cast<std::size_t>(i)];
      if (i != peer && p.Used && p.Playing && SameNick(nick, p.Nick)) return true;
    }
    return false;
  };
  if (!taken(wanted)) return wanted;
  for (int n = 2;; ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    const std::string nick = wanted.substr(0, NetNameCapacity - suffix.size()) + suffix;
    if (!taken(nick)) return nick;
  }
}

void TNetGame::PeerLeft(int peer, const std::string& how, bool keepSeat) {
  TPeer& p = Peers[static_cast<std::size_t>(peer)];
  std::string line = p.Nick + how;
  if (keepSeat && p.Soldier >= 1 && p.Soldier <= SoldierCount) {
    KeptSeats[static_cast<std::size_t>(p.Soldier)] = TKeptSeat{p.Nick, p.Token, (Clock ? Clock() : 0) + SeatKeptFor};
    line += ": his seat is kept for " + std::to_string(static_cast<int>(SeatKeptFor)) + " s";
  }
  p.Playing = false;
  p.Used = false;
  // Until the session starts again nothing that comes under this peer's number is his.
  for (int k = 0; k < Links->Count; ++k)
    if (Links->PeerOf[static_cast<std::size_t>(k)] == peer) Links->PeerOf[static_cast<std::size_t>(k)] = -1;
  Log(line);
  WriteNotice(Out, line);
  SendAllPlaying(Out, peer);
  SeatsChanged();
}

// A player let go by the rules is told why (so his machine gives up rather than come back into
// his seat), and so is everyone else.
void TNetGame::DropPlayer(int peer, const std::string& why) {
  WriteRefuse(Out, "Dropped by the host: " + why);
  Endpoint->Send(peer, NetReliable, Out.data(), static_cast<int>(Out.size()));
  Endpoint->Disconnect(peer);
  PeerLeft(peer, " was dropped: " + why);
}

void TNetGame::SendAllPlaying(const std::vector<uint8_t>& message, int except) {
  for (int i = 0; i < MaxNetPeers; ++i) {
    const TPeer& p = Peers[static_cast<std::size_t>(i)];
    if (i != except && p.Used && p.Playing) Endpoint->Send(i, NetReliable, message.data(), static_cast<int>(message.size()));
  }
}

// Links of the address of `address` ("A.B.C.D:PORT") that have not said who they are.
int TNetGame::UnseatedFrom(const std::string& address) const {
  const std::string ip = address.substr(0, address.rfind(':'));
  int n = 0;
  for (const TPeer& p : Peers) n += p.Used && !p.Playing && p.Address.substr(0, p.Address.rfind(':')) == ip;
  return n;
}

bool TNetGame::Flooding(int peer, int size) {
  TPeer& p = Peers[static_cast<std::size_t>(peer)];
  const double now = Clock ? Clock() : 0;
  if (now - p.WindowStart >= 1) p.WindowStart = now, p.WindowMessages = 0, p.WindowBytes = 0;
  ++p.WindowMessages;
  p.WindowBytes += size;
  if (p.WindowMessages <= FloodMessages && p.WindowBytes <= FloodBytes) return false;
  Endpoint->Drop(peer);
  if (p.Playing) PeerLeft(peer, " was dropped: too many messages");
  p = TPeer{};
  return true;
}

void TNetGame::HostHeard(int peer, const TNetMessage& m) {
  TPeer& p = Peers[static_cast<std::size_t>(peer)];
  if (m.Kind == TNetKind::KeepAlive) return;
  if (m.Kind == TNetKind::Leave) {
    if (p.Playing) PeerLeft(peer, " has left the game");
    p = TPeer{};
    return Endpoint->Disconnect(peer);
  }
  if (!p.Playing) {
    if (m.Kind == TNetKind::Hello) return TakeHello(peer, m);
    ++BadMessages;
    return;
  }
  switch (m.Kind) {
    case TNetKind::Inputs:
      if (m.Epoch == Epoch) {
        Links->Arrived(peer, m.Payload, m.PayloadSize);  // the tick he claims in it is not used
        p.InEpoch = true;
      }
      return;
    case TNetKind::Chat: {
      if (!TakeChatLine(p.ChatLines, p.ChatAt, Clock ? Clock() : 0)) {
        ++ChatDropped;
        return;
      }
      // The line is the sender's, whatever soldier he names.
      LogChat(p.Nick, m.Text);
      WriteChat(Out, static_cast<uint8_t>(p.Soldier), m.Text);
      SendAllPlaying(Out, peer);
      return;
    }
    case TNetKind::Digest: {
      if (m.Epoch != Epoch) return;
      TDigestNote& note = DigestNotes[static_cast<std::size_t>(DigestNext)];
      DigestNext = (DigestNext + 1) % static_cast<int>(DigestNotes.size());
      note = TDigestNote{m.Epoch, m.Tick, m.Digest, peer};
      CompareDigests();
      return;
    }
    default:
      ++BadMessages;
  }
}

uint64_t TNetGame::NewToken() {
  std::random_device device;
  uint64_t token = 0;
  while (token == 0) token = uint64_t{device()} << 32 | device();
  return token;
}

// Once a second the host measures each player's round trip (its own is 0) and tells everyone, for
// the score tables.
void TNetGame::SendRoundTrips() {
  const double now = Clock ? Clock() : 0;
  if (Role != TRole::Host || !Endpoint || now < RoundTripsAt + 1) return;
  RoundTripsAt = now;
  std::array<uint16_t, SoldierCount> ms;
  ms.fill(NoRoundTrip);
  if (!Dedicated) ms[0] = 0;
  uint8_t trouble = 0;
  for (int i = 0; i < MaxNetPeers; ++i) {
    const TPeer& p = Peers[static_cast<std::size_t>(i)];
    if (p.Used && p.Playing && p.Soldier >= 1 && p.Soldier <= SoldierCount) {
      ms[static_cast<std::size_t>(p.Soldier - 1)] =
          static_cast<uint16_t>(std::clamp(Endpoint->RoundTripMs(i), 0, NoRoundTrip - 1));
      if (p.Trouble) trouble = static_cast<uint8_t>(trouble | 1u << (p.Soldier - 1));
    }
  }
  W.LinkTrouble = trouble;
  for (int n = 1; n <= SoldierCount; ++n) {
    const uint16_t v = ms[static_cast<std::size_t>(n - 1)];
    W.RoundTrip[n] = v == NoRoundTrip ? -1 : v;
  }
  WriteRoundTrips(Out, ms, trouble);
  SendAllPlaying(Out);
}

}  // namespace vorlax
