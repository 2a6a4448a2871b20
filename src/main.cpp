// Caldrune: program entry. Runs the game and exits with 0 once the window is closed; the
// start-up loads the main menu.
#include "app/GameMain.h"

int main() { return RunGame(); }
