// Control ids of the colour dialog's template (platform.rc), shared with win32/src/comdlg.
#pragma once

#define DLG_CHOOSECOLOR 1300

#define IDC_CC_BASIC_LABEL 1310
#define IDC_CC_BASIC 1311
#define IDC_CC_CUSTOM_LABEL 1312
#define IDC_CC_CUSTOM 1313
#define IDC_CC_DEFINE 1314
#define IDC_CC_HELP 1038
#define IDC_CC_SPECTRUM 1320
#define IDC_CC_LUMBAR 1321
#define IDC_CC_SAMPLE 1322
#define IDC_CC_SAMPLE_LEFT 1323
#define IDC_CC_SAMPLE_RIGHT 1324
#define IDC_CC_HUE_LABEL 1330
#define IDC_CC_HUE 1331
#define IDC_CC_SAT_LABEL 1332
#define IDC_CC_SAT 1333
#define IDC_CC_LUM_LABEL 1334
#define IDC_CC_LUM 1335
#define IDC_CC_RED_LABEL 1336
#define IDC_CC_RED 1337
#define IDC_CC_GREEN_LABEL 1338
#define IDC_CC_GREEN 1339
#define IDC_CC_BLUE_LABEL 1340
#define IDC_CC_BLUE 1341
#define IDC_CC_ADD 1342

// Width in dialog units of the small form (the template itself is the full form).
#define CC_SMALL_WIDTH 148
