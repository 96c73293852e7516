#pragma once
// An INI file held whole in memory: read once when made, written back whole by UpdateFile.
//
// Lines are trimmed; empty lines and lines starting with ";" are skipped, as is everything before
// the first "[section]". An entry is split at its first "=". Section and key names match without
// regard to case; sections and keys keep the order in which they were first read or added.
// A file starting with a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark is read and written back in
// that encoding with its mark; any other file is read and written in the ANSI code page
// (Windows-1252), without a mark.
#include <cstdint>
#include <string>
#include <vector>

enum class TIniEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

class TMemIniFile {
 public:
  // Reads the file when it can be read; otherwise starts with no sections. Writes nothing.
  explicit TMemIniFile(const std::u16string& FileName);
  virtual ~TMemIniFile() = default;

  std::u16string ReadString(const std::u16string& Section, const std::u16string& Ident,
                            const std::u16string& Default) const;
  void WriteString(const std::u16string& Section, const std::u16string& Ident,
                   const std::u16string& Value);
  // Decimal with an optional minus sign, or hexadecimal after "0x" or "$"; anything else gives
  // Default.
  int32_t ReadInteger(const std::u16string& Section, const std::u16string& Ident,
                      int32_t Default) const;
  void WriteInteger(const std::u16string& Section, const std::u16string& Ident, int32_t Value);

  // Replaces the file with the whole content: a new file in the same folder, with the old file's
  // rights, then renamed over the old one, so no reader ever meets half a file. A link is written
  // through to its target. Where the folder takes no new file but the file can be written, the
  // file is rewritten in place (its old contents put back if that fails). Raises EFCreateError
  // naming the file.
  void UpdateFile();

  const std::u16string& FileName() const { return fileName_; }

  // The text form, without encoding (for parsing and writing).
  void SetText(const std::u16string& text);
  std::u16string GetText() const;
  // The bytes written for the content in the file's encoding (empty for no sections).
  std::string Encode() const;
  // Reads bytes in whatever encoding their mark names.
  void Decode(const std::string& bytes);
  TIniEncoding Encoding() const { return encoding_; }

 private:
  struct TEntry {
    std::u16string Key, Value;
  };
  struct TSection {
    std::u16string Name;
    std::vector<TEntry> Entries;
  };
  TSection* FindSection(const std::u16string& name);
  const TSection* FindSection(const std::u16string& name) const;

  std::u16string fileName_;
  std::vector<TSection> sections_;
  TIniEncoding encoding_ = TIniEncoding::Ansi;
};

// Integer text as the store reads it; false when it is no number of 32 bits.
bool ParseIniInteger(const std::u16string& text, int32_t& value);
