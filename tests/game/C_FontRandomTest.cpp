// C_FontRandom on a hand-driven clock: typing time under the time scale, how the letters
// settle, the ticking and locking requests on "Task_UI"'s sound, and the idle cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "EvenAdvanceFont.h"
#include "FakePlatform.h"
#include "app/ComponentRegistry.h"
#include "audio/C_Sound.h"
#include "core/FrameTimer.h"
#include "core/ObjectManager.h"
#include "game/C_FontRandom.h"
#include "graphics/C_Font.h"

namespace
{
constexpr float STEP = 1.0f / 60.0f;
const std::string ALPHABET = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

class C_FontRandomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallComponentPools(objects);
        const int sounder = objects.CreateObject("Task_UI", "", "", "", "");
        objects.AddComponent(sounder, CT_Sound, Json::Value(), Json::Value());
        sound = objects.GetComponentOf<C_Sound>(sounder);
        sound->play = false;
        const int banner = objects.CreateObject("Banner", "", "", "", "");
        objects.AddComponent(banner, CT_Font, Json::Value(), Json::Value());
        objects.AddComponent(banner, CT_FontRandom, Json::Value(), Json::Value());
        font = objects.GetComponentOf<C_Font>(banner);
        typer = objects.GetComponentOf<C_FontRandom>(banner);
        typer->Initialize();
    }

    // Updates until the text stands and the lock was asked for; the number of updates.
    int TypeToTheEnd(int limit)
    {
        int updates = 0;
        do {
            typer->Update(STEP);
            ++updates;
        } while ((typer->ticking || typer->shownText.size() < typer->targetText.size()) && updates < limit);
        return updates;
    }

    FakeClock clock;
    FrameTimer timer{&clock};
    ObjectManager objects;
    C_Sound* sound = nullptr;
    C_Font* font = nullptr;
    C_FontRandom* typer = nullptr;
};
} // namespace

TEST_F(C_FontRandomTest, TypesTheTextInSpeedSecondsOfScaledTime)
{
    struct Case
    {
        float timeScale;
        float realSeconds;
    };
    for (const Case c : {Case{1.0f, 3.0f}, Case{0.5f, 6.0f}})
    {
        timer.timeScale = c.timeScale;
        typer->speed = 3.0f;
        typer->Start("abcdefghijklmnopqrstuvwxyzABCD");
        EXPECT_FLOAT_EQ(typer->letterTime, 0.1f);
        const int updates = TypeToTheEnd(10000);
        EXPECT_NEAR(updates * STEP, c.realSeconds, 0.1f) << "time scale " << c.timeScale;
        EXPECT_EQ(typer->shownText, "abcdefghijklmnopqrstuvwxyzABCD");
        EXPECT_EQ(font->text, typer->shownText);
    }
}

TEST_F(C_FontRandomTest, OnlyTheNewestLettersFlickerAndTheyAreLettersOfTheAlphabet)
{
    const std::string target = "0123456789";
    typer->speed = 1.0f; // 0.1 s a letter, six updates each
    typer->Start(target);
    bool sawRandomNewest = false;
    bool sawRandomBeforeNewest = false;
    while (typer->shownText.size() < target.size())
    {
        typer->Update(STEP);
        const std::string& shown = typer->shownText;
        const int n = static_cast<int>(shown.size());
        for (int i = 0; i + 2 < n; ++i)
        {
            ASSERT_EQ(shown[i], target[i]) << "settled letter " << i << " in " << shown;
        }
        for (int i = std::max(0, n - 2); i < n; ++i)
        {
            if (shown[i] == target[i]) continue;
            ASSERT_NE(ALPHABET.find(shown[i]), std::string::npos) << shown;
            (i == n - 1 ? sawRandomNewest : sawRandomBeforeNewest) = true;
        }
        // The letter before the newest has settled once three quarters of a letter time are over.
        if (n >= 2 && typer->letterTimer > 0.75f * typer->letterTime + STEP)
        {
            ASSERT_EQ(shown[n - 2], target[n - 2]) << shown;
        }
    }
    EXPECT_TRUE(sawRandomNewest);
    EXPECT_TRUE(sawRandomBeforeNewest);
    EXPECT_EQ(typer->shownText, target); // The last append sets the whole text true
}

