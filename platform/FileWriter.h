// Writing a new file on the disk, one step a call: create it, write its bytes, make them durable,
// close it. The steps are the disk's own; a test derives a writer whose step fails, to show what a
// save leaves behind when the disk refuses it at that step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace vorlax {

class FileWriter {
 public:
  virtual ~FileWriter();
  // Each step gives false when it failed, errno saying why. Close is called once for every file
  // Create made, whatever failed in between, and closes it also when it reports a failure.
  virtual bool Create(const std::string& path);  // a new, empty file (one there is replaced)
  virtual bool Write(const uint8_t* data, std::size_t size);
  virtual bool Sync();  // the bytes written are on the disk
  virtual bool Close();

 private:
  std::FILE* File = nullptr;
};

}  // namespace vorlax
