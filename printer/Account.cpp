/*
 * Decides whether a print job may be converted, and drops root to become its owner. The backend
 * fills a TJobFacts from FindAccount, OptionValue, PeopleUidRange and the AUTH_UID variable. It
 * passes the facts to RefusalOf, and only when that returns empty does it call BecomeUser.
 * FindAccount and PeopleUidRange read the system's account data; OptionValue parses the CUPS
 * options argument.
 */
#include "printer/Account.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/OsError.h"

namespace printer {

std::optional<TAccount> FindAccount(const std::string& name) {
  // When an entry needs more than these 16384 bytes, getpwnam_r fails with ERANGE, and the name is
  // treated as unknown.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // An empty name is refused before any lookup; a failing call and a missing entry both give
  // nothing.
  if (name.empty() ||
      ::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
    return std::nullopt;
  }
  // The strings are copied out of the buffer before it is freed; a null home directory becomes
  // empty.
  return TAccount{entry.pw_name, entry.pw_uid, entry.pw_gid, entry.pw_dir ? entry.pw_dir : ""};
}

TUidRange PeopleUidRange(const std::string& loginDefs) {
  TUidRange range;
  std::ifstream in(loginDefs);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    unsigned long value = 0;
    // Comments, blank lines and keys without a number are skipped; if the file is missing, the
    // defaults stay; a key given twice keeps its last value.
    if (!(words >> key >> value)) continue;
    if (key == "UID_MIN") range.Min = static_cast<uid_t>(value);
    if (key == "UID_MAX") range.Max = static_cast<uid_t>(value);
  }
  return range;
}

std::string RefusalOf(const TJobFacts& job) {
  const std::string who = "\"" + job.OwnerName + "\"";
  // Checks run in this order, and the first that fails gives the text; an empty result means
  // accepted.
  if (!job.OriginHost) return "the job does not say where it came from; only local jobs are taken";
  const std::string& host = *job.OriginHost;
  // Only these literal spellings pass, so a job that names this machine by its host name is
  // refused.
  if (host != "localhost" && host != "127.0.0.1" && host != "::1" && host != "[::1]" &&
      host != "[v1.::1]") {
    return "the job came from " + host + "; ZEL PDF Writer takes local jobs only";
  }
  if (!job.Owner) return "the job's owner " + who + " is no user of this computer";
  const TAccount& owner = *job.Owner;
  if (owner.Uid == 0) {
    return "root's jobs are not converted; print as the user who should get the PDF";
  }
  // nobody (65534) lies above every people's range.
  if (owner.Uid < job.People.Min || owner.Uid > job.People.Max) {
    return "the job's owner " + who + " is a system account, not a person's";
  }
  // Compared as decimal text: owner 1000 passes with AUTH_UID "1000".
  if (job.AuthUid && *job.AuthUid != std::to_string(owner.Uid)) {
    return "the job names " + who + " as its owner but was sent by user id " + *job.AuthUid;
  }
  return "";
}

// Example: in "a=1 b='x y' c", "b" gives "x y" and "c" gives an empty value, and a missing name
// gives nothing; if a name appears twice, the first value wins.
std::optional<std::string> OptionValue(const std::string& options, const std::string& name) {
  // CUPS writes options as name=value pairs separated by blanks; values may be quoted.
  std::size_t i = 0;
  while (i < options.size()) {
    while (i < options.size() && options[i] == ' ') ++i;
    std::string key, value;
    while (i < options.size() && options[i] != '=' && options[i] != ' ') key += options[i++];
    if (i < options.size() && options[i] == '=') {
      ++i;
      char quote = 0;
      for (; i < options.size(); ++i) {
        const char c = options[i];
        if (quote) {
          if (c == quote)
            quote = 0;
          else
            value += c;
        } else if (c == '\'' || c == '"') {
          quote = c;
        } else if (c == '\\' && i + 1 < options.size()) {
          value += options[++i];
        } else if (c == ' ') {
          break;
        } else {
          value += c;
        }
      }
    }
    if (key == name) return value;
  }
  return std::nullopt;
}

// Groups go first: initgroups and setresgid need root, which setresuid gives up.
void BecomeUser(const TAccount& account) {
  if (::initgroups(account.Name.c_str(), account.Gid) != 0) {
    platform::RaiseOSError(errno, "Cannot take the groups of " + account.Name);
  }
  if (::setresgid(account.Gid, account.Gid, account.Gid) != 0) {
    platform::RaiseOSError(errno, "Cannot take the group of " + account.Name);
  }
  if (::setresuid(account.Uid, account.Uid, account.Uid) != 0) {
    platform::RaiseOSError(errno, "Cannot become " + account.Name);
  }
  uid_t ruid, euid, suid;
  gid_t rgid, egid, sgid;
  ::getresuid(&ruid, &euid, &suid);
  ::getresgid(&rgid, &egid, &sgid);
  if (ruid != account.Uid || euid != account.Uid || suid != account.Uid || rgid != account.Gid ||
      egid != account.Gid || sgid != account.Gid || ::setuid(0) == 0 || ::seteuid(0) == 0) {
    throw std::runtime_error("Could not leave root for good when becoming " + account.Name);
  }
}

}  // namespace printer
