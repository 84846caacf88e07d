#pragma once
// A fresh emulated PC, the service library on it and an empty game.

#include <gtest/gtest.h>

#include "pc/machine.h"
#include "services/service_library.h"
#include "state/game_state.h"

namespace doralu::testing {

class CoreTest : public ::testing::Test {
 protected:
  pc::Machine machine;
  ServiceLibrary lib{machine};
  Game game{lib};
};

}  // namespace doralu::testing
