// The profile file as the best list and the nickname registry use it.
#include <gtest/gtest.h>

#include <string>

#include "store/profile_names.h"
#include "store/profile_rows.h"
#include "store/scramble.h"
#include "tests/store_fs_helpers.h"
#include "toolkit/ini_file.h"
#include "toolkit/types.h"

namespace {

using store_test::ReadBytes;
using store_test::TempDir;

// Checks how list rows and nickname codes are kept in a profile file, from the raw stored digits
// to the loaded text. Times and names sit in two sections under a key per row, while a nickname,
// once scrambled, is itself the section that holds its code. Saves and registrations go through
// one tk::IniFile on a path in a temporary directory; the checks then load the values back, read
// the raw entries or look at the file's bytes. The members must stay in this order, since path is
// built from dir and ini from path.
class ProfileTest : public testing::Test {
 protected:
  TempDir dir;
  std::string path = dir.file(std::string(ProfileFileName));
  tk::IniFile ini{path};

  // The default "absent" tells a missing entry from one stored empty, which a default of "" would
  // hide.
  std::string Raw(std::string_view section, const std::string& key) { return ini.ReadString(section, key, "absent"); }
};

TEST_F(ProfileTest, FixedNamesOfTheFile) {
  // The row number is the first digit of the key and the other five stay fixed, so row 9 turns
  // 026048 into 926048.
  EXPECT_EQ(TimeKey(0), "026048");
  EXPECT_EQ(TimeKey(9), "926048");
  EXPECT_EQ(NameKey(0), "037159");
  EXPECT_EQ(NameKey(9), "937159");
  EXPECT_EQ(DefaultNameText, "01.01.2005  ZEM\xA0\xA0");
  EXPECT_EQ(DefaultNameText.size(), 17u);
}

TEST_F(ProfileTest, WithoutAFileTheListIsTenDefaultRows) {
  for (int row = 0; row < ListRows; ++row) {
    EXPECT_EQ(LoadTimeText(ini, row), "999");
    EXPECT_EQ(LoadNameText(ini, row), DefaultNameText);
  }
  // Loading must not create the file, so there are still no bytes to read.
  EXPECT_FALSE(ReadBytes(path));
}

TEST_F(ProfileTest, TenDefaultRowsSaveAsEmptyTimesAndScrambledDefaults) {
  for (int row = 0; row < ListRows; ++row) SaveRow(ini, row, DefaultTimeText, DefaultNameText);
  for (int row = 0; row < ListRows; ++row) {
    EXPECT_EQ(Raw(TimesSection, TimeKey(row)), "") << row;
    std::string name = Raw(NamesSection, NameKey(row));
    // Three digits for each of the 17 bytes of the default name make 51.
    EXPECT_EQ(name.size(), 51u);
    EXPECT_EQ(name, ScrambleText(DefaultNameText, ScrambleKey));
    EXPECT_EQ(LoadTimeText(ini, row), "999");
    EXPECT_EQ(LoadNameText(ini, row), DefaultNameText);
  }
  // Row 0 first, each row's time before its name, written in place.
  std::string text = *ReadBytes(path);
  EXPECT_TRUE(text.starts_with("[173940]\r\n026048=\r\n"));
  EXPECT_LT(text.find("026048="), text.find("926048="));
  // A second match would mean that row 0 had been added again; the other rows' keys differ in
  // their first digit and cannot match.
  EXPECT_EQ(text.find("026048=", text.find("026048=") + 1), std::string::npos);
}

TEST_F(ProfileTest, SavedRowsLoadBack) {
  // The last row shows that neither a four-digit time nor a one-letter name is cut or padded.
  const std::string rows[][2] = {{"042", "12.03.2024  AB C "}, {"999", "01.02.2003  ZEM  "}, {"1000", "x"}};
  for (int row = 0; row < 3; ++row) SaveRow(ini, row, rows[row][0], rows[row][1]);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(LoadTimeText(ini, row), rows[row][0]);
    EXPECT_EQ(LoadNameText(ini, row), rows[row][1]);
  }
  EXPECT_EQ(Raw(TimesSection, TimeKey(1)), "");  // "999" is kept as an empty value
  EXPECT_EQ(LoadTimeText(ini, 3), "999");
}

