/*
 * Wraps one C stream that Create opens and Close or the destructor gives up; with no file open the
 * other steps fail with EBADF.
 */
#include "platform/FileWriter.h"

#include <cerrno>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace vorlax {

// A writer dropped with its file open closes it.
FileWriter::~FileWriter() {
  if (File) std::fclose(File);
}

bool FileWriter::Create(const std::string& path) {
  if (File) std::fclose(File);
  File = std::fopen(path.c_str(), "wb");
  return File != nullptr;
}

bool FileWriter::Write(const uint8_t* data, std::size_t size) {
  if (!File) return errno = EBADF, false;
  return std::fwrite(data, 1, size, File) == size;
}

bool FileWriter::Sync() {
  if (!File) return errno = EBADF, false;
  // fsync sees only what has left the C library's buffer.
  if (std::fflush(File) != 0) return false;
#if defined(__unix__) || defined(__APPLE__)
  return ::fsync(::fileno(File)) == 0;
#else
  return true;
#endif
}

bool FileWriter::Close() {
  if (!File) return errno = EBADF, false;
  std::FILE* f = File;
  // Cleared first: fclose ends the stream even when it fails, and the destructor must not close it
  // again.
  File = nullptr;
  return std::fclose(f) == 0;
}

}  // namespace vorlax
