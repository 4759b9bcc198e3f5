// The Windows program's refusal box drawn with a given text, for comparison
// with the program's own: MessageBoxA with one OK button, no icon, no owner.
//   e2e_message_box TEXT (Windows-1252 bytes)
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  MessageBoxA(nullptr, argv[1], "Ampelwache", MB_OK | MB_SETFOREGROUND | MB_TOPMOST);
  return 0;
}
