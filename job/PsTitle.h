#pragma once
// The document title of a print job, made usable as a file name.
#include <cstdint>
#include <string>

// Reads the first MaxBytes of the spool file and takes the title from them. Never empty. Raises
// EFOpenError when the file cannot be opened.
std::u16string ReadPsTitle(const std::u16string& FileName, int32_t MaxBytes);

// The title from the "%%Title:" comment of the decoded job start: at most 200 characters, never
// empty.
std::u16string ExtractPsTitle(const std::u16string& Text);

// Text with the characters a file name cannot hold replaced by "_"; a blank text becomes "Document"
// followed by the current time.
std::u16string MakeValidFileName(const std::u16string& Text);
// The same with the time text given, for a fixed clock.
std::u16string MakeValidFileName(const std::u16string& Text, const std::u16string& TimeText);

// Bytes decoded as US-ASCII: 0 to 127 as themselves, any other byte as "?".
std::u16string DecodeUsAscii(const std::string& bytes);
