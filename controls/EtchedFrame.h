// The two frames the skinned controls draw around a rectangle (right and bottom exclusive), each
// as eight MoveTo/LineTo segments whose end points stay unpainted.
#pragma once

#include <afxwin.h>

// Etched frame: two pixels wide, grey outside and white inside along the top and left, white
// outside and grey inside along the bottom and right. Without the inner light lines when bFull is
// FALSE (the selected tab's look). Leaves the light pen selected.
void DrawEtchedFrame(CDC* pDC, const RECT& rc, CPen* pShadow, CPen* pLight, BOOL bFull = TRUE);

// The etched frame over a whole window, non-client area included, drawn through its window DC;
// the DC's pen is put back.
void DrawWindowEtchedFrame(CWnd* pWnd, CPen* pShadow, CPen* pLight);

// Sample frame of the colour swatches: grey just outside the top and left and on the last row and
// column, white on the first row and column and just outside the bottom and right. Each half
// selects its pen and puts the previous one back.
void DrawSampleFrame(CDC* pDC, const RECT& rc, CPen* pShadow, CPen* pLight);
