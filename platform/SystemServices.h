// Small services of the operating system the game needs: the error box, directory search and the
// desktop cursor position.
#pragma once

#include <string>
#include <vector>

namespace vorlax {

// Names (not paths) of the regular files in `directory` whose names end in `extension`
// (compared without regard to case, e.g. ".map"), sorted by name. Empty if the folder is missing.
// When `others` is given, it receives the names with that ending that are not regular files (a
// pipe, a device, a folder), sorted, so the caller can say that they were passed over.
std::vector<std::string> FindFiles(const std::string& directory, const std::string& extension,
                                   std::vector<std::string>* others = nullptr);

// Whether something exists at `path` (a symbolic link is followed) that is not a regular file: a
// pipe or a device, which could block whoever opens it, or a folder. Looking never opens it.
bool IsNonRegularFile(const std::string& path);

}  // namespace vorlax
