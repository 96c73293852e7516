/*
 * Holds an INI file in memory as ordered sections of key/value entries. The constructor reads the
 * file, Decode picks the encoding from its byte-order mark (ANSI without one), and SetText parses
 * the lines. Reads and writes then work on memory, matching names case-insensitively in ASCII.
 * UpdateFile encodes the text in the remembered encoding and replaces the file through a temporary
 * file beside it. When no file can be created in the folder, it rewrites the file in place.
 */
#include "job/MemIniFile.h"

#include <cerrno>
#include <limits>
#include <optional>
#include <random>

#include "platform/AnsiCodePage.h"
#include "platform/Files.h"
#include "platform/OsError.h"
#include "platform/Utf.h"
#include "record/Blank.h"

namespace {

// Only ASCII letters are folded: "Main" matches "MAIN", but accented letters must match exactly.
bool SameName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Windows-1252 back to bytes; a character the code page lacks becomes "?".
std::string ToAnsi(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    char byte = '?';
    // ASCII and 0xA0–0xFF map to themselves in Windows-1252. Only characters outside those ranges
    // are searched among bytes 0x80–0x9F.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      byte = static_cast<char>(c);
    } else {
      for (int b = 0x80; b <= 0x9F; ++b) {
        if (platform::AnsiCharOf(static_cast<unsigned char>(b)) == c) byte = static_cast<char>(b);
      }
    }
    out += byte;
  }
  return out;
}

std::u16string FromUtf16(const std::string& bytes, std::size_t from, bool bigEndian) {
  std::u16string out;
  // A trailing odd byte is ignored.
  for (std::size_t i = from; i + 1 < bytes.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
    const auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
    out += static_cast<char16_t>(lo | (hi << 8));
  }
  return out;
}

