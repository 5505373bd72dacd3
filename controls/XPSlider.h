// CXPSlider: the RGB mixer's sliders with a sunken channel and a pentagonal thumb.
// Until its own drawing is built it is the framework's CSliderCtrl, bound to its dialog item the same way,
// so the template's standard control shows and works unchanged.
#pragma once

#include <afxcmn.h>

class CXPSlider : public CSliderCtrl {};
