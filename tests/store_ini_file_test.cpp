// tk::IniFile on real files: defaults, write-through, byte-exact edits,
// damaged files, and writes that cannot be made.
#include "toolkit/ini_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <string>

#include "tests/store_fs_helpers.h"
#include "toolkit/ini_text.h"
#include "toolkit/types.h"

namespace {

using namespace std::string_literals;
using store_test::Entries;
using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;

class IniFileTest : public testing::Test {
 protected:
  TempDir dir;
  std::string path = dir.file("Ampelwache.ini");
};

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsNotCreated) {
  tk::IniFile ini(path);
  EXPECT_EQ(ini.FileName(), path);
  EXPECT_EQ(ini.ReadString("173940", "026048", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("", "", ""), "");
  EXPECT_TRUE(Entries(dir.path()).empty());
}

TEST_F(IniFileTest, FirstWriteCreatesFileSectionAndKey) {
  tk::IniFile ini(path);
  ini.WriteString("173940", "026048", "123");
  EXPECT_EQ(ReadBytes(path), "[173940]\r\n026048=123\r\n");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"Ampelwache.ini"});
}

TEST_F(IniFileTest, ReadsSeeEveryWriteAndMissingPartsStayDefault) {
  tk::IniFile ini(path);
  ini.WriteString("s", "k", "1");
  EXPECT_EQ(ini.ReadString("s", "k", "d"), "1");
  ini.WriteString("s", "k", "2");
  EXPECT_EQ(ini.ReadString("s", "k", "d"), "2");
  EXPECT_EQ(ini.ReadString("s", "other", "d"), "d");
  EXPECT_EQ(ini.ReadString("t", "k", "d"), "d");
  // A second object on the same file sees it too: what a reader keeps is
  // checked against the file.
  tk::IniFile other(path);
  other.WriteString("s", "k", "3");
  EXPECT_EQ(ini.ReadString("s", "k", "d"), "3");
}

TEST_F(IniFileTest, EmptyValueStaysAnEntry) {
  tk::IniFile ini(path);
  ini.WriteString("s", "k", "full");
  ini.WriteString("s", "k", "");
  EXPECT_EQ(ini.ReadString("s", "k", "default"), "");
  EXPECT_EQ(ReadBytes(path), "[s]\r\nk=\r\n");
}

TEST_F(IniFileTest, SeveralWritesReachTheFileAllOrNone) {
  tk::IniFile ini(path);
  ini.WriteString("s", "k", "old");
  const auto before = ReadBytes(path);
  // One entry that cannot be written keeps every other one out as well.
  std::vector<tk::IniEntry> bad{{"s", "k", "new"}, {"t", "a", "1"}, {"t", "b=c", "2"}};
  EXPECT_THROW(ini.writeStrings(bad), tk::Error);
  EXPECT_EQ(ReadBytes(path), before);
  std::vector<tk::IniEntry> good{{"s", "k", "new"}, {"t", "a", "1"}, {"t", "b", ""}};
  ini.writeStrings(good);
  EXPECT_EQ(ini.ReadString("s", "k", "d"), "new");
  EXPECT_EQ(ini.ReadString("t", "a", "d"), "1");
  EXPECT_EQ(ini.ReadString("t", "b", "d"), "");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"Ampelwache.ini"});
}

TEST_F(IniFileTest, NamesCompareWithoutCase) {
  tk::IniFile ini(path);
  ini.WriteString("Sec", "Key", "1");
  EXPECT_EQ(ini.ReadString("sEC", "kEY", "d"), "1");
  ini.WriteString("SEC", "KEY", "2");
  EXPECT_EQ(ReadBytes(path), "[Sec]\r\nKey=2\r\n");
}

