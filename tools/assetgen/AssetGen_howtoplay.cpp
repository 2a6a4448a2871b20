// The how-to-play pictures, 512 x 256 each, every control labelled with what it does:
// "UI_MenuHTP_02.png" the keys and the mouse, "UI_MenuHTP_01.png" the pad (the menus show
// the pad's while one is connected). The controls are the ship's: W A S D thrust, Q and E
// go up and down, Space with W boosts, R turns about, the mouse turns, its left button
// fires, its right button fires the special weapon and its wheel steps through the
// weapons; on the pad the left stick thrusts, the right stick turns, the shoulders go up
// and down, the left trigger boosts, the right trigger fires, B fires the special, Y steps
// through the weapons and the right stick held in opens the weapon wheel.
#include <algorithm>
#include <cmath>
#include <functional>

#include "AssetGen.h"
#include "AssetGen_image.h"
#include "AssetGen_text.h"

namespace
{
constexpr int PICTURE_W = 512;
constexpr int PICTURE_H = 256;
constexpr float KEY_CAP = 16.0f;   // Capital height of a key's letter
constexpr float LABEL_CAP = 12.0f; // Capital height of a label and of a long key's name
constexpr Rgba BACKDROP{10, 15, 30, 180};
constexpr Rgba LABEL{230, 240, 255, 255};
constexpr Rgba RIM{220, 235, 255, 255};
constexpr Rgba FILL{50, 80, 150, 240};
constexpr Rgba DARK{30, 30, 30, 255};
constexpr Rgba FIRE{250, 170, 40, 255};    // What fires
constexpr Rgba SPECIAL{90, 200, 255, 255}; // What fires the special weapon

// Distance outside a rounded rectangle of half size (hw, hh) and corner radius r, centred.
float RoundedBoxDistance(float x, float y, float hw, float hh, float r)
{
    const float qx = std::max(std::fabs(x) - hw + r, 0.0f);
    const float qy = std::max(std::fabs(y) - hh + r, 0.0f);
    return std::hypot(qx, qy) - r;
}

// Sets the pixels for which shape gives a colour; the others keep theirs.
void Paint(Image& image, const std::function<bool(float x, float y, Rgba& colour)>& shape)
{
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            Rgba colour{};
            if (shape(x + 0.5f, y + 0.5f, colour)) image.Set(x, y, colour);
        }
    }
}

// A rounded box with a light rim.
void Box(Image& image, float cx, float cy, float hw, float hh, float radius, Rgba fill)
{
    Paint(image, [=](float x, float y, Rgba& colour) {
        const float d = RoundedBoxDistance(x - cx, y - cy, hw, hh, radius);
        if (d > 0.0f) return false;
        colour = d > -2.5f ? RIM : fill;
        return true;
    });
}

void Disc(Image& image, float cx, float cy, float r, Rgba fill)
{
    Paint(image, [=](float x, float y, Rgba& colour) {
        const float d = std::hypot(x - cx, y - cy) - r;
        if (d > 0.0f) return false;
        colour = d > -2.5f ? RIM : fill;
        return true;
    });
}

// A key or a button with its name on it.
void Key(Image& image, const TextFace& face, float cx, float cy, float hw, const char* name, Rgba fill = FILL)
{
    Box(image, cx, cy, hw, 19.0f, 7.0f, fill);
    face.Draw(image, name, cx, cy, name[1] ? LABEL_CAP : KEY_CAP, Rgba{255, 255, 255, 255});
}

void Label(Image& image, const TextFace& face, const char* text, float x, float y, TextAlign align = TextAlign::Left)
{
    face.Draw(image, text, x, y, LABEL_CAP, LABEL, align);
}

