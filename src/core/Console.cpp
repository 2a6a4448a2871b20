#include "core/Console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>

namespace
{
// A line printed lately, with the repeats of it held back since.
struct RecentLine
{
    std::string text; // As printed, escaped
    int repeats = 0;  // Times it came again, not printed
};

struct ConsoleState;
void Write(ConsoleState& state, const std::string& line);

struct ConsoleState
{
    Console::Sink sink;             // Test capture; empty = stdout
    std::set<std::string> onceKeys; // Keys already printed by Once
    std::deque<RecentLine> recent;  // Most recent first, at most REPEAT_WINDOW
    std::recursive_mutex mutex;     // Loader threads print too; a sink may print again

    // The counts still held are printed when the program ends.
    ~ConsoleState()
    {
        sink = nullptr;
        for (auto line = recent.rbegin(); line != recent.rend(); ++line) Summarise(*line);
    }
    void Summarise(const RecentLine& line)
    {
        if (line.repeats > 0) Write(*this, "(repeated " + std::to_string(line.repeats) + " more times) " + line.text);
    }
};

// The calling thread's open hold, if any.
thread_local std::vector<std::string>* heldLines = nullptr;

ConsoleState& State()
{
    static ConsoleState state;
    return state;
}

// Out as it is; the caller holds the lock.
void Write(ConsoleState& state, const std::string& line)
{
    if (state.sink)
    {
        state.sink(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Warnings and errors (collapse set) that came lately are counted instead of printed again.
void Print(const std::string& raw, bool collapse = false)
{
    ConsoleState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const std::string line = Console::Escaped(raw);
    // A sink (a test) sees every line as printed; the repeats are held back from the log only.
    if (!collapse || state.sink)
    {
        Write(state, line);
        return;
    }
    auto& recent = state.recent;
    const auto seen = std::find_if(recent.begin(), recent.end(), [&](const RecentLine& r) { return r.text == line; });
    if (seen != recent.end())
    {
        ++seen->repeats;
        // Kept at the front while it keeps coming, so a steady line never leaves the window.
        std::rotate(recent.begin(), seen, seen + 1);
        return;
    }
    if (static_cast<int>(recent.size()) >= Console::REPEAT_WINDOW)
    {
        const RecentLine oldest = recent.back();
        recent.pop_back();
        state.Summarise(oldest);
    }
    recent.push_front(RecentLine{line, 0});
    Write(state, line);
}

void Emit(const std::string& line, bool collapse = false)
{
    if (heldLines)
    {
        heldLines->push_back(line);
        return;
    }
    Print(line, collapse);
}
} // namespace

void Console::Info(const std::string& line) { Emit(line); }
void Console::Warning(const std::string& line) { Emit(line, true); }
void Console::Error(const std::string& line) { Emit(line, true); }
void Console::ErrorText(const std::string& text)
{
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) Emit(text.substr(start, end - start), true);
        start = end + 1;
    }
}

void Console::FileNotFound(const std::string& path) { Emit("Error | File : " + path + " not found", true); }

void Console::FileTooLarge(const std::string& path, size_t limit)
{
    Emit("Error | File : " + path + " is larger than " + std::to_string(limit) + " bytes, not read", true);
}

void Console::Fatal(const std::string& line)
{
    FlushRepeats();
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

void Console::FlushRepeats()
{
    ConsoleState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // Oldest first, the order the lines were first printed in.
    const std::deque<RecentLine> recent = std::move(state.recent);
    state.recent.clear();
    for (auto line = recent.rbegin(); line != recent.rend(); ++line) state.Summarise(*line);
}

std::string Console::Escaped(const std::string& text)
{
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7f) out += ch;
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else
        {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 0xf];
        }
    }
    return out;
}

void Console::SetSink(Sink sink)
{
    ConsoleState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    FlushRepeats();
    state.sink = std::move(sink);
}
void Console::ResetOnce()
{
    ConsoleState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.onceKeys.clear();
}
