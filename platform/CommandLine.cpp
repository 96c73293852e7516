/*
 * Splits a Windows-style command line into its arguments and quotes single arguments so that
 * splitting gives them back. The program name is read with simpler rules than later arguments, and
 * QuoteArgument adds quotes and backslash doubling only where the splitter would otherwise change
 * the text.
 */
#include "platform/CommandLine.h"

namespace platform {
namespace {

bool IsSeparator(char16_t c) {
  return c == u' ' || c == u'\t';
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(const std::u16string& commandLine) {
  std::vector<std::u16string> args;
  const std::size_t n = commandLine.size();
  std::size_t p = 0;

  // Program name.
  std::u16string name;
  bool inQuote = false;
  // The name ends at the first blank or tab outside quotes, and its backslashes are kept as they
  // stand.
  while (p < n && (inQuote || !IsSeparator(commandLine[p]))) {
    if (commandLine[p] == u'"') {
      inQuote = !inQuote;
    } else {
      name += commandLine[p];
    }
    ++p;
  }
  args.push_back(name);

  for (;;) {
    while (p < n && IsSeparator(commandLine[p])) ++p;
    if (p >= n) break;
    std::u16string arg;
    inQuote = false;
    for (;;) {
      bool copy = true;
      std::size_t slashes = 0;
      while (p < n && commandLine[p] == u'\\') {
        ++p;
        ++slashes;
      }
      if (p < n && commandLine[p] == u'"') {
        // For three backslashes and a quote, slashes is 3 and odd, so the pair halving leaves one
        // backslash and the quote is copied literally.
        if (slashes % 2 == 0) {
          if (inQuote && p + 1 < n && commandLine[p + 1] == u'"') {
            ++p;  // "" inside quotes: one literal quote
          } else {
            copy = false;
            inQuote = !inQuote;
          }
        }
        // Halving applies only when a quote follows; a backslash run before any other character is
        // appended whole.
        slashes /= 2;
      }
      arg.append(slashes, u'\\');
      if (p >= n || (!inQuote && IsSeparator(commandLine[p]))) break;
      if (copy) arg += commandLine[p];
      ++p;
    }
    args.push_back(arg);
  }
  return args;
}

std::u16string QuoteArgument(const std::u16string& argument) {
  // An empty argument is still quoted, so it comes back as an empty argument instead of
  // disappearing.
  if (!argument.empty() && argument.find_first_of(u" \t\"") == std::u16string::npos) {
    return argument;
  }
  std::u16string out = u"\"";
  std::size_t slashes = 0;
  for (const char16_t c : argument) {
    if (c == u'\\') {
      ++slashes;
      continue;
    }
    if (c == u'"') {
      out.append(slashes * 2 + 1, u'\\');
    } else {
      out.append(slashes, u'\\');
    }
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, u'\\');
  out += u'"';
  return out;
}

}  // namespace platform
