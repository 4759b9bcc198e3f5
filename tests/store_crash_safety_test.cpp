// A writer killed at random moments never leaves a torn profile: after every
// kill the file is exactly one of the complete states the writes pass through,
// and the next save removes the temporaries killed writers left, and nothing
// else.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "store/profile_names.h"
#include "store/profile_rows.h"
#include "tests/store_fs_helpers.h"
#include "toolkit/ini_file.h"

namespace {

using store_test::Entries;
using store_test::ReadBytes;
using store_test::TempDir;

// Two complete lists of ten rows.
std::string TimeOf(int content, int row) { return content == 0 ? "0" + std::to_string(10 + row) : std::to_string(500 + row); }
std::string NameOf(int content, int row) {
  return content == 0 ? "01.01.2024  AAAA" + std::to_string(row) : "31.12.2025  BBBB" + std::to_string(row);
}

// The name a save gives its temporary: the file's name, ".save-", eight
// letters or digits, ".tmp".
bool IsTemporaryName(const std::string& name) {
  const std::string prefix = "Ampelwache.ini.save-", suffix = ".tmp";
  return name.size() == prefix.size() + 8 + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix) &&
         std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end() - static_cast<long>(suffix.size()),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Files beside the profile that look like a save's temporary but are not
// one, and so must stay.
const char* const kForeignFiles[] = {
    "Ampelwache.ini.ABC123",               // another program's temporary of the file
    "Ampelwache.ini.save-ABCDEFG.tmp",     // seven letters
    "Ampelwache.ini.save-ABCDEFGHI.tmp",   // nine
    "Ampelwache.ini.save-ABCD-FGH.tmp",    // not a letter
    "Ampelwache.ini.save-ABCDEFGH.tmp~",   // an editor's copy of one
    "Other.ini.save-ABCDEFGH.tmp",         // another file's
    "Ampelwache.ini.lock.save-ABCDEFGH.tmp",
};

// One pass: the whole list of one content, row by row, the time first.
void SaveList(tk::IniFile& ini, int content) {
  for (int row = 0; row < ListRows; ++row) SaveRow(ini, row, TimeOf(content, row), NameOf(content, row));
}

TEST(CrashSafetyTest, KilledWriterLeavesACompleteFile) {
  TempDir dir;
  const std::string path = dir.file("Ampelwache.ini");

  // Every state a writer passes through when it alternates the two lists,
  // starting from the first: after each single write, the file as it is then.
  std::set<std::string> states;
  std::string start;
  {
    TempDir scratch;
    tk::IniFile ini(scratch.file("Ampelwache.ini"));
    SaveList(ini, 0);
    start = *ReadBytes(ini.FileName());
    states.insert(start);
    for (int pass = 1; pass <= 2; ++pass)
      for (int row = 0; row < ListRows; ++row) {
        WriteScrambled(ini, TimesSection, TimeKey(row), TimeOf(pass % 2, row));
        states.insert(*ReadBytes(ini.FileName()));
        WriteScrambled(ini, NamesSection, NameKey(row), NameOf(pass % 2, row));
        states.insert(*ReadBytes(ini.FileName()));
      }
  }
  ASSERT_EQ(states.size(), 40u);

  std::mt19937 rng(424242);
  std::uniform_int_distribution<int> delayUs(0, 15000);  // about one pass of 40 writes;
  // A temporary as a writer on a file system without unnamed files leaves
  // it, and the foreign files.
  const std::string leftover = "Ampelwache.ini.save-Xy12Zw34.tmp";
  ASSERT_TRUE(IsTemporaryName(leftover));
  store_test::WriteBytes(dir.file(leftover), start);
  for (const char* name : kForeignFiles) store_test::WriteBytes(dir.file(name), name);
  const std::set<std::string> foreign(std::begin(kForeignFiles), std::end(kForeignFiles));

  int torn = 0, kills = 0;
  std::set<std::string> seen, temporaries, strays;
  const auto begin = std::chrono::steady_clock::now();
  for (; kills < 200 && std::chrono::steady_clock::now() - begin < std::chrono::seconds(8); ++kills) {
    store_test::WriteBytes(path, start);  // the test's own reset, not under test
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        tk::IniFile ini(path);
        for (int content = 1;; content ^= 1) SaveList(ini, content);
      } catch (...) {
        ::_exit(1);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;

    std::optional<std::string> now = ReadBytes(path);
    ASSERT_TRUE(now);
    if (!states.count(*now)) ++torn;
    seen.insert(*now);
    for (const std::string& name : Entries(dir.path())) {
      if (name == "Ampelwache.ini" || foreign.count(name)) continue;
      (IsTemporaryName(name) ? temporaries : strays).insert(name);
    }
  }
  EXPECT_EQ(torn, 0);
  EXPECT_TRUE(strays.empty()) << *strays.begin();
  temporaries.erase(leftover);
  RecordProperty("distinct_states_seen", static_cast<int>(seen.size()));
  RecordProperty("kills_that_left_a_temporary", static_cast<int>(temporaries.size()));
  // The temporary has no name until its last moment, so a killed write
  // rarely leaves one; a named temporary from the start would stay after
  // most kills.
  EXPECT_LE(temporaries.size(), static_cast<size_t>(kills / 10)) << "of " << kills << " kills";

  // The next save removes every temporary killed writers left (only a lock
  // holder makes them, so none is in use), and no other file.
  tk::IniFile ini(path);
  SaveRow(ini, 0, "001", "x");
  std::set<std::string> after;
  for (const std::string& name : Entries(dir.path()))
    if (name != "Ampelwache.ini") after.insert(name);
  EXPECT_EQ(after, foreign);
  for (const char* name : kForeignFiles) EXPECT_EQ(ReadBytes(dir.file(name)), name);
}

}  // namespace