// Typed on its own, "fg" would first stand at the end of line one ("abc de fg" fits nine
// letters) and jump to line two once "fgh" no longer fits.
TEST_F(C_FontRandomTest, EveryTypedPartBreaksWhereTheWholeTextBreaks)
{
    const BitmapFont bitmap = EvenAdvanceFont(" " + ALPHABET, 10);
    font->scale = Point2{100.0f, 40.0f}; // 90 pixels between the margins: nine letters a line
    const std::string target = "abc de fghij klm";
    const std::string wrapped = "abc de\nfghij klm";
    ASSERT_EQ(C_Font::WrapWords(bitmap, target, 90.0f, 1.0f), wrapped);
    typer->speed = 1.0f;
    typer->Start(target);
    while (typer->shownText.size() < target.size())
    {
        typer->Update(STEP);
        const std::string laidOut = font->LaidOutText(bitmap);
        ASSERT_EQ(laidOut.size(), typer->shownText.size());
        for (size_t i = 0; i < laidOut.size(); ++i)
        {
            ASSERT_EQ(laidOut[i] == '\n', wrapped[i] == '\n') << i << " in \"" << laidOut << "\"";
        }
    }
    EXPECT_EQ(font->LaidOutText(bitmap), wrapped);

    // A text set whole wraps on its own again.
    font->SetText("abc de fg");
    EXPECT_EQ(font->LaidOutText(bitmap), "abc de fg");
}

TEST_F(C_FontRandomTest, TickingTurnsIntoLockingInTheUpdateThatEndsTheText)
{
    typer->speed = 0.5f;
    typer->Start("Go on");
    typer->Update(STEP);
    EXPECT_EQ(sound->audioName, "Ticking");
    EXPECT_TRUE(sound->loop);
    EXPECT_TRUE(sound->play);
    EXPECT_TRUE(typer->ticking);
    while (typer->shownText.size() < 4) typer->Update(STEP);
    EXPECT_EQ(sound->audioName, "Ticking");
    while (typer->shownText.size() < 5) typer->Update(STEP);
    EXPECT_EQ(sound->audioName, "Locking");
    EXPECT_FALSE(sound->loop);
    EXPECT_TRUE(sound->play);
    EXPECT_FALSE(sound->playedOnce);
    EXPECT_FALSE(typer->ticking);

    // Locked: further updates ask for nothing.
    sound->play = false;
    typer->Update(STEP);
    EXPECT_FALSE(sound->play);
    EXPECT_EQ(font->text, "Go on");
}

TEST_F(C_FontRandomTest, AnEmptyTextStaysIdle)
{
    typer->Start("");
    EXPECT_EQ(typer->letterTime, 0.0f);
    for (int i = 0; i < 10; ++i) typer->Update(STEP);
    EXPECT_EQ(typer->shownText, "");
    EXPECT_FALSE(typer->ticking);
    EXPECT_FALSE(sound->play);
    EXPECT_EQ(sound->audioName, "");
}

TEST_F(C_FontRandomTest, OneLetterAppearsOnlyOnceItsTimeFitsTheStep)
{
    typer->speed = 1.0f;
    typer->Start("X");
    typer->Update(0.5f);
    EXPECT_EQ(typer->shownText, "");
    typer->Update(0.5f);
    EXPECT_EQ(typer->shownText, "X"); // 0.5 s in, the next 0.5 s ends the letter's time
    EXPECT_EQ(sound->audioName, "Locking");

    typer->Start("Y");
    typer->Update(1.0f);
    EXPECT_EQ(typer->shownText, "Y");
}

TEST_F(C_FontRandomTest, WithoutAFontOrASoundItStillTypes)
{
    const int bare = objects.CreateObject("Bare", "", "", "", "");
    objects.AddComponent(bare, CT_FontRandom, Json::Value(), Json::Value());
    C_FontRandom* alone = objects.GetComponentOf<C_FontRandom>(bare);
    alone->soundObject = -1;
    alone->speed = 0.1f;
    alone->Start("ab");
    for (int i = 0; i < 30; ++i) alone->Update(STEP);
    EXPECT_EQ(alone->shownText, "ab");
    EXPECT_FALSE(alone->ticking);
}
