#pragma once
// Runs the spool reader in a process of its own (the spool-probe helper) with its temporary folder
// pointed at a folder of the test's.
#include <initializer_list>
#include <string>

#include "tests/support/Run.h"

struct TSpooled {
  std::string Path;
  long long Bytes = -1;
  std::string Error;
};

TSpooled Spool(const std::string& tmpdir, const std::string& job, bool closeStdin = false);

// Creates the reservation file of every number but the given ones, so the name service has only
// those left.
void ReserveAllNumbersBut(const TTempDir& dir, std::initializer_list<unsigned> free);