std::string ToUtf16(const std::u16string& text, bool bigEndian) {
  std::string out;
  for (const char16_t c : text) {
    const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

constexpr const char16_t* kLineBreak = u"\r\n";

// The whole file from where it stands.
std::string ReadRest(platform::TFile& file) {
  std::string bytes;
  char buffer[8192];
  int64_t n;
  while ((n = file.Read(buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
  return bytes;
}

}  // namespace

bool ParseIniInteger(const std::u16string& raw, int32_t& value) {
  // Examples: "0x1F" gives 31, "$FF" gives 255, " -12 " gives -12 and "0xFFFFFFFF" gives -1.
  const std::u16string text = TrimBlank(raw);
  std::size_t i = 0;
  bool negative = false;
  // The sign comes before any hex prefix, so "-0x10" gives -16.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int base = 10;
  if (text.compare(i, 2, u"0x") == 0 || text.compare(i, 2, u"0X") == 0) {
    base = 16;
    i += 2;
  } else if (i < text.size() && text[i] == u'$') {
    base = 16;
    ++i;
  }
  // Blank text, or a sign or prefix with no digits after it, fails.
  if (i >= text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    int d;
    if (c >= u'0' && c <= u'9') {
      d = c - u'0';
    } else if (base == 16 && c >= u'a' && c <= u'f') {
      d = c - u'a' + 10;
    } else if (base == 16 && c >= u'A' && c <= u'F') {
      d = c - u'A' + 10;
    } else {
      return false;
    }
    v = v * base + d;
    // Any running value above 2^32 fails at once, which keeps v well inside int64.
    if (v > (int64_t{1} << 32)) return false;
  }
  if (negative) v = -v;
  // Hexadecimal may spell a negative number in its 32 bits, as the home platform reads it.
  if (base == 16 && !negative && v > std::numeric_limits<int32_t>::max() && v <= 0xFFFFFFFFll) {
    // For example, 0x80000000 (2147483648) becomes -2147483648. Decimal 2147483648 is not adjusted
    // and fails the range check below.
    v -= int64_t{1} << 32;
  }
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  value = static_cast<int32_t>(v);
  return true;
}

// fileName_ is kept even when reading fails. UpdateFile later writes there.
TMemIniFile::TMemIniFile(const std::u16string& FileName) : fileName_(FileName) {
  try {
    platform::TFile file = platform::TFile::OpenRead(FileName);
    Decode(ReadRest(file));
  } catch (const platform::EOSError&) {
    // A file that cannot be read counts as no file.
  }
}

void TMemIniFile::Decode(const std::string& bytes) {
  // Data too short for a mark compares unequal and falls through to ANSI. An empty file ends up
  // ANSI with no sections.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    encoding_ = TIniEncoding::Utf8;
    SetText(platform::FromUtf8(std::string_view(bytes).substr(3)));
  } else if (bytes.compare(0, 2, "\xFF\xFE") == 0) {
    encoding_ = TIniEncoding::Utf16LE;
    SetText(FromUtf16(bytes, 2, false));
  } else if (bytes.compare(0, 2, "\xFE\xFF") == 0) {
    encoding_ = TIniEncoding::Utf16BE;
    SetText(FromUtf16(bytes, 2, true));
  } else {
    encoding_ = TIniEncoding::Ansi;
    SetText(platform::AnsiToString(bytes));
  }
}

void TMemIniFile::SetText(const std::u16string& text) {
  sections_.clear();
  TSection* current = nullptr;
  std::size_t start = 0;
  // The loop uses <=, so a last line without a line break is still parsed. Start then moves past
  // the end.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string line = TrimBlank(std::u16string_view(text).substr(start, end - start));
    // CR LF counts as one break, and a lone CR or LF as one too. So "a\r\n\nb" gives "a", "", "b".
    start = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
    // Blank lines and ';' comments are not kept, so GetText never writes them back.
    if (line.empty() || line[0] == u';') continue;
    // A repeated header reopens the first section with that name instead of making a second one.
    if (line.front() == u'[' && line.back() == u']' && line.size() >= 2) {
      const std::u16string name = TrimBlank(std::u16string_view(line).substr(1, line.size() - 2));
      current = FindSection(name);
      if (!current) current = &sections_.emplace_back(TSection{name, {}});
      continue;
    }
    // Entries before the first header are dropped.
    if (!current) continue;
    const std::size_t eq = line.find(u'=');
    if (eq == std::u16string::npos) {
      // A line without '=' becomes a key with an empty value and is written back as "key=".
      current->Entries.push_back({line, u""});
    } else {
      current->Entries.push_back({TrimBlank(std::u16string_view(line).substr(0, eq)),
                                  TrimBlank(std::u16string_view(line).substr(eq + 1))});
    }
  }
}

std::u16string TMemIniFile::GetText() const {
  std::u16string text;
  for (const auto& s : sections_) {
    // Output always uses CR LF and puts a blank line after each section.
    text += u"[" + s.Name + u"]" + kLineBreak;
    for (const auto& e : s.Entries) text += e.Key + u"=" + e.Value + kLineBreak;
    text += kLineBreak;
  }
  return text;
}

std::string TMemIniFile::Encode() const {
  // With no sections the result is empty, without even a byte-order mark.
  if (sections_.empty()) return {};
  const std::u16string text = GetText();
  switch (encoding_) {
    case TIniEncoding::Utf8:
      return "\xEF\xBB\xBF" + platform::ToUtf8(text);
    case TIniEncoding::Utf16LE:
      return "\xFF\xFE" + ToUtf16(text, false);
    case TIniEncoding::Utf16BE:
      return "\xFE\xFF" + ToUtf16(text, true);
    case TIniEncoding::Ansi:
      break;
  }
  return ToAnsi(text);
}

TMemIniFile::TSection* TMemIniFile::FindSection(const std::u16string& name) {
  for (auto& s : sections_) {
    if (SameName(s.Name, name)) return &s;
  }
  return nullptr;
}

const TMemIniFile::TSection* TMemIniFile::FindSection(const std::u16string& name) const {
  // Reuses the non-const search and hands back its result as const.
  return const_cast<TMemIniFile*>(this)->FindSection(name);
}

std::u16string TMemIniFile::ReadString(const std::u16string& Section, const std::u16string& Ident,
                                       const std::u16string& Default) const {
  if (const TSection* s = FindSection(Section)) {
    for (const auto& e : s->Entries) {
      // Duplicate keys read from the file are kept, but only the first is read or overwritten.
      if (SameName(e.Key, Ident)) return e.Value;
    }
  }
  return Default;
}

void TMemIniFile::WriteString(const std::u16string& Section, const std::u16string& Ident,
                              const std::u16string& Value) {
  TSection* s = FindSection(Section);
  // A new section goes at the end and keeps the name's case as given.
  if (!s) s = &sections_.emplace_back(TSection{Section, {}});
  for (auto& e : s->Entries) {
    if (SameName(e.Key, Ident)) {
      e.Value = Value;
      return;
    }
  }
  s->Entries.push_back({Ident, Value});
}

int32_t TMemIniFile::ReadInteger(const std::u16string& Section, const std::u16string& Ident,
                                 int32_t Default) const {
  int32_t value = Default;
  // A missing key reads as empty text, which fails to parse and so returns Default.
  return ParseIniInteger(ReadString(Section, Ident, u""), value) ? value : Default;
}

void TMemIniFile::WriteInteger(const std::u16string& Section, const std::u16string& Ident,
                               int32_t Value) {
  WriteString(Section, Ident, platform::FromUtf8(std::to_string(Value)));
}

namespace {

// Writes `bytes` over the file in place, for a folder where no new file can be made. The old
// contents are read first and written back when the new ones cannot all be written.
void RewriteInPlace(const std::u16string& path, const std::string& bytes) {
  platform::TFile file = platform::TFile::OpenExisting(path);
  const std::string old = ReadRest(file);
  const auto put = [&file](const std::string& what) {
    const int64_t size = static_cast<int64_t>(what.size());
    // Truncate cuts off the old tail when the new contents are shorter.
    return file.Seek(0) && file.Write(what.data(), size) == size && file.Truncate(size);
  };
  errno = 0;
  if (!put(bytes)) {
    // A failure that set no errno is reported as a full disk.
    const int error = errno ? errno : ENOSPC;
    // The result of the restore is ignored. The error is thrown either way.
    put(old);
    throw platform::EFCreateError(error, platform::ToUtf8(path));
  }
  file.Flush(path);
}

}  // namespace

void TMemIniFile::UpdateFile() {
  const std::string bytes = Encode();
  // A settings file that is a link keeps being one: its target is what gets written.
  const std::u16string target = platform::FollowLinks(fileName_);
  // The folder keeps its trailing delimiter. Without any delimiter, npos + 1 wraps to 0 and the
  // folder is empty.
  const std::u16string folder = target.substr(0, target.rfind(platform::PathDelim) + 1);
  std::random_device random;
  try {
    // A new file of our own beside the old one, so the rename stays on one file system and
    // replaces the file in one step.
    std::u16string temp;
    std::optional<platform::TFile> out;
    try {
      while (!out) {
        temp = folder + u"~~" + platform::FromUtf8(std::to_string(random())) + u".ini.tmp";
        out = platform::TFile::CreateNew(temp);
      }
    } catch (const platform::EOSError&) {
      // A folder where no file can be made (the file itself may still be writable): in place.
      if (!platform::FileExists(target)) throw;
      RewriteInPlace(target, bytes);
      return;
    }
    // The replacement is the same file to everyone else: the old one's rights, not owner-only.
    if (platform::FileExists(target)) out->TakeAccessOf(target);
    const int64_t size = static_cast<int64_t>(bytes.size());
    const bool written = out->Write(bytes.data(), size) == size;
    try {
      // A short write is reported as a full disk, and the handler below removes the temporary
      // file.
      if (!written) throw platform::EFCreateError(ENOSPC, platform::ToUtf8(temp));
      out->Flush(temp);
      out->Close();
      // Flush and Close come before the rename, so the file that takes the target's name already
      // holds every byte.
      platform::RenameFile(temp, target);
    } catch (...) {
      platform::DeleteFile(temp);
      throw;
    }
  } catch (const platform::EOSError& e) {
    // Every OS error surfaces under fileName_, not under the temporary file or the link's target.
    throw platform::EFCreateError(e.Code, platform::ToUtf8(fileName_));
  }
}
