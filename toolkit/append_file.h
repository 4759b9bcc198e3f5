// A file that only grows: each append is one write of whole bytes at the end,
// so a process killed between two appends leaves every earlier one complete.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "toolkit/result/result.h"

namespace tk {

class AppendFile {
 public:
  // Opens path for appending, creating it if it does not exist. head gets up
  // to headLimit bytes from the file's start (empty for a new file), so the
  // caller can see what it is appending to. Fails with the system's words.
  static Result<std::unique_ptr<AppendFile>> open(const std::string& path, size_t headLimit, std::string& head);
  struct Opened {  // what open() found; use open() to make one
    int fd;
    bool endsAtLine;
  };
  AppendFile(Opened opened, std::string path) : fd_(opened.fd), path_(std::move(path)), endsAtLine_(opened.endsAtLine) {}
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  ~AppendFile();  // syncs and closes

  // Whether the file is empty, or its last byte is a line feed.
  bool endsAtLine() const { return endsAtLine_; }
  // Writes bytes at the end in one call where the system allows; fails when
  // not all of them could be written, the file then cut back to its length
  // before the call (no torn piece is left at its end).
  Result<void> append(std::string_view bytes);
  // Forces what was appended onto the disk.
  Result<void> sync();
  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
  bool endsAtLine_;
};

}  // namespace tk
