// menu declarations of the Win32-style platform.
#pragma once

#include "win32/base.h"
