// The silent sound library: used when no audio device opens and by the headless runner. It hands
// out handles as a real library would (so the game's bookkeeping runs unchanged) and plays nothing.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/SoundLibrary.h"

namespace vorlax {

namespace {

class SilentSoundLibrary final : public SoundLibrary {
 public:
  bool Init(int, int) override { return true; }
  void Close() override {}
  int SampleLoad(const std::string& path) override { return Exists(path) ? NextHandle() : 0; }
  void SampleFree(int) override {}
  int PlaySound(int) override { return -1; }  // no channel: nothing sounds
  void SetVolume(int, int) override {}
  int StreamOpen(const std::string& path) override { return Exists(path) ? NextHandle() : 0; }
  bool StreamPlay(int stream) override { return stream > 0; }
  void StreamClose(int) override {}
  int StreamGetTimeMs(int) override { return 0; }
  int StreamGetLengthMs(int) override { return 0; }

 private:
  static bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
  }
  int NextHandle() {
    if (LastHandle < 1000000000) ++LastHandle;
    return LastHandle;
  }
  int LastHandle = 0;
};

}  // namespace

std::unique_ptr<SoundLibrary> MakeSilentSoundLibrary() { return std::make_unique<SilentSoundLibrary>(); }

}  // namespace vorlax
