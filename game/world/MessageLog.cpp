#include "game/world/MessageLog.h"

#include <string>

namespace vorlax {

// Appends one line at the end of the log; the log only grows.
void AddMessage(TWorld& W, std::string_view text) { W.Console.Log.emplace_back(text); }

void AddChatLine(TWorld& W, std::string_view name, std::string_view text) {
  std::string line(name);
  line += " : ";
  line += text;
  AddMessage(W, line);
}

}  // namespace vorlax
