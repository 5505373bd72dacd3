// CPoint, CSize and CRect: the platform's POINT, SIZE and RECT with operations. They derive from
// the plain structures, so a CRect* can be passed wherever an LPRECT is expected. Right and bottom
// edges are exclusive; containment and intersection go through the platform's rectangle helpers.
#pragma once

#include <windows.h>

// Declared ahead so that CPoint can declare operator-(POINT), which returns a CSize. The body of
// that operator follows the CSize class, where the type is complete.
class CSize;
class CRect;

// Adds no data members to POINT, so a CPoint has POINT's layout. CRect relies on this when it
// hands out its corners as CPoint references.
class CPoint : public POINT {
public:
    CPoint() {
        x = 0;
        y = 0;
    }
    CPoint(int initX, int initY) {
        x = initX;
        y = initY;
    }
    // Implicit, like the SIZE form below, so a plain POINT or SIZE can be given wherever a CPoint
    // is expected.
    CPoint(POINT pt) {
        x = pt.x;
        y = pt.y;
    }
    CPoint(SIZE sz) {
        x = sz.cx;
        y = sz.cy;
    }
    // Unpacks the position of a mouse message. The low word becomes x and the high word becomes y,
    // each sign-extended so that positions left of or above the window stay negative: 0x0005FFFF
    // gives x -1 and y 5. Explicit so that an arbitrary integer is not turned into a point by
    // accident.
    explicit CPoint(LPARAM dwPoint) {
        x = GET_X_LPARAM(dwPoint);
        y = GET_Y_LPARAM(dwPoint);
    }

    void Offset(int xOffset, int yOffset) {
        x += xOffset;
        y += yOffset;
    }
    void Offset(POINT pt) { Offset(pt.x, pt.y); }
    void Offset(SIZE sz) { Offset(sz.cx, sz.cy); }
    void SetPoint(int X, int Y) {
        x = X;
        y = Y;
    }

    BOOL operator==(POINT pt) const { return x == pt.x && y == pt.y; }
    BOOL operator!=(POINT pt) const { return !(*this == pt); }
    void operator+=(SIZE sz) { Offset(sz); }
    // Subtracting moves the point by the negated size: (10, 10) -= CSize(3, 4) leaves (7, 6).
    void operator-=(SIZE sz) { Offset(-sz.cx, -sz.cy); }
    void operator+=(POINT pt) { Offset(pt); }
    void operator-=(POINT pt) { Offset(-pt.x, -pt.y); }
    CPoint operator+(SIZE sz) const { return CPoint(x + sz.cx, y + sz.cy); }
    CPoint operator-(SIZE sz) const { return CPoint(x - sz.cx, y - sz.cy); }
    CPoint operator-() const { return CPoint(-x, -y); }
    CPoint operator+(POINT pt) const { return CPoint(x + pt.x, y + pt.y); }
    // The difference of two points is the displacement between them, so it is a CSize: (7, 9) -
    // (2, 3) is (5, 6). The body is defined after CSize, which is only declared at this point.
    inline CSize operator-(POINT pt) const;
};

class CSize : public SIZE {
public:
    CSize() {
        cx = 0;
        cy = 0;
    }
    CSize(int initCX, int initCY) {
        cx = initCX;
        cy = initCY;
    }
    CSize(SIZE sz) {
        cx = sz.cx;
        cy = sz.cy;
    }
    // Reads a point as an extent, for example the offset of a point from the origin (0, 0).
    CSize(POINT pt) {
        cx = pt.x;
        cy = pt.y;
    }

