#include "game/world/MessageLog.h"

#include <string>
#include <vector>

namespace vorlax {

void AddMessage(TWorld& W, std::string_view text) {
  std::vector<std::string>& log = W.Console.Log;
  if (log.size() >= MessageLogLines)
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() - MessageLogLines + 1));
  log.emplace_back(text);
}

void AddChatLine(TWorld& W, std::string_view name, std::string_view text) {
  std::string line(name);
  line += " : ";
  line += text;
  AddMessage(W, line);
}

}  // namespace vorlax
