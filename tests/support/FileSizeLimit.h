// A low file size limit for the process (as a full disk or a quota would give) while it lives:
// writes beyond it fail with EFBIG, whoever runs the tests, root included.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace vorlax::test {

class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &Old);
    OldHandler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of killing the test
    rlimit low = Old;
    low.rlim_cur = bytes;
    Ok = setrlimit(RLIMIT_FSIZE, &low) == 0;
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, OldHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
  bool Ok = false;

 private:
  rlimit Old{};
  void (*OldHandler)(int) = nullptr;
};

}  // namespace vorlax::test
