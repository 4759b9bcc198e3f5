// Reading and saving a large profile, as a long-used one or one filled by
// another program may be: the registry sections of every nickname ever
// registered, and the best list last. Each at 50 MB and 250 MB, beside its
// floor, and the ratio of the two printed at the end:
//   LoadBestList/fresh   the start: a new INI object, the 20 reads of the list
//   PlainRead            its floor: the file read into fresh memory, nothing else
//   SaveBestList         the end of a run: the 20 entries of the list in one save
//   SaveFloor            its floor: the file read, written to a temporary beside
//                        it, flushed, renamed over it and the folder flushed
//   LoadBestList/again   a close of the list: the same object, the file unchanged
//   ReadString/kept      one read on an object that has read before
//   ScanPerRead          what one read cost when every read scanned the file
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "store/profile_names.h"
#include "store/profile_rows.h"
#include "store/scramble.h"
#include "toolkit/ini_file.h"
#include "toolkit/ini_text.h"

namespace {

constexpr int kSizesMB[] = {50, 250};

// A profile of about megabytes MB (10^6 bytes), made once in a folder
// removed at exit.
class Profile {
 public:
  explicit Profile(int megabytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "aw-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
    path_ = dir_ + "/" + std::string(ProfileFileName);
    const size_t bytes = static_cast<size_t>(megabytes) * 1000 * 1000 - 4096;
    std::string text;
    text.reserve(bytes + 4096);
    char nick[6] = {};
    for (unsigned n = 0; text.size() < bytes; ++n) {
      std::snprintf(nick, sizeof nick, "%05u", n % 100000);
      nick[0] = static_cast<char>('A' + (n / 100000) % 26);
      nick[1] = static_cast<char>('A' + (n / 2600000) % 26);
      text += "[" + ScrambleText(nick, ScrambleKey) + "]\r\n" + std::string(RegistryKey) + "=" +
              ScrambleText("12345", ScrambleKey) + "\r\n";
    }
    tk::IniFile ini(path_);
    std::ofstream(path_, std::ios::binary) << text;
    WriteEntries(ini, Rows(0));
    size_ = std::filesystem::file_size(path_);
  }
  ~Profile() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }
  const std::string& dir() const { return dir_; }
  uintmax_t size() const { return size_; }

  // The best list's entries, in one of two versions of the same length.
  static std::vector<tk::IniEntry> Rows(int version) {
    std::vector<tk::IniEntry> rows;
    for (int row = 0; row < ListRows; ++row)
      AddRowEntries(rows, row, std::to_string(400 + 10 * row + version), "31.12.2026  ABCDE");
    return rows;
  }

 private:
  std::string dir_, path_;
  uintmax_t size_ = 0;
};

const Profile& TheProfile(int megabytes) {
  static std::map<int, std::unique_ptr<Profile>> profiles;
  std::unique_ptr<Profile>& p = profiles[megabytes];
  if (!p) p = std::make_unique<Profile>(megabytes);
  return *p;
}

void LoadList(const tk::IniFile& ini) {
  for (int row = 0; row < ListRows; ++row) {
    std::string time = LoadTimeText(ini, row);
    std::string name = LoadNameText(ini, row);
    if (time.size() != 3 || name != "31.12.2026  ABCDE") std::abort();
    benchmark::DoNotOptimize(time);
    benchmark::DoNotOptimize(name);
  }
}

void Count(benchmark::State& state, const Profile& p) {
  state.counters["profile_MB"] = static_cast<double>(p.size()) / 1e6;
}

void LoadBestListFresh(benchmark::State& state) {
  const Profile& p = TheProfile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    tk::IniFile ini(p.path());
    LoadList(ini);
  }
  Count(state, p);
}

// The whole file into memory not touched before, as a load must have it.
std::unique_ptr<char[]> ReadPlain(const std::string& path, size_t& size) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) std::abort();
  size = static_cast<size_t>(st.st_size);
  std::unique_ptr<char[]> bytes(new char[size]);
  for (size_t have = 0; have < size;) {
    ssize_t n = ::read(fd, bytes.get() + have, size - have);
    if (n <= 0) std::abort();
    have += static_cast<size_t>(n);
  }
  ::close(fd);
  return bytes;
}

