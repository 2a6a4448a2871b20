/*
 * Keeps a pointer to the RunState built last; destroying an older one leaves it alone, so the
 * static readers keep answering.
 */
#include "core/RunState.h"

namespace
{
RunState* instance = nullptr;
} // namespace

RunState::RunState() { instance = this; }

RunState::~RunState()
{
    if (instance == this) instance = nullptr;
}

RunState* RunState::Instance() { return instance; }

bool RunState::Paused() { return instance && instance->paused; }

std::string RunState::LevelFile() { return instance ? instance->levelFile : std::string(); }
