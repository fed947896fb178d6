// How the machines of a game played together reach each other: byte messages to and from the
// other peers, numbered 0.. in the order this machine knows them. A message may be lost,
// duplicated, delayed or arrive out of order; the session copes with all of it.
#pragma once

#include <cstdint>

namespace vorlax {

class TTransport {
 public:
  virtual ~TTransport() = default;
  // Sends `size` bytes to peer `to`; a message that cannot be sent is simply lost.
  virtual void Send(int to, const uint8_t* data, int size) = 0;
  // Takes the next message that has arrived into `buffer` (at most `capacity` bytes; a longer one
  // is cut to `capacity` and so fails the size checks), with its sender in `from`. Returns the
  // message's size, or -1 when nothing is waiting.
  virtual int Receive(int& from, uint8_t* buffer, int capacity) = 0;
};

}  // namespace vorlax
