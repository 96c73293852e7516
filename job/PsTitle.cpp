#include "job/PsTitle.h"

#include <algorithm>
#include <vector>

#include "platform/Files.h"
#include "platform/LocalTime.h"
#include "record/Blank.h"

namespace {

constexpr std::size_t kMaxTitle = 200;

bool Forbidden(char16_t c) {
  switch (c) {
    case u'"':
    case u'*':
    case u'/':
    case u':':
    case u'<':
    case u'>':
    case u'?':
    case u'\\':
    case u'|':
    // No file system takes a NUL; a title must not cut a path short.
    case u'\0':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::u16string DecodeUsAscii(const std::string& bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (const char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    out += u < 128 ? static_cast<char16_t>(u) : u'?';
  }
  return out;
}

std::u16string MakeValidFileName(const std::u16string& Text, const std::u16string& TimeText) {
  std::u16string result = IsBlank(Text) ? u"Document" + TimeText : Text;
  std::replace_if(result.begin(), result.end(), Forbidden, u'_');
  return result;
}

std::u16string MakeValidFileName(const std::u16string& Text) {
  return MakeValidFileName(Text, IsBlank(Text) ? platform::LongTimeText() : std::u16string());
}

std::u16string ExtractPsTitle(const std::u16string& Text) {
  const std::size_t found = Text.find(u"%%Title:");
  // Positions count from 1: without the comment p is 0 and the text is taken from its 8th
  // character on.
  const std::size_t p = found == std::u16string::npos ? 0 : found + 1;
  const std::size_t from = p + 8 - 1;
  std::u16string t = from < Text.size() ? Text.substr(from) : std::u16string();
  const std::size_t q = t.find(u"%%");
  t = q == std::u16string::npos ? std::u16string() : t.substr(0, q);
  t = TrimBlank(t);
  // The title is the rest of its line. Without this cut the next comment of a job whose lines end
  // in LF alone (as CUPS's PostScript from PDF does) ran into the file name, line break and all.
  t.resize(std::min(t.find_first_of(u"\r\n"), t.size()));

  std::u16string noCrLf;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') {
      ++i;
      continue;
    }
    noCrLf += t[i];
  }
  std::erase(noCrLf, u' ');
  t = MakeValidFileName(noCrLf);
  if (t.size() > kMaxTitle) t.resize(kMaxTitle);
  return t;
}

std::u16string ReadPsTitle(const std::u16string& FileName, int32_t MaxBytes) {
  platform::TFile file = platform::TFile::OpenRead(FileName);
  std::string buffer;
  const int64_t size = file.Size();
  if (size > 0) {
    buffer.assign(static_cast<std::size_t>(std::min<int64_t>(MaxBytes, size)), '\0');
    int64_t done = 0;
    while (done < static_cast<int64_t>(buffer.size())) {
      const int64_t n = file.Read(buffer.data() + done, static_cast<int64_t>(buffer.size()) - done);
      if (n <= 0) break;
      done += n;
    }
  }
  return ExtractPsTitle(DecodeUsAscii(buffer));
}
