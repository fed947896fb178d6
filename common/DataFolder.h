// Where both programs find their data: the folder "Data" in the working directory, or the one
// beside the executable when the working directory has none.
#pragma once

#include <string>

namespace vorlax {

// "Data" when the working directory holds a Data folder; else the Data folder beside the running
// executable when there is one; else "Data" (so a missing folder is reported by whatever reads it).
std::string FindDataDir();

}  // namespace vorlax
