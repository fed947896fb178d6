// Files that appear whole: what others read (the options, the headless runner's dumps and
// renders) is written beside its target and renamed over it, so a reader finds either the old
// file or all of the new one, never a part, and a failed write leaves the old file as it was.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace vorlax {

enum class TDurability {
  Synced,   // the file and its folder are synced before and after the rename: after a power
            // loss either the old or the new file is there whole
  Visible,  // only atomic for readers on a running system (a dump a test polls for)
};

// Writes `bytes` as the file at `path` through a temporary file beside it, renamed over `path`
// once complete. `old`: the status of the file replaced, whose mode and (where the system allows)
// owner and group the new file keeps; null for a new file, made by the umask. False on failure,
// errno saying why, with the temporary file removed and the target untouched.
bool ReplaceFile(const std::string& path, std::string_view bytes, const struct stat* old = nullptr,
                 TDurability durability = TDurability::Synced);

}  // namespace vorlax
