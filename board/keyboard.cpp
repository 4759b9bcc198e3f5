// The board's keyboard: Escape in every phase, the best list on B during the
// test, and the nickname and code entry of the title phase. Keys act on
// release.

#include "board/board_form.h"
#include "results/best_list_form.h"
#include "store/profile_names.h"
#include "store/profile_rows.h"
#include "toolkit/keyboard.h"
#include "toolkit/system.h"

namespace {

constexpr unsigned char kPlaceholder = 0xA4;
constexpr auto kStoredBlank = static_cast<unsigned char>(StoredBlank);
std::string WithByteAt(std::string text, size_t position, unsigned char c) {
  // Positions count from 1, as the entry numbers them.
  if (position >= 1 && position <= text.size()) text[position - 1] = static_cast<char>(c);
  return text;
}

// The characters the entry accepts (after upper-casing, a blank stored as 0xB7).
bool InEntryCharSet(unsigned char c) {
  return c == 0x21 || (c >= 0x2C && c <= 0x2E) || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         c == kStoredBlank || c == 0xC4 || c == 0xD6 || c == 0xDC;
}

}  // namespace

void TForm1::FormKeyUp(uint16_t& Key) {
  tk::SetActiveWindow(*this);
  state.NameTaken = false;
  if (Key == tk::VK_ESCAPE) {
    EscapeProgram();
    return;
  }
  if (state.Phase == 2 && Key == 'B' && state.AverageShown) {
    OpenBestList();
    return;
  }
  if (!state.BoardFlags.EntryOpen || state.Phase != 0) return;
  if (Key == tk::VK_RETURN)
    CompleteEntry();
  else if (Key == tk::VK_BACK || Key == tk::VK_LEFT)
    RemoveLastCharacter();
  else
    AddCharacter(Key);
}

void TForm1::OpenBestList() {
  if (LeftPedalHeld() || RightPedalHeld()) return;
  tk::ShowCursor(false);
  // No pedal event is acted on while the list shows.
  state.BestListShown = true;
  bool deleted = bestList_->ShowBestList(state.Nickname, state.CurrentAverage);
  state.BestListShown = false;
  tk::ShowCursor(true);
  if (deleted)
    Close();
  else
    tk::setWindowTopMost(*this);
}

void TForm1::CompleteEntry() {
  if (state.EntryCount < 10) return;
  std::string stored = LookUpCode(*ProfileIni, state.Nickname);
  if (!stored.empty() && stored != state.Code) {
    state.NameTaken = true;
    state.Code = EmptyField;
    state.Nickname = EmptyField;
    state.EntryCount = 0;
    AlertBeep();
    return;
  }
  // A failed write raises out of here before the phase moves on: the entry
  // stays open with its ten characters, and Enter can be pressed again.
  if (stored.empty()) RegisterCode(*ProfileIni, state.Nickname, state.Code);
  ++state.Phase;
  state.EntryShown = false;
  bestList_->PlayerEntered(state.Nickname);
  RunPhaseOneSteps();  // the fade from the title to the board
}

void TForm1::RemoveLastCharacter() {
  if (state.EntryCount == 0) return;
  if (state.EntryCount >= 6)
    state.Code = WithByteAt(state.Code, state.EntryCount - 5, kPlaceholder);
  else
    state.Nickname = WithByteAt(state.Nickname, state.EntryCount, kPlaceholder);
  --state.EntryCount;
}

void TForm1::AddCharacter(uint16_t Key) {
  std::string typed = tk::AnsiUpperCase(tk::KeyToChar(Key));
  // A key that types NUL gives no byte to test: ignored like any byte
  // outside the entry's characters.
  if (typed.empty()) return;
  auto c = static_cast<unsigned char>(typed[0]);
  if (c == ' ') {
    if (state.EntryCount == 0) {
      AlertBeep();  // the nickname may not start with a blank
      return;
    }
    c = kStoredBlank;
  }
  if (!InEntryCharSet(c)) return;
  if (state.EntryCount == 10) return;
  if (state.EntryCount < 5) {
    ++state.EntryCount;
    state.Nickname = WithByteAt(state.Nickname, state.EntryCount, c);
  } else {
    ++state.EntryCount;
    state.Code = WithByteAt(state.Code, state.EntryCount - 5, c);
  }
}
