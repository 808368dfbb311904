#include <windows.h>

#include <algorithm>

#include "system/path_names.h"
#include "system/wildcard_names.h"
#include "system/windows_names.h"

namespace {

std::wstring upper_case(const std::wstring& text) {
  if (text.empty()) return text;
  std::wstring upper(text);
  LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(), static_cast<int>(text.size()),
                &upper[0], static_cast<int>(upper.size()), nullptr, nullptr, 0);
  return upper;
}

// '*' and '?' over the whole name. The system's own search also matches a name through its
// short 8.3 form ("*.dc6" finds "font.dc6x", whose short name is FONT~1.DC6): each name it
// finds is matched again here, on its long name only.
bool matches(const std::wstring& pattern, const std::wstring& name) {
  std::size_t p = 0, n = 0;
  std::size_t star = std::wstring::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      resume = n;
    } else if (star != std::wstring::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

bool before(const std::wstring& a, const std::wstring& b) {
  const int order = CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                         static_cast<int>(b.size()), TRUE);
  if (order != CSTR_EQUAL) return order == CSTR_LESS_THAN;
  return a < b;
}

}  // namespace

std::vector<std::string> names_matching(const std::string& pattern) {
  const std::string directory = directory_part(pattern);
  if (directory.find_first_of("*?") != std::string::npos) return {};
  std::wstring wanted = upper_case(wide_from_utf8(file_name_part(pattern)));
  if (wanted == L"*.*") wanted = L"*";
  std::vector<std::wstring> found;
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileExW(windows_path(pattern).c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return {};
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if (matches(wanted, upper_case(name))) found.push_back(name);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  std::sort(found.begin(), found.end(), before);
  std::vector<std::string> names;
  for (const std::wstring& name : found) names.push_back(directory + utf8_from_wide(name));
  return names;
}
