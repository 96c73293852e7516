// Test helper for the Windows build: the library the program expects beside Ghostscript's console
// program (gs\gsdll32.dll). The bridge runs the Linux Ghostscript, so nothing calls into it.
extern "C" __declspec(dllexport) int gsapi_revision(void*, int) {
  return -1;
}