TEST_F(IniFileTest, KeepsPermissionsOnReplace) {
  WriteBytes(path, "[s]\nk=1\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  tk::IniFile(path).WriteString("s", "k", "2");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, WritesThroughALinkToItsTarget) {
  std::string target = dir.file("real.ini");
  WriteBytes(target, "[s]\nk=1\n");
  std::filesystem::create_symlink(target, path);
  tk::IniFile(path).WriteString("s", "k", "2");
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(ReadBytes(target), "[s]\nk=2\n");
}

// A write changes its own entry and leaves every other byte alone.
struct EditCase {
  const char* name;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

const EditCase kEdits[] = {
    {"replace, CR LF, comments and blank lines kept", "; note\r\n[a]\r\nk=1\r\n\r\nzz top\r\n", "a", "k", "2",
     "; note\r\n[a]\r\nk=2\r\n\r\nzz top\r\n"},
    {"replace keeps the key's spelling and spaces", "[a]\n  K = 1  \n", "a", "k", "9", "[a]\n  K = 9\n"},
    {"replace with empty", "[a]\nk=123\nm=4\n", "a", "k", "", "[a]\nk=\nm=4\n"},
    {"mixed line ends stay mixed", "[a]\r\nx=1\nk=1\r\ny=2\n", "a", "k", "5", "[a]\r\nx=1\nk=5\r\ny=2\n"},
    {"new key after the section's last line, before the blank line", "[a]\nx=1\n\n[b]\ny=2\n", "a", "k", "5",
     "[a]\nx=1\nk=5\n\n[b]\ny=2\n"},
    {"new key after lines not understood", "[a]\n\x01\x00\xFF junk\n[b]\n"s, "a", "k", "1",
     "[a]\n\x01\x00\xFF junk\nk=1\n[b]\n"s},
    {"new key in an empty section", "[a]\n[b]\n", "a", "k", "1", "[a]\nk=1\n[b]\n"},
    {"new section after a last line without line end", "[a]\nx=1", "b", "k", "5", "[a]\nx=1\n[b]\nk=5\n"},
    {"new key after a last line without line end", "[a]\r\nx=1", "a", "k", "5", "[a]\r\nx=1\r\nk=5\r\n"},
    {"a last line ending in CR gets its LF", "[a]\r\nx=1\r", "a", "k", "2", "[a]\r\nx=1\r\nk=2\r\n"},
    {"lines before the first section stay", "k=0\n", "a", "k", "1", "k=0\n[a]\nk=1\n"},
    {"first of duplicate keys replaced", "[a]\nk=1\nk=2\n", "a", "k", "3", "[a]\nk=3\nk=2\n"},
    {"first of duplicate sections", "[a]\nk=1\n[a]\nk=2\n", "a", "k", "3", "[a]\nk=3\n[a]\nk=2\n"},
    {"key only in the second duplicate goes to the first", "[a]\nx=1\n[a]\nk=2\n", "a", "k", "3",
     "[a]\nx=1\nk=3\n[a]\nk=2\n"},
    {"byte order mark kept", "\xEF\xBB\xBF[a]\r\nk=1\r\n", "a", "k", "2", "\xEF\xBB\xBF[a]\r\nk=2\r\n"},
    {"key of another section untouched", "[b]\nk=1\n", "a", "k", "2", "[b]\nk=1\n[a]\nk=2\n"},
};

class IniFileEditTest : public IniFileTest, public testing::WithParamInterface<EditCase> {};

TEST_P(IniFileEditTest, ChangesOnlyItsEntry) {
  const EditCase& c = GetParam();
  WriteBytes(path, c.before);
  tk::IniFile ini(path);
  ini.WriteString(c.section, c.key, c.value);
  EXPECT_EQ(ReadBytes(path), c.after);
  EXPECT_EQ(ini.ReadString(c.section, c.key, "d"), c.value);
}

std::string CaseName(const char* text) {
  std::string name;
  for (const char* p = text; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, IniFileEditTest, testing::ValuesIn(kEdits),
                         [](const auto& info) { return CaseName(info.param.name); });

// Several writes in one save give the bytes the same writes one after the
// other give: later ones see what earlier ones added.
struct BatchCase {
  const char* name;
  std::string before;
  std::vector<tk::IniEntry> entries;
  std::string after;
};

const BatchCase kBatches[] = {
    {"replacements in two sections", "[a]\r\nk=1\r\nj=2\r\n[b]\r\nk=3\r\n",
     {{"b", "k", "30"}, {"a", "j", "20"}, {"a", "k", ""}}, "[a]\r\nk=\r\nj=20\r\n[b]\r\nk=30\r\n"},
    {"the same key twice, the later value", "[a]\r\nk=1\r\n", {{"a", "k", "2"}, {"A", "K", "3"}}, "[a]\r\nk=3\r\n"},
    {"new keys of one section in their order", "[a]\r\nx=1\r\n\r\n[b]\r\n",
     {{"a", "k", "1"}, {"b", "m", "2"}, {"a", "j", "3"}, {"a", "k", "4"}},
     "[a]\r\nx=1\r\nk=4\r\nj=3\r\n\r\n[b]\r\nm=2\r\n"},
    {"a new section, then keys of it", "[a]\r\nx=1\r\n", {{"n", "k", "1"}, {"a", "y", "2"}, {"N", "j", "3"}},
     "[a]\r\nx=1\r\ny=2\r\n[n]\r\nk=1\r\nj=3\r\n"},
    {"new keys of the last section before new sections, no last line end", "[a]\nx=1",
     {{"n", "k", "1"}, {"a", "y", "2"}}, "[a]\nx=1\ny=2\n[n]\nk=1\n"},
    {"into an empty file", "", {{"a", "k", "1"}, {"b", "k", "2"}, {"a", "j", "3"}},
     "[a]\r\nk=1\r\nj=3\r\n[b]\r\nk=2\r\n"},
    {"a last key without line end replaced, then a new key after it", "[a]\nk",
     {{"a", "j", "1"}, {"a", "k", "2"}}, "[a]\nk=2\nj=1\n"},
    {"a key without '=' set twice", "[a]\r\nk\r\n", {{"a", "k", "1"}, {"a", "k", "2"}}, "[a]\r\nk=2\r\n"},
    {"the first block only, a replacement and a new key", "[a]\r\nk=1\r\n[a]\r\nj=2\r\n",
     {{"a", "j", "3"}, {"a", "k", "4"}}, "[a]\r\nk=4\r\nj=3\r\n[a]\r\nj=2\r\n"},
    {"the best list's twenty in a long file", "[r]\r\n024135=1\r\n[173940]\r\n026048=1\r\n[963074]\r\n037159=2\r\n",
     {{"173940", "026048", "11"}, {"963074", "037159", "22"}, {"173940", "126048", "33"}, {"963074", "137159", "44"}},
     "[r]\r\n024135=1\r\n[173940]\r\n026048=11\r\n126048=33\r\n[963074]\r\n037159=22\r\n137159=44\r\n"},
};

class IniFileBatchTest : public IniFileTest, public testing::WithParamInterface<BatchCase> {};

TEST_P(IniFileBatchTest, GivesWhatTheWritesInTurnGive) {
  const BatchCase& c = GetParam();
  std::string oneByOne = c.before;
  for (const tk::IniEntry& e : c.entries) oneByOne = tk::ini_text::set(oneByOne, e.section, e.key, e.value);
  EXPECT_EQ(oneByOne, c.after);
  WriteBytes(path, c.before);
  tk::IniFile ini(path);
  ini.writeStrings(c.entries);
  EXPECT_EQ(ReadBytes(path), c.after);
  // And again from the kept text, as a save after a load makes it.
  WriteBytes(path, c.before);
  tk::IniFile loaded(path);
  loaded.ReadString("a", "k", "");
  loaded.writeStrings(c.entries);
  EXPECT_EQ(ReadBytes(path), c.after);
}

INSTANTIATE_TEST_SUITE_P(Table, IniFileBatchTest, testing::ValuesIn(kBatches),
                         [](const auto& info) { return CaseName(info.param.name); });

// A save starts from the text last read only while the file is that version:
// another writer's save in between is kept.
TEST_F(IniFileTest, ASaveKeepsWhatAnotherWriterSavedSinceTheRead) {
  WriteBytes(path, "[a]\r\nk=1\r\n");
  tk::IniFile mine(path), theirs(path);
  EXPECT_EQ(mine.ReadString("a", "k", ""), "1");
  theirs.WriteString("a", "j", "2");
  mine.WriteString("a", "k", "3");
  EXPECT_EQ(ReadBytes(path), "[a]\r\nk=3\r\nj=2\r\n");
  // An edit in place by another program (a new size: within one tick of
  // the clock the times alone may not tell).
  WriteBytes(path, "[a]\r\nk=44\r\nj=5\r\n");
  mine.WriteString("b", "x", "6");
  EXPECT_EQ(ReadBytes(path), "[a]\r\nk=44\r\nj=5\r\n[b]\r\nx=6\r\n");
}

// Damaged files read without harm: what can be read is read, the rest
// defaults, and a write afterwards keeps what could be read.
struct DamagedCase {
  const char* name;
  std::string content;
  std::string key;       // in section "s"
  std::optional<std::string> expected;  // nothing: the default
};

std::string Huge(char c) { return std::string(1 << 20, c); }

const DamagedCase kDamaged[] = {
    {"binary before the section", "\x00\x01\xFF\xFE\x80\n[s]\nk=7\n"s, "k", "7"},
    {"NUL bytes in another entry", "[s]\nj=\0\0\nk=7\n"s, "k", "7"},
    {"NUL bytes in the value", "[s]\nk=7\0" "8\n"s, "k", "7\0" "8"s},
    {"a 1 MB line before the entry", "[s]\n" + Huge('x') + "\nk=7\n", "k", "7"},
    {"a 1 MB line without line breaks", Huge('['), "k", std::nullopt},
    {"no final line end", "[s]\nk=7", "k", "7"},
    {"byte order mark", "\xEF\xBB\xBF[s]\nk=7\n", "k", "7"},
    {"CR LF line ends", "[s]\r\nk=7\r\n", "k", "7"},
    {"duplicate sections, first wins", "[s]\nk=1\n[s]\nk=2\nm=3\n", "k", "1"},
    {"duplicate sections, later blocks not read", "[s]\nk=1\n[s]\nk=2\nm=3\n", "m", std::nullopt},
    {"duplicate keys, first wins", "[s]\nk=1\nk=2\n", "k", "1"},
    {"blanks around names and value", "  [ s ]  \n\t k \t= 7 \t\n", "k", "7"},
    {"entry before any section", "k=1\n[s]\n", "k", std::nullopt},
    {"header without bracket", "[s\nk=1\n", "k", std::nullopt},
    {"lone CRs end lines", "[s]\rk=1\r", "k", "1"},
    {"empty file", "", "k", std::nullopt},
    {"only line ends", "\n\r\n\n", "k", std::nullopt},
};

class IniFileDamagedTest : public IniFileTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(IniFileDamagedTest, ReadsWhatCanBeRead) {
  const DamagedCase& c = GetParam();
  WriteBytes(path, c.content);
  tk::IniFile ini(path);
  const std::string expected = c.expected.value_or("default");
  EXPECT_EQ(ini.ReadString("s", c.key, "default"), expected);

  ini.WriteString("s", "new", "1");
  EXPECT_EQ(ini.ReadString("s", c.key, "default"), expected);
  EXPECT_EQ(ini.ReadString("s", "new", "default"), "1");
  ini.WriteString("t", "new", "2");
  EXPECT_EQ(ini.ReadString("s", c.key, "default"), expected);
  EXPECT_EQ(ini.ReadString("t", "new", "default"), "2");
}

INSTANTIATE_TEST_SUITE_P(Table, IniFileDamagedTest, testing::ValuesIn(kDamaged),
                         [](const auto& info) { return CaseName(info.param.name); });

TEST_F(IniFileTest, NotARegularFileReadsAsMissing) {
  std::filesystem::create_directory(path);
  EXPECT_EQ(tk::IniFile(path).ReadString("s", "k", "d"), "d");
  std::string fifo = dir.file("fifo.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(tk::IniFile(fifo).ReadString("s", "k", "d"), "d");  // must not block
}

std::string Message(const std::string& fullPath) { return "nach " + fullPath + " kann nicht geschrieben werden"; }

// Runs the write and gives back the error's message ("" when none).
std::string FailedWrite(tk::IniFile& ini, const char* section, const char* key, const char* value) {
  try {
    ini.WriteString(section, key, value);
  } catch (const tk::Error& e) {
    return e.what();
  }
  return "";
}

TEST_F(IniFileTest, WritesThatCannotBeMadeRaiseTheMessage) {
  WriteBytes(dir.file("plain"), "x");
  std::filesystem::create_directory(dir.file("adir"));
  const std::string cases[] = {
      dir.file("missing/Ampelwache.ini"),  // no such directory
      dir.file("plain/Ampelwache.ini"),    // a file where the directory should be
      dir.file("adir"),                    // a directory in the file's place
  };
  for (const std::string& p : cases) {
    tk::IniFile ini(p);
    EXPECT_EQ(FailedWrite(ini, "s", "k", "1"), Message(p)) << p;
  }
  // The directory's writers' lock was taken before the read found a
  // directory; nothing else was made.
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"adir", "adir.lock", "plain"}));
}

TEST_F(IniFileTest, MessageNamesTheFullPathOfARelativeName) {
  struct Cwd {
    std::filesystem::path old = std::filesystem::current_path();
    ~Cwd() { std::filesystem::current_path(old); }
  } cwd;
  std::filesystem::current_path(dir.path());
  tk::IniFile ini("missing/Ampelwache.ini");
  EXPECT_EQ(FailedWrite(ini, "s", "k", "1"), Message((dir.path() / "missing/Ampelwache.ini").string()));
}

// Entries that would read back as something else are refused, not written.
TEST_F(IniFileTest, RefusesEntriesThatWouldNotReadBack) {
  const std::string before = "[s]\r\nk=1\r\n";
  WriteBytes(path, before);
  tk::IniFile ini(path);
  struct Bad {
    const char *section, *key, *value;
  } const bad[] = {{"s", "k", "1\r\n[x]"}, {"s\n", "k", "1"}, {"s]x", "k", "1"}, {"s", "k=2", "1"},
                   {"s", "[k]", "1"},      {" s", "k", "1"},  {"s", "k ", "1"}};
  for (const Bad& b : bad) EXPECT_EQ(FailedWrite(ini, b.section, b.key, b.value), Message(path)) << b.section;
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"Ampelwache.ini"});
}

