// tk::IniFile on copies of the profile that a person or a tool has edited or
// converted: each reads as the platform's INI functions read it, and a save
// changes the entry Windows reads, not a copy of it that Windows never sees.
// Plain files only, so the same tables run on both builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "tests/case_name.h"
#include "toolkit/ini_file.h"
#include "toolkit/types.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// The text as Notepad saves "Unicode" (little-endian) or "Unicode big endian":
// the byte order mark, then each UTF-16 unit.
std::string Utf16(std::u16string units, bool littleEndian) {
  units.insert(units.begin(), u'\uFEFF');
  std::string bytes;
  for (char16_t u : units) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    bytes += littleEndian ? low : high;
    bytes += littleEndian ? high : low;
  }
  return bytes;
}
std::string Le(std::u16string units) { return Utf16(std::move(units), true); }
std::string Be(std::u16string units) { return Utf16(std::move(units), false); }

// Text a UTF-16 file keeps whatever is saved: a letter beyond ASCII, one
// beyond the 16-bit range (a surrogate pair), and a surrogate without its
// pair, which no UTF-8 can hold.
std::u16string Foreign() { return u"; \u00C4 \U0001F600 "s + char16_t(0xD800) + u"\r\n"s; }

class IniConvertedTest : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir = fs::temp_directory_path() / ("aw-converted-" + std::to_string(random()));
    fs::create_directories(dir);
    path = (dir / "Ampelwache.ini").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void Write(const std::string& bytes) const { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }
  std::string Read() const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path dir;
  std::string path;
};

// --- reading ---

struct ReadCase {
  const char* name;
  std::string bytes;
  const char* section;
  const char* key;
  std::optional<std::string> value;  // nothing: the default
};

const ReadCase kReads[] = {
    // A second LF-to-CR-LF conversion leaves CR CR LF.
    {"doubled CR before LF", "[173940]\r\r\n026048=123456789\r\r\n", "173940", "026048", "123456789"},
    {"doubled CR, the next line read too", "[a]\r\r\nk=1\r\r\nj=2\r\r\n", "a", "j", "2"},
    {"VT after the value", "[a]\r\nk=v\v\r\n", "a", "k", "v"},
    {"FF after the value", "[a]\r\nk=v\f\r\n", "a", "k", "v"},
    {"0x1A after the value, at the file's end", "[a]\r\nk=v\x1A", "a", "k", "v"},
    {"blanks of every kind around the key and the value", "[a]\r\n\v\fk\x1A\f=\x1A\f v\v\r\n", "a", "k", "v"},
    {"blanks of every kind before the header", "\x1A\v[a]\r\nk=v\r\n", "a", "k", "v"},
    // An old Mac editor's file.
    {"CR-only line ends, first key", "[a]\rk=v\rj=w\r", "a", "k", "v"},
    {"CR-only line ends, last key", "[a]\rk=v\rj=w\r", "a", "j", "w"},
    {"CR-only line ends, second section", "[a]\rk=v\r\r[b]\rk=x", "b", "k", "x"},
    {"a lone CR inside a value ends its line", "[a]\r\nk=v\rw\r\n", "a", "k", "v"},
    // Notepad's "Unicode" save.
    {"UTF-16 LE", Le(u"[a]\r\nk=v\r\n"), "a", "k", "v"},
    {"UTF-16 BE", Be(u"[a]\r\nk=v\r\n"), "a", "k", "v"},
    {"UTF-16 LE, a value beyond ASCII as UTF-8", Le(Foreign() + u"[a]\r\nk=\u00C4\U0001F600\r\n"), "a", "k",
     "\xC3\x84\xF0\x9F\x98\x80"},
    {"UTF-16 LE without its last half unit", Le(u"[a]\r\nk=v\r\n").substr(0, Le(u"[a]\r\nk=v\r\n").size() - 1), "a",
     "k", "v"},
    {"one byte of a mark is no mark", "\xFE\r\n[a]\r\nk=v\r\n", "a", "k", "v"},
    // "=value" deleted by hand: the platform finds the key, without a value.
    {"key line without '='", "[173940]\r\n026048\r\n126048=1\r\n", "173940", "026048", std::nullopt},
    {"key line without '=' before the key with one", "[a]\r\nk\r\nk=v\r\n", "a", "k", std::nullopt},
    {"key line without '=' in the section before", "[b]\r\nk\r\n[a]\r\nk=v\r\n", "a", "k", "v"},
    // Hand-merged files: the platform looks only in the section's first block.
    {"a section twice, the key in the later block", "[a]\r\nx=1\r\n[a]\r\nk=2\r\n", "a", "k", std::nullopt},
    {"a section twice, the key in both", "[a]\r\nk=1\r\n[b]\r\nk=3\r\n[A]\r\nk=2\r\n", "a", "k", "1"},
    {"a section twice, other sections between still read", "[a]\r\nk=1\r\n[b]\r\nk=3\r\n[a]\r\n", "b", "k", "3"},
};

class IniConvertedReadTest : public IniConvertedTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(IniConvertedReadTest, ReadsAsThePlatformReads) {
  const ReadCase& c = GetParam();
  Write(c.bytes);
  EXPECT_EQ(tk::IniFile(path).ReadString(c.section, c.key, "default"), c.value.value_or("default"));
}

INSTANTIATE_TEST_SUITE_P(Table, IniConvertedReadTest, testing::ValuesIn(kReads),
                         [](const auto& info) { return CaseName(info.param.name); });

// --- saving ---

