#pragma once
// SplashScreen: the start-up screen. While the loader threads run it shows the opening logo
// "LoadingBrennik.jpg" and then the title "LoadingCaldrune.jpg" on black, each fading in and
// out, with a message loop and a clock of its own (the FrameTimer's shared reference). A key
// (Space, Enter, Escape), the left mouse button or any pad button cuts it short: whatever
// shows fades out over half a second. Without a skip it lasts 5.75 s. A quit message only
// records the request; the splash still runs to its end. It draws at most at the main
// loop's frame cap; between frames it uploads what the loader threads have finished
// (Renderer::UploadLoaded), then sleeps, so the loader threads get the processors.
//
// The splash object "SplashScreen_Background" (C_Transform + C_UI) stays with the level,
// cleared once the splash ends.

enum SplashPhase : int
{
    SPLASH_OPENING = 0, // The opening logo fades in and holds
    SPLASH_SWITCH = 1,  // The opening logo fades out; the title replaces it
    SPLASH_TITLE = 2,   // The title fades in and holds
    SPLASH_SKIPPED = 3, // Whatever showed fades out after a skip
};

class SplashScreen
{
public:
    SplashScreen();
    ~SplashScreen();
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;

    static SplashScreen* Instance();

    void Create(); // Builds the splash object and loads both logos
    void Run();    // Animates until done or skipped; at once headless, where nothing shows
    // One pass of Run's loop, capped like the main loop: sleeps while the next frame is not
    // due, else steps and draws. False once the splash has ended.
    bool RunPass();
    // One pass of the loop: messages, clock, input, skip, animation. False once the splash
    // has ended (that pass is not drawn).
    bool Step();
    void Draw(); // One frame: black, the logo, the buffer swap

    float Alpha() const; // The logo's current alpha

    SplashPhase phase = SPLASH_OPENING;
    int splashObject = -1;  // Index of "SplashScreen_Background"
    float clock = 0.0f;     // Seconds into the current phase
    float skipAlpha = 0.0f; // Alpha when the skip came

    static constexpr float FADE = 0.75f;       // Seconds of each logo's fade in and out
    static constexpr float FIRST_HOLD = 3.25f; // The opening logo's phase
    static constexpr float SWITCH = 1.25f;     // Into the fade-out: the title replaces it
    static constexpr float TITLE_HOLD = 1.25f; // The title's phase
    static constexpr float SKIP_FADE = 0.5f;   // Fade-out after a skip
};
