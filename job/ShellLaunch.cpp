/*
 * Hands files and web addresses to the platform shell with the "open" verb, and swaps a file's
 * extension without touching dots in its folders.
 */
#include "job/ShellLaunch.h"

#include "platform/Utf.h"

const std::u16string HomePageAddress = platform::FromUtf8(ZEL_HOME_PAGE_ADDRESS);

std::u16string ChangeExtKeepPath(const std::u16string& FilePath, const std::u16string& NewExt,
                                 const std::u16string& Separators) {
  const std::size_t sep = FilePath.find_last_of(Separators);
  const std::size_t nameStart = sep == std::u16string::npos ? 0 : sep + 1;
  std::u16string name = FilePath.substr(nameStart);
  // Only the name part is searched, so "a.b/c" with ".pdf" gives "a.b/c.pdf" and not "a.pdf".
  const std::size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos) name.resize(dot);
  return FilePath.substr(0, nameStart) + name + NewExt;
}

void ShellOpen(const std::u16string& Verb, const std::u16string& FileName,
               const std::u16string& Parameters, const std::u16string& Folder) {
  platform::ShellExecute(Verb, FileName, Parameters, Folder);
}

void OpenDocument(const std::u16string& FileName) {
  ShellOpen(u"open", FileName, u"", u"");
}

void OpenUrl(const std::u16string& Url) {
  ShellOpen(u"open", Url, u"", u"");
}

void OpenHomePage() {
  OpenUrl(HomePageAddress);
}
