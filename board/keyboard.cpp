// The board's keyboard: Escape in every phase, the best list on B during the
// test, and the nickname and code entry of the title phase. Keys act on
// release.
#include <algorithm>

#include "board/unit1.h"
#include "results/profile_rows.h"
#include "results/unit3.h"
#include "toolkit/keyboard.h"
#include "toolkit/system.h"

namespace {

constexpr unsigned char kPlaceholder = 0xA4;
constexpr unsigned char kStoredBlank = 0xB7;
const char* const kEmptyField = "\xA4\xA4\xA4\xA4\xA4";

std::string BlanksFromDots(std::string text) {
  std::replace(text.begin(), text.end(), static_cast<char>(kStoredBlank), ' ');
  return text;
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string WithByteAt(std::string text, size_t position, unsigned char c) {
  // Positions count from 1, as the entry numbers them.
  if (position >= 1 && position <= text.size()) text[position - 1] = static_cast<char>(c);
  return text;
}

}  // namespace

bool InEntryCharSet(unsigned char c) {
  return c == 0x21 || (c >= 0x2C && c <= 0x2E) || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         c == kStoredBlank || c == 0xC4 || c == 0xD6 || c == 0xDC;
}

std::string KeyToChar(uint16_t vk) { return tk::KeyToChar(vk); }

void TForm1::FormKeyUp(uint16_t& Key) {
  tk::SetActiveWindow(*this);
  exis->Hide();
  if (Key == tk::VK_ESCAPE) {
    EscapeProgram();
    return;
  }
  if (Phase == 2 && Key == 'B' && Label2->Visible()) {
    OpenBestList();
    return;
  }
  if (!BoardFlags.EntryOpen || Phase != 0) return;
  if (Key == tk::VK_RETURN)
    CompleteEntry();
  else if (Key == tk::VK_BACK || Key == tk::VK_LEFT)
    RemoveLastCharacter();
  else
    AddCharacter(Key);
}

void TForm1::EscapeProgram() {
  Hide();
  application().ProcessMessages();
  application().Terminate();
}

void TForm1::OpenBestList() {
  if (LeftPedalHeld() || RightPedalHeld()) return;
  EntryDeleted = false;
  tk::ShowCursor(false);
  DeleteBarCut = 66;
  std::string nick = BlanksFromDots(nam->Caption());
  Form3->InsertResult(nam->Caption(), CurrentAverage);
  for (int row = 0; row < 10; ++row) {
    const std::string& text = ListLabels[row][0]->Caption();
    // The name part stands behind the date and its two blanks.
    if (text.size() >= 12 && text.substr(12) == nick) {
      DeleteBarCut = 0;
      break;
    }
  }
  Form3->setHeight(422 - DeleteBarCut);
  Form3->ShowModal();
  tk::ShowCursor(true);
  if (EntryDeleted)
    Close();
  else
    tk::setWindowTopMost(*this);
}

void TForm1::CompleteEntry() {
  if (EntryCount < 10) return;
  std::string stored = LookUpCode(*ProfileIni, nam->Caption());
  if (!stored.empty() && stored != kenn->Caption()) {
    exis->Show();
    kenn->setCaption(kEmptyField);
    nam->setCaption(kenn->Caption());
    nams->setCaption(kenn->Caption());
    kenns->setCaption(kenn->Caption());
    EntryCount = 0;
    AlertBeep();
    return;
  }
  // A failed write raises out of here before the phase moves on: the entry
  // stays open with its ten characters, and Enter can be pressed again.
  if (stored.empty()) RegisterCode(*ProfileIni, nam->Caption(), kenn->Caption());
  ++Phase;
  nam->Hide();
  kenn->Hide();
  nams->Hide();
  kenns->Hide();
  Form3->Label1->setCaption(Trimmed(BlanksFromDots(nam->Caption())) + " l\xF6schen");
  Form3->Label2->setCaption(Form3->Label1->Caption());
  Timer1Timer(nullptr);
}

void TForm1::RemoveLastCharacter() {
  if (EntryCount == 0) return;
  if (EntryCount >= 6)
    kenn->setCaption(WithByteAt(kenn->Caption(), EntryCount - 5, kPlaceholder));
  else
    nam->setCaption(WithByteAt(nam->Caption(), EntryCount, kPlaceholder));
  --EntryCount;
  CopyEntryToShadows();
}

void TForm1::AddCharacter(uint16_t Key) {
  std::string typed = tk::AnsiUpperCase(KeyToChar(Key));
  // A key that types NUL gives no byte to test: ignored like any byte
  // outside the entry's characters.
  if (typed.empty()) return;
  auto c = static_cast<unsigned char>(typed[0]);
  if (c == ' ') {
    if (EntryCount == 0) {
      tk::MessageBeep(0);  // the nickname may not start with a blank
      return;
    }
    c = kStoredBlank;
  }
  if (!InEntryCharSet(c)) return;
  if (EntryCount == 10) return;
  if (EntryCount < 5) {
    ++EntryCount;
    nam->setCaption(WithByteAt(nam->Caption(), EntryCount, c));
  } else {
    ++EntryCount;
    kenn->setCaption(WithByteAt(kenn->Caption(), EntryCount - 5, c));
  }
  CopyEntryToShadows();
}

void TForm1::CopyEntryToShadows() {
  nams->setCaption(nam->Caption());
  kenns->setCaption(kenn->Caption());
}
