// Reads back what Explorer and the task bar read of a program:
//   e2e_resources EXE OUTDIR
//     prints "icon SIZE BITS" for each entry of the icon group 1, in order
//     (and writes that icon's resource bytes to OUTDIR/icon-SIZE.dib),
//     "fixed A.B.C.D" (the version resource's file version numbers) and
//     "KEY=VALUE" for the German string table's ProductName, ProductVersion,
//     FileVersion and FileDescription, as UTF-8.
// Exit code 1 when the file or a resource is missing.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n > 0 ? n - 1 : 0));
  return out;
}

#pragma pack(push, 2)
struct GroupEntry {
  BYTE width, height, colors, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

int Resources(const wchar_t* exe, const std::wstring& outDir) {
  HMODULE module = LoadLibraryExW(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return 1;
  HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  if (!group) return 1;
  const BYTE* dir = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
  const WORD count = *reinterpret_cast<const WORD*>(dir + 4);
  for (WORD i = 0; i < count; ++i) {
    const GroupEntry* e = reinterpret_cast<const GroupEntry*>(dir + 6 + i * sizeof(GroupEntry));
    const int size = e->width ? e->width : 256;
    std::printf("icon %d %d\n", size, e->bits);
    HRSRC icon = FindResourceW(module, MAKEINTRESOURCEW(e->id), MAKEINTRESOURCEW(3));  // RT_ICON
    if (!icon) return 1;
    const void* bytes = LockResource(LoadResource(module, icon));
    std::wstring path = outDir + L"\\icon-" + std::to_wstring(size) + L".dib";
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return 1;
    std::fwrite(bytes, 1, SizeofResource(module, icon), f);
    std::fclose(f);
  }
  FreeLibrary(module);

  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(exe, &ignored);
  if (size == 0) return 1;
  std::vector<BYTE> info(size);
  if (!GetFileVersionInfoW(exe, 0, size, info.data())) return 1;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) return 1;
  std::printf("fixed %u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
              HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
  for (const wchar_t* key : {L"ProductName", L"ProductVersion", L"FileVersion", L"FileDescription"}) {
    std::wstring query = std::wstring(L"\\StringFileInfo\\040704B0\\") + key;
    wchar_t* value = nullptr;
    if (!VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return 1;
    std::printf("%s=%s\n", Utf8(key).c_str(), Utf8(value).c_str());
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int code = 2;
  if (argc == 3) code = Resources(argv[1], argv[2]);
  std::fflush(stdout);
  return code;
}
