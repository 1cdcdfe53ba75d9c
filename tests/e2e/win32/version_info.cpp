// Checks the version resource of a program as Windows' Properties dialog reads it:
//   version_info <file> <Name>=<expected> ...
// Each Name is looked up in the U.S. English, Unicode block; a missing or different value is
// printed and the status is 1.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fwprintf(stderr, L"usage: version_info <file> <Name>=<expected> ...\n");
    return 2;
  }
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(argv[1], &ignored);
  if (size == 0) {
    std::fwprintf(stderr, L"%ls: no version resource (error %lu)\n", argv[1], ::GetLastError());
    return 1;
  }
  std::vector<char> block(size);
  if (!::GetFileVersionInfoW(argv[1], 0, size, block.data())) {
    std::fwprintf(stderr, L"%ls: the version resource cannot be read\n", argv[1]);
    return 1;
  }
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    const std::wstring pair = argv[i];
    const std::size_t equals = pair.find(L'=');
    const std::wstring name = pair.substr(0, equals);
    const std::wstring expected = equals == std::wstring::npos ? L"" : pair.substr(equals + 1);
    const std::wstring query = L"\\StringFileInfo\\040904B0\\" + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) ||
        value == nullptr) {
      std::fwprintf(stderr, L"%ls: no %ls\n", argv[1], name.c_str());
      status = 1;
      continue;
    }
    // The length counts the closing NUL where the resource compiler wrote one.
    std::wstring actual(value, length);
    while (!actual.empty() && actual.back() == L'\0') actual.pop_back();
    if (actual != expected) {
      std::fwprintf(stderr, L"%ls: %ls is \"%ls\", not \"%ls\"\n", argv[1], name.c_str(),
                    actual.c_str(), expected.c_str());
      status = 1;
    }
  }
  return status;
}
