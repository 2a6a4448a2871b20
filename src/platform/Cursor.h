#pragma once
// Cursor: the mouse cursor in screen pixels, (0, 0) at the primary screen's top left. A read
// answers where the cursor is now, wherever it is on the desktop; a warp moves it there at
// once, globally, over whatever window is in front, and a read right after finds it there.
// The native window is the real one; tests record reads and warps with a fake.
class Cursor
{
public:
    virtual ~Cursor() = default;
    virtual void GetCursorScreenPosition(int& x, int& y) const = 0;
    virtual void WarpCursorToScreen(int screenX, int screenY) = 0;
};
