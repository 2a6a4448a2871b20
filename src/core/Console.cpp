#include "core/Console.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace
{
struct ConsoleState
{
    Console::Sink sink;             // Test capture; empty = stdout
    bool developer = false;         // Developer lines on
    std::set<std::string> onceKeys; // Keys already printed by Once
    std::recursive_mutex mutex;     // Loader threads print too; a sink may print again
};

// The calling thread's open hold, if any.
thread_local std::vector<std::string>* heldLines = nullptr;

ConsoleState& State()
{
    static ConsoleState state;
    return state;
}

void Print(const std::string& line)
{
    ConsoleState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (state.sink)
    {
        state.sink(line);
        return;
    }
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Emit(const std::string& line)
{
    if (heldLines)
    {
        heldLines->push_back(line);
        return;
    }
    Print(line);
}
} // namespace

void Console::Info(const std::string& line) { Emit(line); }
void Console::Warning(const std::string& line) { Emit(line); }
void Console::Error(const std::string& line) { Emit(line); }
void Console::FileNotFound(const std::string& path) { Emit("Error | File : " + path + " not found"); }

void Console::FileTooLarge(const std::string& path, size_t limit)
{
    Emit("Error | File : " + path + " is larger than " + std::to_string(limit) + " bytes, not read");
}

void Console::Developer(const std::string& line)
{
    if (State().developer) Emit(line);
}

void Console::Fatal(const std::string& line)
{
    Print(line);
    std::exit(1);
}

void Console::Once(const std::string& key, const std::string& line)
{
    ConsoleState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (state.onceKeys.insert(key).second) Emit(line);
}

void Console::BeginHold(std::vector<std::string>& held) { heldLines = &held; }
void Console::EndHold() { heldLines = nullptr; }

void Console::PrintHeld(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) Emit(line);
}

void Console::SetSink(Sink sink)
{
    ConsoleState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.sink = std::move(sink);
}
void Console::SetDeveloper(bool on) { State().developer = on; }
void Console::ResetOnce()
{
    ConsoleState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.onceKeys.clear();
}
