// Record files for the report's tests: lines built from the few columns a case
// is about, whole files written to a temporary directory removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace report_test {

namespace fs = std::filesystem;

inline const std::string kHeader = "time,nickname,run,trial,pattern,wait_ms,outcome,reaction_us,shown,average\r\n";

// One record line. `nicknameField` is written as given, so a case can quote it.
inline std::string Line(const std::string& nicknameField, const std::string& run, int trial, const std::string& outcome,
                        const std::string& reactionUs = "") {
  const std::string shown = outcome == "hit"           ? std::to_string(std::stoul(reactionUs) / 1000)
                            : outcome == "hold_passed" ? "- - -"
                                                       : "Fehler";
  const int pattern = outcome == "hold_passed" || outcome == "hold_broken" ? 5 : 1;
  return run.substr(0, 17) + "59.000," + nicknameField + "," + run + "," + std::to_string(trial) + "," +
         std::to_string(pattern) + ",1200," + outcome + "," + reactionUs + "," + shown + ",500\r\n";
}

inline std::string Record(const std::vector<std::string>& lines) {
  std::string text = kHeader;
  for (const std::string& l : lines) text += l;
  return text;
}

class TempDir {
 public:
  // A new directory of a random name (on Windows as on Linux, so no mkdtemp).
  TempDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      fs::path candidate = fs::temp_directory_path() / ("aw-report-" + std::to_string(random()));
      std::error_code ec;
      if (fs::create_directory(candidate, ec)) {
        path_ = candidate;
        return;
      }
    }
    throw std::runtime_error("no temporary directory could be made");
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string write(const std::string& name, const std::string& content) const {
    std::ofstream(file(name), std::ios::binary) << content;
    return file(name);
  }

 private:
  fs::path path_;
};

}  // namespace report_test
