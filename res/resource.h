// Resource ids of Tintora: dialog templates, controls, strings, icon and bitmap.
// Read by the resource compiler and by the application, so it holds nothing but #define lines.
#pragma once

// Dialog templates.
#define IDD_ABOUTBOX 100
#define IDD_MAIN 102
#define IDD_PAGE_TINTORA 104
#define IDD_PAGE_RGB 131
#define IDD_PAGE_SCREEN 132
#define IDD_MAGNIFIER 133
#define IDD_PAGE_ABOUT 134

// Strings, icon, bitmap.
#define IDS_ABOUTBOX 101
#define IDR_MAINFRAME 128
#define IDB_ABOUT 135

// System-menu command of the About box.
#define IDM_ABOUTBOX 0x0010

// Controls.
#define IDC_TAB_PICKER 1003
#define IDC_TAB_RGB 1004
#define IDC_TAB_SCREEN 1005
#define IDC_TAB_ABOUT 1006
#define IDC_FRAME 1007
#define IDC_GROUP_HINT 1009
#define IDC_GROUP_1010 1010
#define IDC_GROUP_1011 1011
#define IDC_PALETTE 1013
#define IDC_MORE_COLORS 1014
#define IDC_EDIT_HTML 1015
#define IDC_EDIT_RGB 1016
#define IDC_SLIDER_RED 1020
#define IDC_SLIDER_GREEN 1021
#define IDC_SLIDER_BLUE 1022
#define IDC_GROUP_VALUE 1024
#define IDC_SWATCH 1026
#define IDC_START_PICK 1027
#define IDC_TOPMOST 1028
#define IDC_EDIT_RGB_SCREEN 1030
#define IDC_PAGE_HELP 1031
#define IDC_FORUM_HELP 1032
#define IDC_PICTURE 1033
#define IDC_VERSIONS 1034
#define IDC_LINK_TEAM 1035
#define IDC_LINK_SITE 1036
#define IDC_LINK_QQ 1038
#define IDC_LINK_FORUM 1039
#define IDC_LINK_MAIL 1040
#define IDC_BROWSER 1042
