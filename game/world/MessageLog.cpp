#include "game/world/MessageLog.h"

#include <string>
#include <vector>

namespace vorlax {

namespace {

// The first byte of a chat line in the log: a control byte, never typed nor received, and taken
// off any other line that would begin with it, so only a chat line does.
constexpr char ChatMark = '\x01';

void Append(TWorld& W, std::string_view text) {
  std::vector<std::string>& log = W.Console.Log;
  if (log.size() >= MessageLogLines)
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() - MessageLogLines + 1));
  log.emplace_back(text);
}

}  // namespace

void AddMessage(TWorld& W, std::string_view text) {
  if (IsChatLine(text)) text.remove_prefix(1);  // only a chat line is marked as one
  Append(W, text);
}

void AddChatLine(TWorld& W, std::string_view name, std::string_view text) {
  std::string line(1, ChatMark);
  line += name;
  line += " : ";
  line += text;
  Append(W, line);
}

bool IsChatLine(std::string_view line) { return !line.empty() && line.front() == ChatMark; }

std::string_view LogLineText(std::string_view line) { return IsChatLine(line) ? line.substr(1) : line; }

void ShowPlayerNotice(TWorld& W, std::string_view text) {
  W.Notice.Text = text;
  W.Notice.Time = NoticeShownTicks;
}

}  // namespace vorlax
