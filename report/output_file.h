// A picture file written whole or not at all: the bytes go to a temporary
// file beside it, which replaces the file only once it is complete, so a
// failed write leaves an older picture as it was.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace report {

class OutputFile {
 public:
  // Nothing, with the reason in German in `error`, when the file cannot be made.
  static std::unique_ptr<OutputFile> create(const std::string& path, std::string& error);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool write(const void* data, size_t size);
  // Why a write failed so far ("" if none).
  std::string failure() const;
  // Puts the file in its place; false with the reason if any write failed.
  bool commit(std::string& error);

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