// Keys on the left with what they do beside them, the mouse on the right with its buttons.
Image KeysPicture(const TextFace& face)
{
    Image image(PICTURE_W, PICTURE_H, 4);
    image.Fill([](float, float) { return BACKDROP; });
    Key(image, face, 40, 45, 19, "Q");
    Key(image, face, 85, 45, 19, "W");
    Key(image, face, 130, 45, 19, "E");
    Key(image, face, 52, 95, 19, "A");
    Key(image, face, 97, 95, 19, "S");
    Key(image, face, 142, 95, 19, "D");
    Key(image, face, 40, 150, 19, "R");
    Key(image, face, 82, 205, 62, "SPACE");
    Label(image, face, "Q / E  UP, DOWN", 162, 45);
    Label(image, face, "W A S D  MOVE", 174, 95);
    Label(image, face, "U-TURN", 72, 150);
    Label(image, face, "+ W  BOOST", 156, 205);

    // The mouse: a rounded body, the left button amber, the right one blue, the wheel between.
    constexpr float MX = 400.0f, MY = 75.0f;
    Box(image, MX, MY, 34.0f, 52.0f, 30.0f, FILL);
    Paint(image, [=](float x, float y, Rgba& colour) {
        const float d = RoundedBoxDistance(x - MX, y - MY, 31.0f, 49.0f, 28.0f);
        if (d > 0.0f || y > MY - 6.0f || std::fabs(x - MX) < 2.0f) return false;
        colour = std::fabs(x - MX) < 6.0f && y > MY - 38.0f && y < MY - 16.0f ? RIM : x < MX ? FIRE : SPECIAL;
        return true;
    });
    Label(image, face, "LEFT  FIRE", MX, 155, TextAlign::Centre);
    Label(image, face, "RIGHT  SPECIAL", MX, 180, TextAlign::Centre);
    Label(image, face, "WHEEL  NEXT WEAPON", MX, 205, TextAlign::Centre);
    Label(image, face, "MOVE  TURN", MX, 230, TextAlign::Centre);
    return image;
}

// The pad in the middle, its shoulders and triggers above it, each control's use beside it.
Image PadPicture(const TextFace& face)
{
    Image image(PICTURE_W, PICTURE_H, 4);
    image.Fill([](float, float) { return BACKDROP; });
    constexpr float PX = 250.0f, PY = 150.0f;
    Key(image, face, PX - 52, PY - 94, 26, "LT");
    Key(image, face, PX + 52, PY - 94, 26, "RT");
    Key(image, face, PX - 52, PY - 62, 30, "LB");
    Key(image, face, PX + 52, PY - 62, 30, "RB");
    Box(image, PX, PY, 82.0f, 48.0f, 38.0f, Rgba{40, 120, 70, 240});
    Disc(image, PX - 38, PY - 8, 18.0f, DARK);
    Disc(image, PX + 16, PY + 24, 18.0f, DARK);
    face.Draw(image, "L", PX - 38, PY - 8, LABEL_CAP, LABEL);
    face.Draw(image, "R", PX + 16, PY + 24, LABEL_CAP, LABEL);
    const struct
    {
        float x, y;
        const char* name;
        Rgba fill;
    } buttons[] = {{PX + 48, PY - 30, "Y", FILL},
                   {PX + 32, PY - 13, "X", FILL},
                   {PX + 64, PY - 13, "B", SPECIAL},
                   {PX + 48, PY + 4, "A", FILL}};
    for (const auto& b : buttons)
    {
        Disc(image, b.x, b.y, 10.0f, b.fill);
        face.Draw(image, b.name, b.x, b.y, 8.0f, Rgba{255, 255, 255, 255});
    }
    Label(image, face, "BOOST", PX - 86, PY - 94, TextAlign::Right);
    Label(image, face, "UP", PX - 90, PY - 62, TextAlign::Right);
    Label(image, face, "L STICK  MOVE", PX - 92, PY - 8, TextAlign::Right);
    Label(image, face, "FIRE", PX + 86, PY - 94);
    Label(image, face, "DOWN", PX + 90, PY - 62);
    Label(image, face, "Y  NEXT WEAPON", PX + 92, PY - 30);
    Label(image, face, "B  SPECIAL", PX + 92, PY - 6);
    Label(image, face, "R STICK  TURN", PX + 16, PY + 70, TextAlign::Centre);
    Label(image, face, "HOLD R STICK IN  WEAPON WHEEL", PX + 16, PY + 92, TextAlign::Centre);
    return image;
}
} // namespace

void GenerateHowToPlay(const std::string& assetRoot)
{
    const TextFace face;
    const std::string textures = assetRoot + "textures/";
    WriteImage(textures + "UI_MenuHTP_01.png", PadPicture(face));
    WriteImage(textures + "UI_MenuHTP_02.png", KeysPicture(face));
}
