// Sets an environment variable while it lives and puts back what was there before (the value,
// or its absence), so that one test's device choice never reaches the next test.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace vorlax::test {

inline std::optional<std::string> EnvValue(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

class TScopedEnv {
 public:
  TScopedEnv(const char* name, const char* value) : Name(name), Old(EnvValue(name)) { setenv(name, value, 1); }
  ~TScopedEnv() {
    if (Old)
      setenv(Name, Old->c_str(), 1);
    else
      unsetenv(Name);
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  const char* Name;
  std::optional<std::string> Old;
};

}  // namespace vorlax::test