struct SaveCase {
  const char* name;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

const SaveCase kSaves[] = {
    {"doubled CR, replaced in place", "[a]\r\r\nk=v\r\r\nj=w\r\r\n", "a", "k", "123", "[a]\r\r\nk=123\r\r\nj=w\r\r\n"},
    {"doubled CR, a new key with CR LF", "[a]\r\r\nk=v\r\r\n", "a", "j", "1", "[a]\r\r\nk=v\r\r\nj=1\r\n"},
    {"blanks after the old value go with it", "[a]\r\nk= v\x1A\v\r\n", "a", "k", "2", "[a]\r\nk= 2\r\n"},
    {"a key with blanks after it, replaced in place", "[a]\r\nk\f=1\r\n", "a", "k", "2", "[a]\r\nk\f=2\r\n"},
    {"CR-only, replaced in place", "[a]\rk=v\rj=w\r", "a", "k", "x", "[a]\rk=x\rj=w\r"},
    {"CR-only, a new key in its section with CR", "[a]\rk=v\r\r[b]\rj=w\r", "a", "m", "1",
     "[a]\rk=v\rm=1\r\r[b]\rj=w\r"},
    {"CR-only, a new section with CR", "[a]\rk=v\r", "b", "k", "1", "[a]\rk=v\r[b]\rk=1\r"},
    {"CR-only without a last line end", "[a]\rk=v", "a", "j", "1", "[a]\rk=v\rj=1\r"},
    {"UTF-16 LE, replaced in its encoding", Le(Foreign() + u"[a]\r\nk=v\r\n"), "a", "k", "12",
     Le(Foreign() + u"[a]\r\nk=12\r\n")},
    {"UTF-16 BE, replaced in its encoding", Be(Foreign() + u"[a]\r\nk=v\r\n"), "a", "k", "12",
     Be(Foreign() + u"[a]\r\nk=12\r\n")},
    {"UTF-16 LE, a new section in its encoding", Le(u"[a]\r\nk=v\r\n"), "b", "k", "1",
     Le(u"[a]\r\nk=v\r\n[b]\r\nk=1\r\n")},
    {"UTF-16 BE, a value beyond ASCII", Be(u"[a]\r\n"), "a", "k", "\xC3\x84", Be(u"[a]\r\nk=\u00C4\r\n")},
    {"key line without '=' gets the value", "[173940]\r\n026048\r\n126048=1\r\n", "173940", "026048", "123456",
     "[173940]\r\n026048=123456\r\n126048=1\r\n"},
    {"key line without '=', blanks around it", "[a]\r\n  k \v\r\n", "a", "k", "1", "[a]\r\n  k=1\r\n"},
    {"key line without '=' before the key with one", "[a]\r\nk\r\nk=v\r\n", "a", "k", "1", "[a]\r\nk=1\r\nk=v\r\n"},
    {"a section twice, a new key goes to the first block", "[a]\r\nx=1\r\n[a]\r\nk=2\r\n", "a", "k", "3",
     "[a]\r\nx=1\r\nk=3\r\n[a]\r\nk=2\r\n"},
    {"a section twice, the key in both", "[a]\r\nk=1\r\n[a]\r\nk=2\r\n", "a", "k", "3", "[a]\r\nk=3\r\n[a]\r\nk=2\r\n"},
    // The program's own file: CR LF, nothing else.
    {"the program's own file", "[173940]\r\n026048=123\r\n[963074]\r\n037159=456\r\n", "963074", "037159", "789",
     "[173940]\r\n026048=123\r\n[963074]\r\n037159=789\r\n"},
};

class IniConvertedSaveTest : public IniConvertedTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(IniConvertedSaveTest, ChangesTheEntryThePlatformReads) {
  const SaveCase& c = GetParam();
  Write(c.before);
  tk::IniFile ini(path);
  ini.WriteString(c.section, c.key, c.value);
  EXPECT_EQ(Read(), c.after);
  EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.value);
  EXPECT_EQ(tk::IniFile(path).ReadString(c.section, c.key, "default"), c.value);
}

INSTANTIATE_TEST_SUITE_P(Table, IniConvertedSaveTest, testing::ValuesIn(kSaves),
                         [](const auto& info) { return CaseName(info.param.name); });

// A UTF-16 file that would not come back byte for byte is refused with the
// usual write error and left as it was.
struct RefusedCase {
  const char* name;
  std::string before;
  const char* value;
};

const RefusedCase kRefused[] = {
    {"UTF-16 LE ending in half a unit", Le(u"[a]\r\nk=v\r\n") + "\r", "1"},
    {"UTF-16 BE ending in half a unit", Be(u"[a]\r\nk=v\r\n") + "\0"s, "1"},
    {"a value that is no UTF-8 into UTF-16", Le(u"[a]\r\nk=v\r\n"), "\xE4"},
};

class IniConvertedRefusedTest : public IniConvertedTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(IniConvertedRefusedTest, IsAWriteErrorThatLeavesTheFile) {
  const RefusedCase& c = GetParam();
  Write(c.before);
  tk::IniFile ini(path);
  std::string message;
  try {
    ini.WriteString("a", "k", c.value);
  } catch (const tk::Error& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "nach " + fs::absolute(path).string() + " kann nicht geschrieben werden");
  EXPECT_EQ(Read(), c.before);
  EXPECT_EQ(ini.ReadString("a", "k", "default"), "v");
}

INSTANTIATE_TEST_SUITE_P(Table, IniConvertedRefusedTest, testing::ValuesIn(kRefused),
                         [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
