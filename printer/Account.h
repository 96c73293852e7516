#pragma once
// Whose job it is: the checks the backend makes as root before it becomes the job's owner, and
// the one-way change to that owner.
#include <sys/types.h>

#include <optional>
#include <string>

namespace printer {

struct TAccount {
  std::string Name;
  uid_t Uid = 0;
  gid_t Gid = 0;
  std::string Home;
};

// The local account of that name, or nothing.
std::optional<TAccount> FindAccount(const std::string& name);

// The user ids of people's accounts (login.defs' UID_MIN and UID_MAX, 1000 and 60000 without it).
struct TUidRange {
  uid_t Min = 1000;
  uid_t Max = 60000;
};
TUidRange PeopleUidRange(const std::string& loginDefs = "/etc/login.defs");

// What cupsd tells the backend about a job.
struct TJobFacts {
  std::string OwnerName;                  // argv[2]
  std::optional<TAccount> Owner;          // the local account of that name
  std::optional<std::string> OriginHost;  // the job-originating-host-name option
  std::optional<std::string> AuthUid;     // AUTH_UID, where cupsd authenticated the sender
  TUidRange People;
};

// Empty when the job may be converted as its owner; otherwise why not, for the job's reason.
std::string RefusalOf(const TJobFacts& job);

// The value of `name` in a CUPS options argument ("a=1 b='x y' c"), or nothing.
std::optional<std::string> OptionValue(const std::string& options, const std::string& name);

// Becomes `account` for good: its groups, its group, its user; raises when any step fails or
// when root could be had back.
void BecomeUser(const TAccount& account);

}  // namespace printer
