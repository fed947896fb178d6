// Small services of the operating system the game needs: the error box, directory search and the
// desktop cursor position.
#pragma once

#include <string>
#include <vector>

namespace vorlax {

// Names (not paths) of the regular files in `directory` whose names end in `extension`
// (compared without regard to case, e.g. ".map"), sorted by name. Empty if the folder is missing.
std::vector<std::string> FindFiles(const std::string& directory, const std::string& extension);

}  // namespace vorlax
