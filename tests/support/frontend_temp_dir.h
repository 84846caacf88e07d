#pragma once
// The front-end tests' name for the shared temporary directory.

#include "support/temp_dir.h"

namespace frontends {

using doralu::testing::TempDir;

}  // namespace frontends
