// One frame of the game in a window, for whichever loop drives it: the desktop loop that sleeps
// in SDL's event queue (WindowLoop), or a browser's animation callback. A frame is stepped, drawn
// and presented only when something that shows has changed: input, a window event, or a change
// the game has due (a tween, routine, scheduled call, particles, a playing video, a blinking
// caret). While frames follow one another they keep to the game's frame rate; a hidden or
// minimised window steps the game but draws nothing.
#pragma once

#include <SDL2/SDL_events.h>

#include "app/WindowEvents.h"

namespace mindlark {

class GameApp;

class WindowFrame {
public:
    // Frames longer than this (a dragged window, a stalled disk) count as this long while
    // anything moves, so an animation never jumps.
    static constexpr double kLongestFrame = 0.1;

    explicit WindowFrame(GameApp& app);

    // Takes one SDL event. False once the window is to close.
    bool handle(const SDL_Event& e);
    // Runs the frame due at `now` (seconds on `clockNow()`'s clock): steps the game by the time
    // since the last frame, then draws and presents. Does nothing, and says false, before then.
    bool run(double now);
    // When the next frame is due on that clock; infinity when only an event can bring one.
    double nextDue() const;
    // Every frame stepped and drawn at the frame rate, whether anything changed or not.
    void setEveryFrame(bool on) { everyFrame_ = on; }

    long long framesRun() const { return framesRun_; }
    long long framesDrawn() const { return framesDrawn_; }

    // SDL's high-resolution counter in seconds.
    static double clockNow();

private:
    double framePeriod() const;
    bool visible() const;

    GameApp& app_;
    WindowEvents events_;
    double last_;               // when the last frame ran
    double changeAt_;           // when the game changes by itself next
    double changeScene_ = 0;    // the same moment in scene time
    bool eventPending_ = true;  // the first frame is always drawn
    bool settling_ = false;     // one more frame after one that ran, for what it set going
    bool moving_ = false;       // the last frame left work due at once
    bool everyFrame_ = false;
    long long framesRun_ = 0, framesDrawn_ = 0;
};

}  // namespace mindlark
