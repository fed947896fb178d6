/*
 * Looks up files and starts other programs through std::filesystem and POSIX calls. The functions
 * share no state and need no order of calls. Failures come back as plain values (a shorter list,
 * false, an empty string or -1), so a caller cannot tell the cause.
 */
#include "platform/SystemServices.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace vorlax {

namespace {

bool EndsWithNoCase(const std::string& name, const std::string& ending) {
  if (ending.size() > name.size()) return false;
  // For "cave.MAP" and ".map" this is 8 - 4 = 4, so ".MAP" is compared; the length check above
  // keeps the subtraction from wrapping round.
  const std::size_t start = name.size() - ending.size();
  for (std::size_t i = 0; i < ending.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, which bytes from 0x80 up would
    // be where char is signed.
    const auto a = static_cast<unsigned char>(name[start + i]);
    const auto b = static_cast<unsigned char>(ending[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

}  // namespace

// Lists the folder without throwing: a missing or unreadable folder, or an entry that vanishes
// while we look, simply yields fewer names. Names are sorted by their bytes so every run of the
// game shows the same order.
std::vector<std::string> FindFiles(const std::string& directory, const std::string& extension,
                                   std::vector<std::string>* others) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  if (others) others->clear();
  std::error_code ec;
  fs::directory_iterator it(fs::path(directory), fs::directory_options::skip_permission_denied, ec);
  if (ec) return names;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code typeError;
    const fs::file_status st = it->status(typeError);
    if (typeError || !fs::exists(st)) continue;  // vanished, or a link to nothing
    const bool regular = fs::is_regular_file(st);
    std::string name = it->path().filename().string();
    if (!EndsWithNoCase(name, extension)) continue;
    if (regular)
      names.push_back(std::move(name));
    else if (others)
      others->push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  if (others) std::sort(others->begin(), others->end());
  return names;
}

// False also covers a missing path and a failed look-up, so it does not prove that a regular file
// is there.
bool IsNonRegularFile(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st);
}

std::string OwnProgramPath() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

int RunProgramAndWait(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  // The pointers borrow the strings of `argv`, which must stay unchanged until the spawn.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so EINTR waits again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // An exit status is 0..255, so -1 stays distinct; a child killed by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vorlax
