// Puzzles answered by setting a number on screen with buttons and submitting it: number dials
// (arrows step a display down and up), the time entry (digit buttons fill four slots with the
// current time) and keypads (digit buttons append to a display). A display's Properties holds the
// expected number.
#pragma once

#include <vector>

#include "audio/SoundManager.h"
#include "puzzles/Frame.h"

namespace ml {
class Registry;
}

namespace mindlark {

enum class DialKind { Dial, TimeEntry, Keypad };

struct DialRow {
    FrameRow frame;
    DialKind kind = DialKind::Dial;
};

class DialPuzzle : public PuzzleFrame {
public:
    explicit DialPuzzle(const DialRow& row) : PuzzleFrame(row.frame) {}

    // The time entry's digit slots, in reading order.
    std::vector<ml::Ref<ml::Text>> texts;

    // Dials
    void OnLeft(ml::Text* text);
    void OnRight(ml::Text* text);
    void OnClear(ml::Text* text);
    // Dials and keypads
    void CheckText(ml::Text* text);
    // Keypads; the pressed digit button is the UI's current selection
    void SelectNumber(ml::Text* text);
    void ClearNumber(ml::Text* text);
    // Time entry; the pressed digit button is the UI's current selection
    void OnButtonClick();
    void ClearSlots();
    void CheckTime();

private:
    // The member's sound for a press of its own controls, unless it is a silent one.
    void play(SoundCue cue);
    // The digit a pressed button stands for: the name of its object.
    const ml::GameObject* pressedButton();
    void resetSlots();
};

// Registers puzzle `number` of this family under its controller name.
void registerDialPuzzle(ml::Registry& registry, int number);

}  // namespace mindlark