// A stored value that does not decode reads as empty, not as the default; the
// next save of that empty cell stores an empty value, which loads as the default.
TEST_F(ProfileTest, UndecodableValuesLoadEmptyUntilSaved) {
  // Two and four characters do not divide into groups of three; the other values are one group
  // each that is no valid number.
  const char* bad[] = {"12", "1234", "abc", "0A5", "1 2"};
  for (const char* value : bad) {
    ini.WriteString(TimesSection, TimeKey(4), value);
    ini.WriteString(NamesSection, NameKey(4), value);
    EXPECT_EQ(LoadTimeText(ini, 4), "") << value;
    EXPECT_EQ(LoadNameText(ini, 4), "") << value;
  }
  SaveRow(ini, 4, LoadTimeText(ini, 4), LoadNameText(ini, 4));
  EXPECT_EQ(LoadTimeText(ini, 4), "999");
  EXPECT_EQ(LoadNameText(ini, 4), DefaultNameText);
}

TEST_F(ProfileTest, RegistryFindsTheCodeOfANickname) {
  // The literal is split because C is a hex digit and would otherwise be read as part of the
  // escape \xB7.
  const std::string nick = "AB\xB7" "C\xB7";
  EXPECT_EQ(LookUpCode(ini, nick), "");
  RegisterCode(ini, nick, "x\xB7yz1");
  EXPECT_EQ(LookUpCode(ini, nick), "x\xB7yz1");
  EXPECT_EQ(LookUpCode(ini, "AB\xB7" "C "), "");  // a blank stored as 0xB7 is not a blank
  EXPECT_EQ(Raw(ScrambleText(nick, ScrambleKey), std::string(RegistryKey)), ScrambleText("x\xB7yz1", ScrambleKey));
  EXPECT_EQ(ScrambleText(nick, ScrambleKey).size(), 15u);

  RegisterCode(ini, "OTHER", "code2");
  EXPECT_EQ(LookUpCode(ini, nick), "x\xB7yz1");
  EXPECT_EQ(LookUpCode(ini, "OTHER"), "code2");
}

TEST_F(ProfileTest, RegistrationReplacesAnUndecodableCode) {
  const std::string section = ScrambleText("NICK1", ScrambleKey);
  ini.WriteString(section, std::string(RegistryKey), "12x");
  EXPECT_EQ(LookUpCode(ini, "NICK1"), "");
  RegisterCode(ini, "NICK1", "CODE1");
  EXPECT_EQ(LookUpCode(ini, "NICK1"), "CODE1");
  std::string text = *ReadBytes(path);
  // First and last match being the same place means the key stands in the file once: the bad value
  // was replaced, not joined by a second entry.
  EXPECT_EQ(text.find(std::string(RegistryKey)), text.rfind(std::string(RegistryKey)));
}

TEST_F(ProfileTest, FileHoldsOnlyDigitsBracketsEqualsAndLineEnds) {
  RegisterCode(ini, "Zo\xEB\xB7!", "\xA4\xB7\xFF\x00q");
  for (int row = 0; row < ListRows; ++row)
    SaveRow(ini, row, row < 5 ? "0" + std::to_string(10 + row) : "999",
            row < 5 ? "24.12.2024  Zo\xEB !" : std::string(DefaultNameText));
  std::string text = *ReadBytes(path);
  EXPECT_EQ(text.find_first_not_of("0123456789[]=\r\n"), std::string::npos) << text;
}

TEST_F(ProfileTest, WriteErrorsPropagate) {
  tk::IniFile nowhere(dir.file("missing/Ampelwache.ini"));
  EXPECT_THROW(SaveRow(nowhere, 0, "042", "x"), tk::Error);
  EXPECT_THROW(RegisterCode(nowhere, "NICK1", "CODE1"), tk::Error);
  // A lookup in a file that cannot exist gives the empty code without raising, unlike the two
  // writes.
  EXPECT_EQ(LookUpCode(nowhere, "NICK1"), "");
}

}  // namespace
