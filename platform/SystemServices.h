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

// The path of the running program (empty when the system does not say).
std::string OwnProgramPath();
// Runs the program `argv[0]` with the arguments after it, in this process's folder and
// environment, and waits for it to end: its exit status, or -1 when it could not be started or
// did not end by itself.
int RunProgramAndWait(const std::vector<std::string>& argv);

}  // namespace vorlax
