// Shell: ShellExecute and friends.
#pragma once

#include <windows.h>
