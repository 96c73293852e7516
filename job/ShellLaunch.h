#pragma once
// Shell launches and the file-name helper of the main window.
#include <string>

#include "platform/Shell.h"

// The product's home page, fixed when the program is built.
extern const std::u16string HomePageAddress;

// The folder part of FilePath followed by its file name with the last extension replaced by
// NewExt (or NewExt appended when the name has none). A full stop in the folder never counts.
std::u16string ChangeExtKeepPath(const std::u16string& FilePath, const std::u16string& NewExt,
                                 const std::u16string& Separators = platform::PathSeparators);

void ShellOpen(const std::u16string& Verb, const std::u16string& FileName,
               const std::u16string& Parameters, const std::u16string& Folder);
void OpenDocument(const std::u16string& FileName);
void OpenUrl(const std::u16string& Url);
void OpenHomePage();
