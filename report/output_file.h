// A picture file written whole or not at all: the bytes go to a temporary
// file beside it, which replaces the file only once it is complete, so a
// failed write leaves an older picture as it was.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "toolkit/result/result.h"

namespace report {

class OutputFile {
 public:
  // The file begun, or the reason in German why it cannot be made.
  static tk::Result<std::unique_ptr<OutputFile>> create(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool write(const void* data, size_t size);
  // Fails with the reason if a write failed so far.
  tk::Result<void> written() const;
  // Puts the file in its place; fails with the reason if any write failed.
  tk::Result<void> commit();

  // Owns `file`, open for writing at `part`; create() is the way to get one.
  OutputFile(std::string path, std::string part, std::FILE* file);

 private:
  std::string path_, part_;
  std::FILE* file_;
  int writeError_ = 0;
  bool committed_ = false;
};

// Why a file could not be written, from the errno of the attempt: the cause a
// user can act on, in German.
std::string WriteFailure(const std::string& path, int error);

}  // namespace report
