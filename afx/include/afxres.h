// Ids shared by the framework and resource scripts (plain #defines, usable from a .rc file).
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Standard commands.
#define ID_HELP 0xE146  // 57670: help for the current context, routed to CWinApp::OnHelp
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141

// The framework's own strings (its Chinese message texts, built into the framework; an
// application's string table may override any of them).
#define AFX_IDS_APP_TITLE 0xE000              // the application's title, when the program has one
#define AFX_IDP_INTERNAL_FAILURE 0xF108       // 61704 "内部应用程序出错。"
#define AFX_IDP_COMMAND_FAILURE 0xF109        // 61705
#define AFX_IDP_FAILED_MEMORY_ALLOC 0xF10A    // 61706
#define AFX_IDP_FAILED_TO_LAUNCH_HELP 0xF107  // 61703
#define AFX_IDS_MEMORY_EXCEPTION 0xF120
#define AFX_IDS_NOT_SUPPORTED_EXCEPTION 0xF121
#define AFX_IDP_NO_ERROR_AVAILABLE 0xF122
#define AFX_IDS_OLE_EXCEPTION 0xF123
