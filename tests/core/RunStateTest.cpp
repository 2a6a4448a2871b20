// The run state's readers with and without a running one, and the requests the main loop acts on.
#include <gtest/gtest.h>

#include "core/RunState.h"

TEST(RunState, ReadersAnswerWithoutOneAndFollowTheRunningOne)
{
    EXPECT_EQ(RunState::Instance(), nullptr);
    EXPECT_FALSE(RunState::Paused());
    EXPECT_EQ(RunState::LevelFile(), "");
    {
        RunState run;
        EXPECT_EQ(RunState::Instance(), &run);
        EXPECT_EQ(RunState::LevelFile(), MAIN_MENU_LEVEL);
        run.paused = true;
        EXPECT_TRUE(RunState::Paused());
    }
    EXPECT_EQ(RunState::Instance(), nullptr);
    EXPECT_FALSE(RunState::Paused());
}

TEST(RunState, RequestsStayPendingUntilTheLoopActsOnThem)
{
    RunState run;
    run.currentState = run.requestedState = APP_RUNNING;
    EXPECT_FALSE(run.ChangePending());

    run.SwitchTo("Level_City.json");
    EXPECT_EQ(run.levelFile, "Level_City.json");
    EXPECT_EQ(run.requestedState, APP_FADE_RELOAD);
    EXPECT_TRUE(run.ChangePending());

    // A quit replaces the reload and is remembered as asked for.
    run.RequestQuit();
    EXPECT_EQ(run.requestedState, APP_QUIT);
    EXPECT_TRUE(run.quitRequested);
    EXPECT_EQ(run.levelFile, "Level_City.json");
}
