// A plain-text table with columns padded to their widest cell, counted in
// characters (not bytes), so umlauts in nicknames keep the columns straight.
#pragma once

#include <string>
#include <vector>

namespace report {

class TextTable {
 public:
  enum class Align { kLeft, kRight };
  struct Column {
    std::string title;
    Align align;
  };

  explicit TextTable(std::vector<Column> columns);
  void addRow(std::vector<std::string> cells);
  std::string render() const;

 private:
  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> rows_;
};

// Characters in UTF-8 text: bytes that do not continue a sequence.
size_t Utf8Length(const std::string& text);

}  // namespace report
