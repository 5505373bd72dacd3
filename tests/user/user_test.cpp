#include <gtest/gtest.h>
#include <windows.h>
#include "backend/headless/headless.h"
TEST(User, Builds) { w32::headless::Reset(); }
