#pragma once
// SplashScreen: the start-up screen with the two logos, animated by its own message loop
// while the loader threads run. So far it shows nothing and returns at once.
class SplashScreen
{
public:
    SplashScreen();
    ~SplashScreen();
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;

    static SplashScreen* Instance();

    void Create(); // Builds the splash objects
    void Run();    // Animates until done or skipped
};