// Permission bits mean nothing to root, so these run as nobody under root.
// A write with the right taken away (file and directory modes given) fails
// with the message and leaves the file and the directory as they were.
// stillWritable tells, as that user, whether the right really is gone.
class IniFileRightsTest : public IniFileTest {
 protected:
  void ExpectWriteRefused(mode_t fileMode, mode_t dirMode, const std::function<bool()>& stillWritable) {
    const std::string before = "[s]\r\nk=1\r\n";
    WriteBytes(path, before);
    ASSERT_EQ(::chmod(path.c_str(), fileMode), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), dirMode), 0);
    std::optional<std::string> message = store_test::RunUnprivileged([&] {
      if (stillWritable()) return std::string("writable");
      tk::IniFile ini(path);
      return FailedWrite(ini, "s", "k", "2");
    });
    ::chmod(dir.path().c_str(), 0700);
    if (!message || *message == "writable") GTEST_SKIP() << "cannot take the right to write away here";
    EXPECT_EQ(*message, Message(path));
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"Ampelwache.ini"});
  }
};

TEST_F(IniFileRightsTest, UnwritableDirectoryRaisesAndLeavesTheFile) {
  ExpectWriteRefused(0644, 0555, [&] {
    // Where a file can still be made here, the check cannot be made.
    std::string probe = dir.file("probe");
    FILE* f = std::fopen(probe.c_str(), "w");
    if (!f) return false;
    std::fclose(f);
    std::remove(probe.c_str());
    return true;
  });
}

TEST_F(IniFileRightsTest, ReadOnlyFileStaysUnwritten) {
  ExpectWriteRefused(0444, 0777, [&] {
    FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return false;
    std::fclose(f);
    return true;
  });
}

// A disk that fills up in the middle of the write: a file-size limit makes the
// write of the temporary fail part-way, as a full disk would.
TEST_F(IniFileTest, FullDiskLeavesTheOldFile) {
  const std::string before = "[s]\r\nk=1\r\n";
  WriteBytes(path, before);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {64, 64};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    tk::IniFile ini(path);
    std::string message = FailedWrite(ini, "s", "k", std::string(500, '7').c_str());
    ::_exit(message == Message(path) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with the message";
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"Ampelwache.ini"});
}

}  // namespace
