#pragma once
// BlackHoleView: whether the player's ship has reached the final boss's black hole, as the
// Core level's script reads it. The flag is the boss's own (C_LaserBoss sets it when the
// ship touches the hole); the boss registers itself here as the one view while it exists,
// so the script needs neither the boss's object nor its name. With no boss registered the
// hole is never reached, and clearing does nothing.
class BlackHoleView
{
public:
    static BlackHoleView* Instance();

    virtual bool BlackHoleReached() const = 0;
    virtual void ClearBlackHoleReached() = 0; // The script has played the ending, or starts afresh

protected:
    BlackHoleView();          // Registers this view
    virtual ~BlackHoleView(); // Unregisters it
    // A copy of a boss is not registered: the one the level made stays the view.
    BlackHoleView(const BlackHoleView&) {}
    BlackHoleView& operator=(const BlackHoleView&) { return *this; }
};

bool BlackHoleReached();
void ClearBlackHoleReached();
