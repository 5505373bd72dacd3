/*
 * Gives the exception the runtime class information the framework's type checks use.
 */
#include "app/INIException.h"

IMPLEMENT_DYNAMIC(CINIException, CException)
