// The board's keyboard: the nickname and code entry, the registry check at
// Enter, Escape, and B during the test. Most cases are told in time order:
// the program takes turns with the test, which types and then looks.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include <filesystem>

#include "store/profile_rows.h"
#include "store/scramble.h"
#include "tests/program_run_support.h"
#include "tests/store_fs_helpers.h"

namespace {

using testrun::Board;
using testrun::List;
using testrun::ProgramRun;
using testrun::State;

struct Key {
  int vk;
  std::string typed;
  bool keypad = false;  // vk is a keypad key as labelled (VK_NUMPAD4, ...)
  bool numLock = false;
};

Key Ch(char c) { return {testrun::VkFor(c), std::string(1, c)}; }
Key Typed(int vk, std::string text) { return {vk, std::move(text)}; }
// A keypad key, 0 to 9 or '.', with NumLock on or off.
Key Pad(char label, bool numLock) {
  return {label == '.' ? tk::VK_DECIMAL : tk::VK_NUMPAD0 + (label - '0'), "", true, numLock};
}
const Key kBack{tk::VK_BACK, ""};
const Key kLeft{tk::VK_LEFT, ""};
constexpr bool kOn = true, kOff = false;

std::vector<Key> Text(const std::string& s) {
  std::vector<Key> keys;
  for (char c : s) keys.push_back(Ch(c));
  return keys;
}
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct EntryCase {
  const char* name;
  std::vector<Key> keys;
  std::string nam, kenn;
  int count;
  int beeps;
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

// The title has faded in and the entry is open.
class Entry : public ::testing::Test {
 protected:
  void SetUp() override {
    run.start();
    run.advanceTo(ProgramRun::kEntryStart);
  }
  // One key tapped, then 50 ms for the program to take it.
  void type(const Key& k) {
    if (k.keypad)
      run.backend.keypadTapAt(run.now(), k.vk, k.numLock, 20);
    else
      run.tapKey(k.vk, k.typed);
    run.advanceBy(50);
  }
  ProgramRun run;
};

class EntryTyping : public Entry, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryTyping, StoresWhatTheEntryAccepts) {
  const EntryCase& c = GetParam();
  for (const Key& k : c.keys) type(k);
  EXPECT_EQ(Board().nam->Caption(), c.nam);
  EXPECT_EQ(Board().kenn->Caption(), c.kenn);
  EXPECT_EQ(Board().nams->Caption(), c.nam);
  EXPECT_EQ(Board().kenns->Caption(), c.kenn);
  EXPECT_EQ(State().EntryCount, c.count);
  EXPECT_EQ(run.backend.beeps(), c.beeps);
}

const std::string E = "\xA4";  // the placeholder

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryTyping,
    ::testing::Values(
        EntryCase{"BlankFirstBeepsAndStoresNothing", {Typed(tk::VK_SPACE, " ")}, E + E + E + E + E, E + E + E + E + E, 0, 1},
        EntryCase{"BlankAsSixthIsTheMiddleDot", Text("ABCDE") + std::vector<Key>{Typed(tk::VK_SPACE, " ")},
                  "ABCDE", "\xB7" + E + E + E + E, 6, 0},
        EntryCase{"LowerCaseAndUmlautsBecomeCapitals",
                  Text("ab") + std::vector<Key>{Typed(0xDE, "\xE4"), Typed(0xC0, "\xF6"), Typed(0xBA, "\xFC")},
                  "AB\xC4\xD6\xDC", E + E + E + E + E, 5, 0},
        EntryCase{"SharpSQuestionMarkAndAtSignAreIgnoredSilently",
                  std::vector<Key>{Typed(0xDB, "\xDF"), Typed(0xDB, "?"), Typed('Q', "@")} + Text("A"),
                  "A" + E + E + E + E, E + E + E + E + E, 1, 0},
        EntryCase{"KeysThatTypeNothingChangeNothing",
                  Text("A") + std::vector<Key>{Typed(tk::VK_SHIFT, ""), Typed(tk::VK_F1, ""), Typed(tk::VK_UP, ""),
                                               Typed(tk::VK_CONTROL, "")},
                  "A" + E + E + E + E, E + E + E + E + E, 1, 0},
        EntryCase{"AllowedPunctuationAndDigits", Text("!,-.9") + Text("0"), "!,-.9", "0" + E + E + E + E, 6, 0},
        EntryCase{"BackspaceFromTheCodeIntoTheNickname", Text("ABCDE1") + std::vector<Key>{kBack, kBack},
                  "ABCD" + E, E + E + E + E + E, 4, 0},
        EntryCase{"LeftArrowWorksAsBackspace", Text("ABCDE12") + std::vector<Key>{kLeft},
                  "ABCDE", "1" + E + E + E + E, 6, 0},
        // With NumLock off the keypad is the cursor block: keypad 4 is the
        // Left arrow; the others type nothing. With NumLock on it types digits.
        EntryCase{"KeypadFourWithNumLockOffWorksAsBackspace", Text("ABCDE12") + std::vector<Key>{Pad('4', kOff)},
                  "ABCDE", "1" + E + E + E + E, 6, 0},
        EntryCase{"OtherKeypadKeysWithNumLockOffTypeNothing",
                  Text("A") + std::vector<Key>{Pad('6', kOff), Pad('8', kOff), Pad('2', kOff), Pad('7', kOff),
                                               Pad('9', kOff), Pad('1', kOff), Pad('3', kOff), Pad('5', kOff),
                                               Pad('0', kOff), Pad('.', kOff)},
                  "A" + E + E + E + E, E + E + E + E + E, 1, 0},
        EntryCase{"KeypadWithNumLockOnTypesDigits",
                  Text("A") + std::vector<Key>{Pad('4', kOn), Pad('6', kOn), Pad('8', kOn), Pad('2', kOn),
                                               Pad('0', kOn), Pad('.', kOn)},
                  "A4682", "0." + E + E + E, 7, 0},
        EntryCase{"BackspaceNeverReachesPastTheStart", Text("A") + std::vector<Key>{kBack, kBack, kLeft},
                  E + E + E + E + E, E + E + E + E + E, 0, 0},
        EntryCase{"AnEleventhCharacterIsIgnored", Text("ABCDE12345X"), "ABCDE", "12345", 10, 0},
        EntryCase{"BIsALetterDuringTheEntry", Text("BBB"), "BBB" + E + E, E + E + E + E + E, 3, 0},
        EntryCase{"ATypedMiddleDotIsAcceptedFirst", std::vector<Key>{Typed(0xE7, "\xB7")},
                  "\xB7" + E + E + E + E, E + E + E + E + E, 1, 0},
        EntryCase{"NulIsIgnored", std::vector<Key>{Typed('2', std::string(1, '\0'))}, E + E + E + E + E,
                  E + E + E + E + E, 0, 0},
        // A dead key that does not combine types itself and then the letter:
        // only the dead key's own character counts.
        EntryCase{"ADeadKeyAndItsLetterCountAsTheDeadKey", std::vector<Key>{Typed('A', "^A"), Typed('A', "\xB4" "A")},
                  E + E + E + E + E, E + E + E + E + E, 0, 0},
        EntryCase{"OnlyTheFirstOfTwoCharactersIsStored", std::vector<Key>{Typed('A', "a^")},
                  "A" + E + E + E + E, E + E + E + E + E, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Every byte a key can type, each typed as the first character and taken
// back again: what is stored is the byte upper-cased, and only the 44
// characters of the entry are.
TEST(EntryTypingEveryByte, StoresExactlyTheEntryCharactersAfterUpperCasing) {
  auto expected = [](int b) -> int {
    if (b >= 'a' && b <= 'z') return b - 0x20;
    if (b == 0xE4 || b == 0xF6 || b == 0xFC) return b - 0x20;  // ä ö ü
    bool accepted = b == 0x21 || (b >= 0x2C && b <= 0x2E) || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') ||
                    b == 0xB7 || b == 0xC4 || b == 0xD6 || b == 0xDC;
    return accepted ? b : -1;
  };
  ProgramRun run;
  run.start();
  run.advanceTo(ProgramRun::kEntryStart);
  for (int b = 0; b < 256; ++b) {
    run.tapKey(0xE7, std::string(1, static_cast<char>(b)));
    run.advanceBy(50);
    int stored = State().EntryCount == 1 ? static_cast<unsigned char>(Board().nam->Caption()[0]) : -1;
    EXPECT_EQ(stored, expected(b)) << "byte " << b;
    run.tapKey(tk::VK_BACK);
    run.advanceBy(50);
  }
  EXPECT_EQ(run.backend.beeps(), 1);  // the blank, not allowed first
}

TEST(EntryEnter, EnterWithNineCharactersDoesNothing) {
  ProgramRun run;
  run.start();
  run.advanceTo(ProgramRun::kEntryStart);
  run.type("ABCDE1234");
  run.key(tk::VK_RETURN);
  run.advanceBy(100);
  EXPECT_EQ(State().Phase, 0);
  run.backend.setStopAt(run.now() + 100);
  run.finish();
  tk::IniFile ini(run.profilePath().string());
  EXPECT_EQ(LookUpCode(ini, "ABCDE"), "");
}

TEST(EntryEnter, NewNicknameIsRegisteredWithItsCode) {
  ProgramRun run;
  run.backend.setStopAt(5000);
  run.start();
  run.advanceTo(ProgramRun::kEntryStart);
  run.enter("ZORRO", "12345");
  run.finish();
  tk::IniFile ini(run.profilePath().string());
  EXPECT_EQ(LookUpCode(ini, "ZORRO"), "12345");
}

TEST(EntryEnter, RegisteredNicknameWithItsCodeWritesNothingAndWithAnotherIsRefused) {
  ProgramRun run;
  {
    tk::IniFile ini(run.profilePath().string());
    RegisterCode(ini, "ZORRO", "12345");
  }
  auto before = run.profileText();
  run.start();
  run.advanceTo(ProgramRun::kEntryStart);
  // Another code: refused, the fields emptied, one beep.
  run.enter("ZORRO", "54321");
  run.advanceBy(10);
  EXPECT_TRUE(Board().exis->Visible());
  EXPECT_EQ(Board().nam->Caption(), "\xA4\xA4\xA4\xA4\xA4");
  EXPECT_EQ(Board().kenn->Caption(), "\xA4\xA4\xA4\xA4\xA4");
  EXPECT_EQ(Board().nams->Caption(), Board().nam->Caption());
  EXPECT_EQ(State().EntryCount, 0);
  EXPECT_EQ(run.backend.beeps(), 1);
  EXPECT_EQ(State().Phase, 0);
  // Any key release hides the message again, a refused one included.
  run.advanceBy(90);
  run.tapKey(tk::VK_F1);
  run.advanceBy(60);
  EXPECT_FALSE(Board().exis->Visible());
  // Now the right code: accepted, nothing written.
  run.advanceBy(40);
  run.enter("ZORRO", "12345");
  run.advanceBy(3000);
  EXPECT_EQ(State().Phase, 2);
  EXPECT_EQ(run.profileText(), before);
  run.tapKey(tk::VK_ESCAPE);
  run.finish();
}

TEST(EntryEnter, BlanksAreStoredAsDotsAndTheDeleteCaptionIsTrimmed) {
  ProgramRun run;
  run.start();
  run.advanceTo(ProgramRun::kEntryStart);
  for (const Key& k : Text("AB C ")) run.key(k.vk, k.typed);
  run.type("12345");
  run.key(tk::VK_RETURN);
  run.advanceBy(3000);
  const std::string nam = Board().nam->Caption();
  const std::string caption1 = List().Label1->Caption();
  const std::string caption2 = List().Label2->Caption();
  run.advanceBy(100);
  run.tapKey(tk::VK_ESCAPE);
  run.finish();
  EXPECT_EQ(nam, "AB\xB7" "C\xB7");
  EXPECT_EQ(caption1, "AB C l\xF6schen");
  EXPECT_EQ(caption2, caption1);
  tk::IniFile ini(run.profilePath().string());
  EXPECT_EQ(LookUpCode(ini, "AB\xB7" "C\xB7"), "12345");
  // The section carries the scrambled nickname with its dots.
  EXPECT_NE(run.profileText().find("[" + ScrambleText("AB\xB7" "C\xB7", ScrambleKey) + "]"), std::string::npos);
}

// A registration that cannot be written: the error is shown, and the entry
// stays open with its ten characters, so Enter can be pressed again.
TEST(EntryEnter, AFailedRegistrationKeepsTheEntryForAnotherEnter) {
  ProgramRun run;
  // A full disk: every write fails until it is lifted below.
  std::optional<store_test::FullDisk> full(std::in_place);
  run.start();
  run.advanceTo(ProgramRun::kEntryStart);
  run.enter("ZORRO", "12345");
  run.advanceBy(10);
  EXPECT_EQ(run.backend.messageBoxes().size(), 1u);
  EXPECT_EQ(State().Phase, 0);
  EXPECT_EQ(State().EntryCount, 10);
  EXPECT_EQ(Board().nam->Caption(), "ZORRO");
  EXPECT_EQ(Board().kenn->Caption(), "12345");
  EXPECT_TRUE(Board().nam->Visible() && Board().kenn->Visible());
  // The disk is writable again: Enter once more goes on.
  full.reset();
  run.advanceBy(90);
  run.tapKey(tk::VK_RETURN);
  run.advanceBy(3000);
  EXPECT_EQ(State().Phase, 2);
  run.tapKey(tk::VK_ESCAPE);
  run.finish();
  tk::IniFile ini(run.profilePath().string());
  EXPECT_EQ(LookUpCode(ini, "ZORRO"), "12345");
}

// A stored code that cannot be read counts as no registration: the typed
// code is accepted and registered in its place.
TEST(EntryEnter, AnUnreadableStoredCodeIsReplacedByTheTypedOne) {
  ProgramRun run;
  {
    tk::IniFile ini(run.profilePath().string());
    ini.WriteString(ScrambleText("ZORRO", ScrambleKey), "024135", "1");
    ASSERT_EQ(LookUpCode(ini, "ZORRO"), "");
  }
  run.start();
  run.advanceTo(ProgramRun::kEntryStart);
  run.enter("ZORRO", "54321");
  run.advanceBy(3000);
  EXPECT_EQ(State().Phase, 2);
  run.advanceBy(100);
  run.tapKey(tk::VK_ESCAPE);
  run.finish();
  EXPECT_EQ(run.backend.beeps(), 0);
  tk::IniFile ini(run.profilePath().string());
  EXPECT_EQ(LookUpCode(ini, "ZORRO"), "54321");
}

struct CaptionCase {
  const char* name;
  std::vector<Key> nick;
  std::string caption;
};
void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }

class DeleteCaption : public ::testing::TestWithParam<CaptionCase> {};

// The best list's delete caption: the nickname with its blanks, trimmed at
// both ends, inner blanks kept.
TEST_P(DeleteCaption, IsTheTrimmedNicknameAndLoeschen) {
  const CaptionCase& c = GetParam();
  ProgramRun run;
  run.start();
  run.advanceTo(ProgramRun::kEntryStart);
  for (const Key& k : c.nick) run.key(k.vk, k.typed);
  run.type("12345");
  run.key(tk::VK_RETURN);
  run.advanceBy(3000);
  const std::string caption1 = List().Label1->Caption();
  const std::string caption2 = List().Label2->Caption();
  run.advanceBy(100);
  run.tapKey(tk::VK_ESCAPE);
  run.finish();
  EXPECT_EQ(caption1, c.caption);
  EXPECT_EQ(caption2, c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteCaption,
    ::testing::Values(
        CaptionCase{"InnerBlanksStay", Text("A   B"), "A   B l\xF6schen"},
        CaptionCase{"ATypedDotFirstIsALeadingBlank", std::vector<Key>{Typed(0xE7, "\xB7")} + Text("ABC "),
                    "ABC l\xF6schen"},
        CaptionCase{"NoBlanks", Text("ZORRO"), "ZORRO l\xF6schen"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SearchCase {
  const char* name;
  std::vector<std::string> rowNames;  // the file's top rows, each with time 400
  uint32_t average;
  int height;
};
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class DeleteBarSearch : public ::testing::TestWithParam<SearchCase> {};

// B looks for the nickname, its dots as blanks and untrimmed, behind each
// row's date: the delete bar is shown (height 422) only for an exact match.
TEST_P(DeleteBarSearch, ShowsTheBarOnlyForTheExactNickname) {
  const SearchCase& c = GetParam();
  ProgramRun run;
  {
    tk::IniFile ini(run.profilePath().string());
    for (size_t i = 0; i < c.rowNames.size(); ++i) SaveRow(ini, static_cast<int>(i), "400", c.rowNames[i]);
  }
  run.create();
  Board().Timer1->setInterval(0);
  State().Phase = 2;
  State().AverageShown = true;
  State().Nickname = "AB\xB7" "C\xB7";
  Board().ShowState();
  State().CurrentAverage = c.average;
  run.start();
  run.advanceTo(100);
  run.tapKey('B', "b");
  run.advanceTo(200);
  ASSERT_TRUE(List().Visible());
  EXPECT_EQ(List().Height(), c.height);
  run.advanceTo(300);
  run.tapKey('X', "x");
  run.backend.terminateAt(500);
  run.finish();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteBarSearch,
    ::testing::Values(
        SearchCase{"AnOwnRowWithoutInsertion", {"01.02.2026  OTHER", "01.02.2026  AB C "}, 999, 422},
        SearchCase{"ANameWithTheTrailingBlankTrimmedIsAnother", {"01.02.2026  AB C"}, 999, 356},
        SearchCase{"ANameWithDotsIsAnother", {"01.02.2026  AB\xB7" "C\xB7"}, 999, 356},
        SearchCase{"ARowTooShortForADateMatchesNothing", {"AB C "}, 999, 356},
        SearchCase{"TheInsertedAverageIsFound", {"01.02.2026  OTHER"}, 300, 422}),
    [](const auto& info) { return std::string(info.param.name); });

// The board in its test phase, reached by a real entry.
class BoardKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    run.start();
    run.advanceTo(ProgramRun::kEntryStart);
    run.enterAndReachTestNow();
  }
  ProgramRun run;
};

TEST_F(BoardKeys, BWithACtrlKeyHeldDoesNothingDuringTheTest) {
  run.backend.keyDownAt(run.now(), tk::VK_LCONTROL);
  run.advanceBy(50);
  run.tapKey('B', "B");
  run.advanceBy(50);
  EXPECT_FALSE(List().Visible());
  run.releaseLeft();
  run.advanceBy(50);
}

// The board has no pointer: not at the start, not while the list shows, and
// not after the list closed and the count is back at 0.
TEST_F(BoardKeys, NoPointerBeforeDuringOrAfterTheBestList) {
  EXPECT_FALSE(run.backend.cursorShown());
  run.tapKey('B', "B");
  run.advanceBy(200);
  ASSERT_TRUE(List().Visible());
  EXPECT_FALSE(run.backend.cursorShown());
  run.tapKey('X', "x");  // closes the list
  run.advanceBy(200);
  EXPECT_FALSE(List().Visible());
  EXPECT_FALSE(run.backend.cursorShown());
}

TEST(BoardKeysAnyPhase, EscapeEndsTheProgramInEveryPhase) {
  for (double at : {500.0, 1500.0}) {
    ProgramRun run;
    run.backend.setStopAt(60000);
    run.start();
    run.advanceTo(at);
    run.tapKey(tk::VK_ESCAPE);
    run.finish();
    EXPECT_LT(run.backend.nowMs(), at + 100) << at;
  }
}

}  // namespace
