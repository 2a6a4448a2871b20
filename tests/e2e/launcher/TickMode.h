#pragma once
// The launcher's tick-exact mode: the real game on a clock that moves one tick (1/60 s) per
// pass and no faster than the machine runs it, nothing drawn but the ticks asked for, input
// from a script on given ticks and state lines printed on given ticks. The same script gives
// the same lines on any machine at any load, so end-to-end checks of game rules wait on
// lines, not on pixels or wall time.
//
// Options (before the level file):
//   --ticks N            run exactly N ticks after the level start, then quit (status 0)
//   --input FILE         events on ticks, one a line: "TICK key down|up NAME",
//                        "TICK mouse down|up left|right|middle", "TICK mouse move X Y"
//                        (screen pixels), "TICK wheel forward|back", "TICK pad down|up
//                        BUTTON" (a b x y start back lb rb ls rs up down left right),
//                        "TICK pad stick left|right X Y" and "TICK pad trigger left|right V";
//                        '#' starts a comment. Key names: a letter or digit, space, return,
//                        escape, shift, ctrl, alt, tab, backspace, up, down, left, right,
//                        minus, equal, f1. A pad in the script is plugged in from tick 0.
//   --probe T,T,...      print the state lines on these ticks
//   --probe-every K      ... and on every K-th tick
//   --objects A,B,...    the state lines include these objects
//   --screenshot T:FILE  draw tick T and write it as a PNG (repeatable)
// Tick 0 is the pass right after the level start (the start's input reset); events of tick
// t reach the game before tick t runs, and state lines of tick t are printed after it.
// Each state line starts "probe T " and names one thing: "task", "ship", "menu", "input",
// "volume", "options", "object" (see TickMode.cpp for their fields). The splash is skipped by
// a key at start-up.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class Application;

struct TickOptions
{
    int ticks = -1; // -1: not the tick-exact mode
    std::string inputFile;
    std::set<int> probeTicks;
    int probeEvery = 0;
    std::vector<std::string> objects;
    std::map<int, std::string> screenshots;
};

// Takes the option at argv[at] (and its value); false when argv[at] is none of them. A bad
// value writes the reason into error.
bool ReadTickOption(int argc, char** argv, int& at, TickOptions& options, std::string& error);

// The command line of a launcher that takes only tick options and a level file: false, with
// the usage printed for program, when it is not that.
bool ReadLevelAndTickOptions(int argc, char** argv, const char* program, std::string& level, TickOptions& options);

// Runs the level in the tick-exact mode; returns the process status. setUp, when given, is
// called once with the Application before the start-up (a launcher's own hooks).
int RunTicks(const std::string& level, const TickOptions& options, const std::function<void(Application&)>& setUp = {});
