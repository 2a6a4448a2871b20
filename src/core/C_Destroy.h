#pragma once
// C_Destroy: component type 5, key "Destroy". Gives an object a particle burst for its
// destruction and delays its disappearance until the burst has played.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_Destroy : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Destroy;

    // Plays the burst at the owner; when it ends the owner and its group root go inactive.
    void Play();
    // Plays a burst at one instance of the owner's C_TransformInstance.
    void PlayAtInstance(int instance);
};
