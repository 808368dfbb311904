// Windows only: names converted between UTF-8 and UTF-16, and long names given the prefix
// that lifts the length limit.
#include "system/windows_support.h"

#include <cwchar>

// --- Names --------------------------------------------------------------------------------

std::wstring wide_from_utf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, &wide[0], n);
  return wide;
}

std::string utf8_from_wide(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string narrow(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, &narrow[0], n, nullptr, nullptr);
  return narrow;
}

namespace {

bool starts_with(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

}  // namespace

std::wstring windows_path(const std::string& path) {
  const std::wstring wide = wide_from_utf8(path);
  // Already a name of the system's own forms ("\\?\C:\...", "\\.\pipe\...").
  if (starts_with(wide, L"\\\\?\\") || starts_with(wide, L"\\\\.\\")) return wide;
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD n = GetFullPathNameW(wide.c_str(), needed, &full[0], nullptr);
  if (n == 0 || n >= needed) return wide;
  full.resize(n);
  // Room for the 12 characters of an 8.3 name, which CreateDirectoryW must be able to add.
  if (full.size() < MAX_PATH - 12) return wide;
  if (starts_with(full, L"\\\\.\\") || starts_with(full, L"\\\\?\\")) return full;
  if (starts_with(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
  return L"\\\\?\\" + full;
}
