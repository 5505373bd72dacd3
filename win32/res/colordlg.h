// Control ids of the colour dialog's template (platform.rc), shared with win32/src/comdlg. Where the
// documented colour dialog template has a control of the same role, the id is the documented one
// (COLOR_HUE, COLOR_RED, COLOR_ADD, COLOR_MIX, ... of dlgs.h, pshHelp), so that a hook procedure or
// a custom template addresses the controls as it would on the reference platform.
#pragma once

#define DLG_CHOOSECOLOR 1300

#define IDC_CC_BASIC_LABEL 1310
#define IDC_CC_BASIC 720
#define IDC_CC_CUSTOM_LABEL 1312
#define IDC_CC_CUSTOM 721
#define IDC_CC_DEFINE 719
#define IDC_CC_HELP 1038
#define IDC_CC_SPECTRUM 710
#define IDC_CC_LUMBAR 702
#define IDC_CC_SAMPLE 709
#define IDC_CC_SAMPLE_LEFT 730
#define IDC_CC_SAMPLE_RIGHT 731
#define IDC_CC_HUE_LABEL 723
#define IDC_CC_HUE 703
#define IDC_CC_SAT_LABEL 724
#define IDC_CC_SAT 704
#define IDC_CC_LUM_LABEL 725
#define IDC_CC_LUM 705
#define IDC_CC_RED_LABEL 726
#define IDC_CC_RED 706
#define IDC_CC_GREEN_LABEL 727
#define IDC_CC_GREEN 707
#define IDC_CC_BLUE_LABEL 728
#define IDC_CC_BLUE 708
#define IDC_CC_ADD 712

// Width in dialog units of the small form (the template itself is the full form).
#define CC_SMALL_WIDTH 148
