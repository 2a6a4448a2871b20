#pragma once
// Console: the one place the game prints. Lines that the game's data and file handling
// report ("Error | File : ... not found" and the like) are printed verbatim, one per call,
// so designers and tests can match them exactly.
// Every call is one line: control characters in it (a newline, an escape code, a NUL from
// a name in the data) are printed escaped, as \n, \x1b, \x00. On stdout, a warning or
// error printed again while it is among the last REPEAT_WINDOW distinct ones is counted, not
// printed; its count comes out as "(repeated N more times) <line>" when it leaves that
// window, at FlushRepeats (a level clear calls it) and at exit. A sink gets every line.
// A test can capture the output with a sink; without one everything goes to stdout.
// Any thread may print: lines never interleave. A thread that holds its lines (the asset
// loaders do) keeps them until the thread that joins it prints them, so the sink then runs
// on that thread only.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class Console
{
public:
    using Sink = std::function<void(const std::string& line)>;

    static void Info(const std::string& line);      // Normal output
    static void Warning(const std::string& line);   // Bad data, kept default: still printed as is
    static void Error(const std::string& line);     // Failed file or call; the game goes on
    static void ErrorText(const std::string& text); // Each line of a multi-line text (a parser's messages) as an Error
    // "Error | File : " + path + " not found": a file that cannot be read, and a refused name.
    static void FileNotFound(const std::string& path);
    // "Error | File : " + path + " is larger than <limit> bytes, not read".
    static void FileTooLarge(const std::string& path, size_t limit);

    // Fatal is only for start-up failures (no window, no GL context).
    [[noreturn]] static void Fatal(const std::string& line);

    // Prints a line once per process for a given key (for example "not built yet" notices).
    static void Once(const std::string& key, const std::string& line);

    // Until EndHold, lines printed on the calling thread are appended to held instead of
    // printed (Fatal's excepted). Holds do not nest; held must outlive the hold.
    static void BeginHold(std::vector<std::string>& held);
    static void EndHold();
    // Prints lines that a hold kept, in their order.
    static void PrintHeld(const std::vector<std::string>& lines);

    // Prints the counts of the lines held back as repeats, and forgets them.
    static void FlushRepeats();

    // Control characters of text escaped: \n, \r, \t, otherwise \xHH.
    static std::string Escaped(const std::string& text);

    static constexpr int REPEAT_WINDOW = 16; // Distinct recent lines whose repeats are counted

    static void SetSink(Sink sink); // Empty sink = stdout
    static void ResetOnce();        // Tests: forget which once-lines were printed
};
