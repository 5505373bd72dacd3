// The Win32-style platform: USER, GDI, kernel-style services, resources and dialogs.
// Narrow ("A") API only; text is UTF-8.
#pragma once

#include "win32/base.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/gdi.h"
#include "win32/gdi_text.h"
#include "win32/kernel.h"
#include "win32/menu.h"
#include "win32/messages.h"
#include "win32/profile.h"
#include "win32/user.h"
