#pragma once
// Objects with sound components on top of the audio rig.
#include <string>

#include "AudioRig.h"
#include "TestSupport.h"
#include "audio/C_Sound.h"
#include "audio/C_SoundInstance.h"

namespace audiotest
{
class SoundTestBase : public AudioRig
{
protected:
    int MakeObject(const std::string& name) { return objects.CreateObject(name, "", "", "", ""); }

    // An object with a C_Sound set up from a JSON text (Initialize run).
    int MakeSound(const std::string& name, const std::string& json)
    {
        const Json::Value config = ParseJson(json);
        const int object = MakeObject(name);
        objects.AddComponent(object, CT_Sound, config, config);
        Sound(object)->Initialize();
        return object;
    }

    // An object with a C_SoundInstance set up from a JSON text (Load run).
    int MakeVoices(const std::string& name, const std::string& json)
    {
        const Json::Value config = ParseJson(json);
        const int object = MakeObject(name);
        objects.AddComponent(object, CT_SoundInstance, config, config);
        Voices(object)->Load();
        return object;
    }

    C_Sound* Sound(int object) { return objects.GetComponentOf<C_Sound>(object); }
    C_SoundInstance* Voices(int object) { return objects.GetComponentOf<C_SoundInstance>(object); }
};
} // namespace audiotest
