// Test helper for the Windows build under Wine: stands in for Ghostscript's console program
// (placed as gs\gswin32c.exe beside ZELPdfWriter.exe). It turns the Windows paths among its
// arguments into the Linux paths Wine maps them to and runs this machine's own Ghostscript with
// them, on the same standard handles, ending with its exit code once it has ended. So the Windows
// program makes real PDFs under Wine. ZEL_GS_BRIDGE_GS names another Ghostscript (a Linux path).
//
// Wine starts a Linux program but cannot wait for it: its process handle is signalled at once. So
// Ghostscript runs under a Linux shell that writes its exit code to a file, and the bridge waits
// for that file.
#include <cstdlib>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/Utf.h"
#include "platform/win32/Api.h"

namespace {

using TUnixName = char*(__cdecl*)(const wchar_t*);

std::wstring FromUtf8(const std::string& text) {
  const std::u16string wide = platform::FromUtf8(text);
  return std::wstring(wide.begin(), wide.end());
}

// The Linux path of a Windows one, as Wine maps it; the text as it was when Wine cannot.
std::wstring UnixPath(const std::wstring& path) {
  static const auto unixName = reinterpret_cast<TUnixName>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
  if (!unixName) return path;
  char* name = unixName(path.c_str());
  if (!name) return path;
  std::wstring result = FromUtf8(name);
  ::HeapFree(::GetProcessHeap(), 0, name);
  return result;
}

bool IsDrivePath(const std::wstring& s) {
  return s.size() >= 3 && std::iswalpha(s[0]) && s[1] == L':' && (s[2] == L'\\' || s[2] == L'/');
}

std::wstring Translated(const std::wstring& arg) {
  const std::wstring output = L"-sOUTPUTFILE=";
  if (arg.size() > output.size() && _wcsnicmp(arg.c_str(), output.c_str(), output.size()) == 0 &&
      IsDrivePath(arg.substr(output.size()))) {
    return arg.substr(0, output.size()) + UnixPath(arg.substr(output.size()));
  }
  return IsDrivePath(arg) ? UnixPath(arg) : arg;
}

// One argument as the command line's splitting rules give it back.
std::wstring Quoted(const std::wstring& arg) {
  const std::u16string quoted = platform::QuoteArgument(std::u16string(arg.begin(), arg.end()));
  return std::wstring(quoted.begin(), quoted.end());
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  const char* other = std::getenv("ZEL_GS_BRIDGE_GS");
  const std::wstring gs = FromUtf8(other && *other ? other : "/usr/bin/gs");

  wchar_t folder[MAX_PATH + 1] = {}, status[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, folder);
  if (!::GetTempFileNameW(folder, L"gsb", 0, status)) return 126;
  ::DeleteFileW(status);
  const std::wstring statusFile = UnixPath(status);

  std::wstring line = Quoted(L"Z:\\bin\\sh") + L" -c " +
                      Quoted(L"\"$0\" \"$@\"; echo $? > '" + statusFile + L".part' && mv '" +
                             statusFile + L".part' '" + statusFile + L"'") +
                      L" " + Quoted(gs);
  for (int i = 1; i < argc; ++i) line += L" " + Quoted(Translated(argv[i]));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return 127;
  }
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  for (;;) {
    const HANDLE file = ::CreateFileW(status, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      char text[16] = {};
      DWORD got = 0;
      ::ReadFile(file, text, sizeof text - 1, &got, nullptr);
      ::CloseHandle(file);
      ::DeleteFileW(status);
      return std::atoi(text);
    }
    ::Sleep(5);
  }
}
