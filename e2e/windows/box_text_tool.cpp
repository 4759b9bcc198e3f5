// What a message box of another program says: waits up to SECONDS for a
// dialog box titled TITLE and prints its text as UTF-8 (its lines joined by
// "\n"); exit code 1 when none came.
//   e2e_box_text TITLE SECONDS
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const int steps = _wtoi(argv[2]) * 20;
  for (int i = 0; i < steps; ++i, Sleep(50)) {
    HWND box = FindWindowW(L"#32770", argv[1]);
    if (!box) continue;
    // The text of MessageBox is its static control 0xFFFF.
    HWND text = GetDlgItem(box, 0xFFFF);
    if (!text) continue;
    wchar_t buf[4096];
    int n = GetWindowTextW(text, buf, 4096);
    std::string utf8(static_cast<size_t>(n) * 4 + 1, '\0');
    int m = WideCharToMultiByte(CP_UTF8, 0, buf, n, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(static_cast<size_t>(m));
    std::string out;
    for (char c : utf8)
      if (c != '\r') out += c;
    _setmode(_fileno(stdout), _O_BINARY);  // no CR before each line feed
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
  }
  return 1;
}