    BOOL operator==(SIZE sz) const { return cx == sz.cx && cy == sz.cy; }
    BOOL operator!=(SIZE sz) const { return !(*this == sz); }
    void operator+=(SIZE sz) {
        cx += sz.cx;
        cy += sz.cy;
    }
    void operator-=(SIZE sz) {
        cx -= sz.cx;
        cy -= sz.cy;
    }
    void SetSize(int CX, int CY) {
        cx = CX;
        cy = CY;
    }
    CSize operator+(SIZE sz) const { return CSize(cx + sz.cx, cy + sz.cy); }
    CSize operator-(SIZE sz) const { return CSize(cx - sz.cx, cy - sz.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
};

inline CSize CPoint::operator-(POINT pt) const {
    return CSize(x - pt.x, y - pt.y);
}

class CRect : public RECT {
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    CRect(const RECT& src) { ::CopyRect(this, &src); }
    CRect(LPCRECT lpSrcRect) { ::CopyRect(this, lpSrcRect); }
    // Origin plus extent: point (10, 20) with size (30, 40) gives left 10, top 20, right 40,
    // bottom 60.
    CRect(POINT point, SIZE size) {
        left = point.x;
        top = point.y;
        right = left + size.cx;
        bottom = top + size.cy;
    }
    CRect(POINT topLeft, POINT bottomRight) {
        left = topLeft.x;
        top = topLeft.y;
        right = bottomRight.x;
        bottom = bottomRight.y;
    }

    // Plain differences of the edges: (10, 0, 30, 5) is 20 wide and 5 high, and a reversed
    // rectangle gives negative values.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // RECT stores left, top, right and bottom as consecutive LONGs, so left/top read as one POINT
    // and right/bottom as another. The returned references alias the rectangle, so assigning
    // through TopLeft() moves that corner in place.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    // Integer division truncates toward zero: (0, 0, 5, 5) has centre (2, 2), and (-5, -5, 0, 0)
    // has centre (-2, -2).
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // These conversions let a CRect go straight into any platform call that takes LPRECT or
    // LPCRECT.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // The platform counts a rectangle as empty when right <= left or bottom <= top, so a reversed
    // one such as (10, 0, 0, 5) is empty too.
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Stricter than IsRectEmpty: (5, 5, 5, 5) is empty but not null. Only a rectangle with all
    // four edges at zero is null.
    BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }
    void SetRect(int x1, int y1, int x2, int y2) { ::SetRect(this, x1, y1, x2, y2); }
    void SetRect(POINT topLeft, POINT bottomRight) {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(LPCRECT lpSrcRect) { ::CopyRect(this, lpSrcRect); }
    BOOL EqualRect(LPCRECT lpRect) const { return ::EqualRect(this, lpRect); }

    void InflateRect(int x, int y) { ::InflateRect(this, x, y); }
    void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    // The four fields of lpRect are per-side amounts, not a rectangle: inflating (10, 10, 20, 20)
    // by (1, 2, 3, 4) gives (9, 8, 23, 24).
    void InflateRect(LPCRECT lpRect) {
        left -= lpRect->left;
        top -= lpRect->top;
        right += lpRect->right;
        bottom += lpRect->bottom;
    }
    void InflateRect(int l, int t, int r, int b) {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    // Shrinks both sides of each axis by passing negated amounts to the platform's inflate: (0, 0,
    // 10, 10) deflated by (2, 3) becomes (2, 3, 8, 7).
    void DeflateRect(int x, int y) { ::InflateRect(this, -x, -y); }
    void DeflateRect(SIZE size) { DeflateRect(size.cx, size.cy); }
    void DeflateRect(LPCRECT lpRect) {
        left += lpRect->left;
        top += lpRect->top;
        right -= lpRect->right;
        bottom -= lpRect->bottom;
    }
    void DeflateRect(int l, int t, int r, int b) {
        left += l;
        top += t;
        right -= r;
        bottom -= b;
    }
    void OffsetRect(int x, int y) { ::OffsetRect(this, x, y); }
    void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    // Width() is read before left changes, which keeps the width: (10, 0, 30, 5) moved to x 50
    // becomes (50, 0, 70, 5). Assigning left first would leave right where it was.
    void MoveToX(int x) {
        right = Width() + x;
        left = x;
    }
    void MoveToY(int y) {
        bottom = Height() + y;
        top = y;
    }
    void MoveToXY(int x, int y) {
        MoveToX(x);
        MoveToY(y);
    }
    // Swaps edges so that left <= right and top <= bottom: (30, 5, 10, 0) becomes (10, 0, 30, 5).
    // The platform's empty test, PtInRect, and the intersect and union calls all treat a reversed
    // rectangle as empty.
    void NormalizeRect() {
        if (left > right) {
            LONG t = left;
            left = right;
            right = t;
        }
        if (top > bottom) {
            LONG t = top;
            top = bottom;
            bottom = t;
        }
    }
    // Each call writes its result into this rectangle and returns the platform's answer.
    // IntersectRect on two rectangles that do not overlap leaves this one all zero and returns
    // FALSE.
    BOOL IntersectRect(LPCRECT r1, LPCRECT r2) { return ::IntersectRect(this, r1, r2); }
    BOOL UnionRect(LPCRECT r1, LPCRECT r2) { return ::UnionRect(this, r1, r2); }
    BOOL SubtractRect(LPCRECT r1, LPCRECT r2) { return ::SubtractRect(this, r1, r2); }

    CRect& operator=(const RECT& src) {
        ::CopyRect(this, &src);
        return *this;
    }
    BOOL operator==(const RECT& rect) const { return ::EqualRect(this, &rect); }
    BOOL operator!=(const RECT& rect) const { return !::EqualRect(this, &rect); }
    void operator+=(POINT point) { OffsetRect(point); }
    void operator+=(SIZE size) { OffsetRect(size); }
    // With a rectangle argument, += and -= grow or shrink each side by that rectangle's fields.
    // They do not form a union or an intersection; |= and &= do that.
    void operator+=(LPCRECT lpRect) { InflateRect(lpRect); }
    void operator-=(POINT point) { OffsetRect(-point.x, -point.y); }
    void operator-=(SIZE size) { OffsetRect(-size.cx, -size.cy); }
    void operator-=(LPCRECT lpRect) { DeflateRect(lpRect); }
    // Passes this rectangle as both the destination and the first source. With no overlap it
    // becomes all zero.
    void operator&=(const RECT& rect) { ::IntersectRect(this, this, &rect); }
    void operator|=(const RECT& rect) { ::UnionRect(this, this, &rect); }
    CRect operator+(POINT pt) const {
        CRect r(*this);
        r.OffsetRect(pt);
        return r;
    }
    CRect operator-(POINT pt) const {
        CRect r(*this);
        r.OffsetRect(-pt.x, -pt.y);
        return r;
    }
    CRect operator+(SIZE sz) const {
        CRect r(*this);
        r.OffsetRect(sz);
        return r;
    }
    CRect operator-(SIZE sz) const {
        CRect r(*this);
        r.OffsetRect(-sz.cx, -sz.cy);
        return r;
    }
    // r starts all zero and the platform call overwrites it. (0, 0, 10, 10) & (5, 5, 20, 20) is
    // (5, 5, 10, 10), while (0, 0, 5, 5) & (10, 10, 20, 20) stays (0, 0, 0, 0).
    CRect operator&(const RECT& rect2) const {
        CRect r;
        ::IntersectRect(&r, this, &rect2);
        return r;
    }
    // The union is the smallest rectangle holding both. The platform ignores an empty input, so
    // (0, 0, 0, 0) | (5, 5, 10, 10) is (5, 5, 10, 10).
    CRect operator|(const RECT& rect2) const {
        CRect r;
        ::UnionRect(&r, this, &rect2);
        return r;
    }
};
