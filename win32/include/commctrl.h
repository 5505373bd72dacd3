// Common controls: trackbar, tooltip, custom draw.
#pragma once

#include <windows.h>
