#pragma once
// The Windows API for the layer's own files. Its narrow/wide macros are taken back where they
// would rename the layer's routines of the same names (DeleteFile, GetTempPath, ...).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#undef DeleteFile
#undef GetTempPath
#undef GetTempFileName
#undef ShellExecute
