// Common dialogs: the colour dialog.
#pragma once

#include <windows.h>
