// The rollback session of a game played together over its links: a star around the host.
#include "game/net/NetGame.h"

#include <array>
#include <memory>
#include <utility>

#include "game/net/NetGameParts.h"

namespace vorlax {

using namespace netgame;

void TNetGame::StartSession(uint8_t mask, int local) {
  std::array<bool, SessionSlots + 1> slots{};
  for (int n = 1; n <= SessionSlots; ++n) slots[static_cast<std::size_t>(n)] = (mask >> (n - 1)) & 1u;
  // The links of the star, built as StarLinks builds them: the host (peer 0) sends each joiner
  // every player's input but the joiner's own and hears from it only the joiner's; a joiner sends
  // its own and hears everyone else's. Peer p's soldier is slotOf[p]: for the host, its own (none
  // for a dedicated host) and its links' joiners' in the links' order; for a joiner, the others'
  // (in any order: it has one link) and its own last.
  std::array<int, MaxNetPeers + 1> slotOf{};
  int peers = 0;
  if (Role == TRole::Host) {
    slotOf[static_cast<std::size_t>(peers++)] = local;
    for (int k = 0; k < Links->Count; ++k)
      slotOf[static_cast<std::size_t>(peers++)] =
          Peers[static_cast<std::size_t>(Links->PeerOf[static_cast<std::size_t>(k)])].Soldier;
  } else {
    for (int n = 1; n <= SessionSlots; ++n)
      if (slots[static_cast<std::size_t>(n)] && n != local) slotOf[static_cast<std::size_t>(peers++)] = n;
    if (peers == 0) slotOf[static_cast<std::size_t>(peers++)] = 0;  // a dedicated host's one joiner
    slotOf[static_cast<std::size_t>(peers++)] = local;
  }
  std::array<TSessionLink, MaxNetPeers> links{};
  const int count = StarLinks(Role == TRole::Host ? 0 : peers - 1, slotOf.data(), peers, links.data());
  for (int k = 0; k < count; ++k) {
    TSessionLink& l = links[static_cast<std::size_t>(k)];
    l.Sends[0] = l.Accepts[0] = false;  // no soldier: nothing travels for it
    // The host decides a late joiner's ticks rather than wait for them, and what it decides for
    // this machine's soldier stands on the joiner.
    l.Decided = Role == TRole::Host ? slotOf[static_cast<std::size_t>(k + 1)] : local;
  }
  // The rules start afresh; the session keeps its buffers (a state ring of the whole match).
  auto rules = std::make_unique<TRules>(*this);
  rules->HeardUpTo = HeardUpTo;
  if (Session && SessionOwner == Links.get())
    Session->Restart(*rules, slots, local, links.data(), count);
  else
    Session = std::make_unique<TMatchSession>(*rules, *Links, slots, local, links.data(), count);
  SessionOwner = Links.get();
  Rules = std::move(rules);
  DigestNotes = {};
  PreviousActions = W.Actions;
}

}  // namespace vorlax
