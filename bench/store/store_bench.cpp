// Reading a 50 MB profile, as a long-used one or one filled by another
// program may be: the ten registry sections of every nickname ever
// registered, and the best list last.
//   LoadBestList/fresh   the start: a new INI object, the 20 reads of the list
//   LoadBestList/again   a close of the list: the same object, the file unchanged
//   ReadString/fresh     one read on a new object (the file read and parsed)
//   ReadString/kept      one read on an object that has read before
//   ScanPerRead          what one read cost when every read scanned the file
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "store/profile_names.h"
#include "store/profile_rows.h"
#include "store/scramble.h"
#include "toolkit/ini_file.h"
#include "toolkit/ini_text.h"

namespace {

constexpr size_t kProfileBytes = 50u << 20;

// The profile, made once in a folder removed at exit.
class Profile {
 public:
  Profile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "aw-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
    path_ = dir_ + "/" + std::string(ProfileFileName);
    std::string text;
    text.reserve(kProfileBytes + 4096);
    char nick[6] = {};
    for (unsigned n = 0; text.size() < kProfileBytes; ++n) {
      std::snprintf(nick, sizeof nick, "%05u", n % 100000);
      nick[0] = static_cast<char>('A' + (n / 100000) % 26);
      text += "[" + ScrambleText(nick, ScrambleKey) + "]\r\n" + std::string(RegistryKey) + "=" +
              ScrambleText("12345", ScrambleKey) + "\r\n";
    }
    tk::IniFile ini(path_);
    std::ofstream(path_, std::ios::binary) << text;
    std::vector<tk::IniEntry> rows;
    for (int row = 0; row < ListRows; ++row) AddRowEntries(rows, row, "0" + std::to_string(40 + row), "31.12.2026  ABCDE");
    WriteEntries(ini, rows);
    size_ = std::filesystem::file_size(path_);
  }
  ~Profile() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }
  uintmax_t size() const { return size_; }

 private:
  std::string dir_, path_;
  uintmax_t size_ = 0;
};

const Profile& TheProfile() {
  static const Profile profile;
  return profile;
}

void LoadList(const tk::IniFile& ini) {
  for (int row = 0; row < ListRows; ++row) {
    std::string time = LoadTimeText(ini, row);
    std::string name = LoadNameText(ini, row);
    if (time != "0" + std::to_string(40 + row) || name != "31.12.2026  ABCDE") std::abort();
    benchmark::DoNotOptimize(time);
    benchmark::DoNotOptimize(name);
  }
}

void LoadBestListFresh(benchmark::State& state) {
  const Profile& p = TheProfile();
  for (auto _ : state) {
    tk::IniFile ini(p.path());
    LoadList(ini);
  }
  state.counters["profile_MB"] = static_cast<double>(p.size()) / (1 << 20);
}

void LoadBestListAgain(benchmark::State& state) {
  const Profile& p = TheProfile();
  tk::IniFile ini(p.path());
  LoadList(ini);
  for (auto _ : state) LoadList(ini);
}

void ReadStringFresh(benchmark::State& state) {
  const Profile& p = TheProfile();
  for (auto _ : state) {
    tk::IniFile ini(p.path());
    benchmark::DoNotOptimize(ini.ReadString(TimesSection, TimeKey(9), ""));
  }
}

void ReadStringKept(benchmark::State& state) {
  const Profile& p = TheProfile();
  tk::IniFile ini(p.path());
  ini.ReadString(TimesSection, TimeKey(0), "");
  for (auto _ : state) benchmark::DoNotOptimize(ini.ReadString(TimesSection, TimeKey(9), ""));
}

// The file read and scanned line by line for one value, as every read did
// before the parsed text was kept.
void ScanPerRead(benchmark::State& state) {
  const Profile& p = TheProfile();
  for (auto _ : state) {
    std::ifstream in(p.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    benchmark::DoNotOptimize(tk::ini_text::find(text, TimesSection, TimeKey(9)));
  }
}

BENCHMARK(LoadBestListFresh)->Name("LoadBestList/fresh")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(LoadBestListAgain)->Name("LoadBestList/again")->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadStringFresh)->Name("ReadString/fresh")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ReadStringKept)->Name("ReadString/kept")->Unit(benchmark::kMicrosecond);
BENCHMARK(ScanPerRead)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