void PlainRead(benchmark::State& state) {
  const Profile& p = TheProfile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    size_t size = 0;
    std::unique_ptr<char[]> bytes = ReadPlain(p.path(), size);
    benchmark::DoNotOptimize(bytes.get());
  }
  Count(state, p);
}

void SaveBestList(benchmark::State& state) {
  const Profile& p = TheProfile(static_cast<int>(state.range(0)));
  tk::IniFile ini(p.path());
  LoadList(ini);
  const std::vector<tk::IniEntry> rows[] = {Profile::Rows(1), Profile::Rows(0)};
  int version = 0;
  for (auto _ : state) {
    WriteEntries(ini, rows[version]);
    version ^= 1;
  }
  Count(state, p);
}

void SaveFloor(benchmark::State& state) {
  const Profile& p = TheProfile(static_cast<int>(state.range(0)));
  const std::string temp = p.dir() + "/floor.tmp";
  for (auto _ : state) {
    size_t size = 0;
    std::unique_ptr<char[]> bytes = ReadPlain(p.path(), size);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    for (size_t done = 0; done < size;) {
      ssize_t n = ::write(fd, bytes.get() + done, size - done);
      if (n <= 0) std::abort();
      done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), p.path().c_str()) != 0) std::abort();
    int folder = ::open(p.dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(folder);
    ::close(folder);
  }
  Count(state, p);
}

void LoadBestListAgain(benchmark::State& state) {
  const Profile& p = TheProfile(static_cast<int>(state.range(0)));
  tk::IniFile ini(p.path());
  LoadList(ini);
  for (auto _ : state) LoadList(ini);
}

void ReadStringKept(benchmark::State& state) {
  const Profile& p = TheProfile(static_cast<int>(state.range(0)));
  tk::IniFile ini(p.path());
  ini.ReadString(TimesSection, TimeKey(0), "");
  for (auto _ : state) benchmark::DoNotOptimize(ini.ReadString(TimesSection, TimeKey(9), ""));
}

// The file read and scanned line by line for one value, as every read did
// before the parsed text was kept.
void ScanPerRead(benchmark::State& state) {
  const Profile& p = TheProfile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::ifstream in(p.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    benchmark::DoNotOptimize(tk::ini_text::find(text, TimesSection, TimeKey(9)));
  }
}

// Interleaved, each figure beside its floor, so that a change of the
// machine's load meets both.
void Register() {
  for (int mb : kSizesMB) {
    benchmark::RegisterBenchmark("PlainRead", PlainRead)->Arg(mb)->Unit(benchmark::kMillisecond)->MinTime(2);
    benchmark::RegisterBenchmark("LoadBestList/fresh", LoadBestListFresh)
        ->Arg(mb)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2);
    benchmark::RegisterBenchmark("SaveFloor", SaveFloor)->Arg(mb)->Unit(benchmark::kMillisecond)->MinTime(2);
    benchmark::RegisterBenchmark("SaveBestList", SaveBestList)->Arg(mb)->Unit(benchmark::kMillisecond)->MinTime(2);
  }
  benchmark::RegisterBenchmark("LoadBestList/again", LoadBestListAgain)->Arg(50)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ReadString/kept", ReadStringKept)->Arg(50)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ScanPerRead", ScanPerRead)->Arg(50)->Unit(benchmark::kMillisecond)->MinTime(2);
}

// The console's table, then each figure's ratio to its floor.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ratio = [&](const std::string& figure, const std::string& floor, int mb) {
      const std::string suffix = "/" + std::to_string(mb) + "/min_time:2.000";
      auto f = times_.find(figure + suffix), g = times_.find(floor + suffix);
      if (f == times_.end() || g == times_.end() || g->second <= 0) return;
      std::printf("ratio %s/%s at %d MB: %.2f (%.1f ms / %.1f ms)\n", figure.c_str(), floor.c_str(), mb,
                  f->second / g->second, f->second, g->second);
    };
    for (int mb : kSizesMB) {
      ratio("LoadBestList/fresh", "PlainRead", mb);
      ratio("SaveBestList", "SaveFloor", mb);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Register();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
