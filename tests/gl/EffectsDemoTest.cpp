// The effects demo layer drawn through the real frame: after a second and a half each
// effect shows where it stands, in its own colour, over the black of an empty level, and the
// ripple displaces the hologram behind it against a frame without the ripple.
#include <algorithm>

#include "EffectFrame.h"
#include "ScreenPoint.h"
#include "graphics/C_Camera.h"

namespace
{
constexpr int BOX = 5;            // Half the side of the window box searched around an effect, pixels
constexpr int SETTLE_FRAMES = 90; // The emitters' first bursts have spread by then

class EffectsDemoTest : public EffectFrame
{
protected:
    void LoadDemo()
    {
        levels->LayerList = {"Demo_Effects.json"};
        levels->LoadLayers();
        Start();
        Frames(SETTLE_FRAMES);
    }

    ScreenPoint Where(const char* name)
    {
        const C_Transform* t = om->FindComponentOf<C_Transform>(name);
        EXPECT_NE(t, nullptr) << name;
        return ProjectToWindow(renderer->GetMainCamera()->viewProjection, t ? t->position : Vec3(), WIDTH, HEIGHT);
    }

    // The brightest pixel of the box around the object's place on screen.
    Pixel Brightest(const char* name)
    {
        const ScreenPoint at = Where(name);
        Pixel best{0, 0, 0};
        for (int y = std::max(0, at.y - BOX); y <= std::min(HEIGHT - 1, at.y + BOX); ++y)
        {
            for (int x = std::max(0, at.x - BOX); x <= std::min(WIDTH - 1, at.x + BOX); ++x)
            {
                const Pixel p = WindowPixel(x, y);
                if (Brightness(p) > Brightness(best)) best = p;
            }
        }
        return best;
    }

    int BoxDifference(const char* name, const std::vector<Pixel>& before)
    {
        int changed = 0;
        size_t i = 0;
        const ScreenPoint at = Where(name);
        for (int y = at.y - BOX; y <= at.y + BOX; ++y)
            for (int x = at.x - BOX; x <= at.x + BOX; ++x) changed += Difference(WindowPixel(x, y), before[i++]) > 30;
        return changed;
    }

    std::vector<Pixel> Box(const char* name)
    {
        std::vector<Pixel> pixels;
        const ScreenPoint at = Where(name);
        for (int y = at.y - BOX; y <= at.y + BOX; ++y)
            for (int x = at.x - BOX; x <= at.x + BOX; ++x) pixels.push_back(WindowPixel(x, y));
        return pixels;
    }
};
} // namespace

TEST_F(EffectsDemoTest, EachEffectShowsInItsColour)
{
    LoadDemo();
    for (const std::string& line : lines) EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    EXPECT_LT(Brightness(WindowPixel(WIDTH / 2, HEIGHT / 2)), 30) << "the centre stays empty";

    enum Tint
    {
        ANY,  // Only brighter than the empty background: white-hot sparks, grey dust
        WARM, // Red over blue
        COOL, // Blue and green over red
    };
    struct Case
    {
        const char* object;
        Tint tint;
    };
    for (const Case& c : {Case{"Demo_Sparks", ANY}, Case{"Demo_Fire", WARM}, Case{"Demo_Trails", WARM},
                          Case{"Demo_FlareLamp", WARM}, Case{"Demo_Hologram", COOL}, Case{"Demo_Dust", ANY}})
    {
        const Pixel p = Brightest(c.object);
        EXPECT_GT(Brightness(p), 150) << c.object;
        if (c.tint == WARM)
        {
            EXPECT_GT(p.r, p.b + 40) << c.object;
        }
        if (c.tint == COOL)
        {
            EXPECT_GT(std::min(p.g, p.b), p.r + 40) << c.object;
        }
    }
}

TEST_F(EffectsDemoTest, TheRippleDisplacesTheHologramBehindIt)
{
    LoadDemo();
    const std::vector<Pixel> rippled = Box("Demo_Ripple");
    om->FindObject("Demo_Ripple")->active = false;
    Frames(1);
    // The hologram's sheet animates, so one frame on it may change a little on its own: the
    // ripple moves much more of it.
    EXPECT_GT(BoxDifference("Demo_Ripple", rippled), 8);
}
