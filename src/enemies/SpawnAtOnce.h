#pragma once
// SpawnAtOnce: a prefab object made while a component loads, with its components loaded,
// initialised and post-initialised at once, whatever the level's own set-up does after.
// The loader's initialise-on-spawn switch is set for the call and given back its value.
#include <string>

// The new object's index (also when the prefab cannot be read); -1 without a level manager.
int SpawnAtOnce(const std::string& prefab, const std::string& name);
