// Dialog templates in memory: a DLGTEMPLATE or DLGTEMPLATEEX read into a parsed, bounds-checked
// form, dialog init data, and a writer of extended templates for dialogs the platform builds itself.
#pragma once

#include <windows.h>

#include "res/resources.h"

#include <string>
#include <vector>

namespace w32::dlg {

struct ItemTemplate {
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    res::SzOrOrd cls;
    res::SzOrOrd text;
    const BYTE* creationData = nullptr;  // points at the size word; null when there is none
};

struct DialogTemplate {
    bool extended = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    res::SzOrOrd menu;
    res::SzOrOrd cls;
    std::u16string title;
    bool hasFont = false;
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 1;
    std::u16string face;
    std::vector<ItemTemplate> items;
};

// Parses a DLGTEMPLATE or DLGTEMPLATEEX of at most `size` bytes; false when any part (the item
// count included) runs past the end.
bool ParseTemplate(const BYTE* data, size_t size, DialogTemplate& out);

// One record of dialog init data.
struct InitRecord {
    WORD id = 0;
    WORD message = 0;
    const BYTE* data = nullptr;
    DWORD size = 0;
};
// Parses dialog init data; false when a record runs past the end (nothing is returned then).
bool ParseInitData(const BYTE* data, size_t size, std::vector<InitRecord>& out);

// Writes an in-memory extended template, DWORD aligned, for dialogs the platform builds itself.
class TemplateWriter {
public:
    void Header(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, const char* title,
                WORD pointSize, const char* face);
    void Item(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, DWORD id, WORD classAtom,
              const char* text);
    const BYTE* Data() const { return reinterpret_cast<const BYTE*>(buf_.data()); }
    size_t Size() const { return bytes_; }

private:
    void Align();
    void Put(const void* p, size_t n);
    void PutWord(WORD w) { Put(&w, 2); }
    void PutDword(DWORD d) { Put(&d, 4); }
    void PutString(const char* utf8);
    std::vector<DWORD> buf_;  // DWORD storage keeps the template aligned
    size_t bytes_ = 0;
    size_t countOffset_ = 0;
};

}  // namespace w32::dlg
