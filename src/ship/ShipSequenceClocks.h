#pragma once
// ShipSequenceClocks: the three clocks the arrival and both endings of the ship run on. The
// arrival and the fly-out leave them at 0 and the death starts them from 0, so one set
// serves all three sequences.
struct ShipSequenceClocks
{
    float phaseTime = 0.0f;     // Fly-away, arrival HUD phase and reload-delay clock
    float whiteFadeTime = 0.0f; // White overlay fade clock
    float sequenceTime = 0.0f;  // Fly-in, fly-away and death pull-away clock
};
