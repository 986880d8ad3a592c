// Every key the game keeps in the saved preferences store, and the value conventions around them.
#pragma once

#include <string>
#include <string_view>

namespace mindlark::prefs {

// The current puzzle, 1-based.
inline constexpr std::string_view kPuzzleNumber = "PuzzleNumber";
inline constexpr int kPuzzleNumberDefault = 1;
// The hint stock.
inline constexpr std::string_view kHintKey = "HintKey";
inline constexpr int kHintKeyDefault = 0;
// The three switches hold exactly kOn or kOff; anything else is neither.
inline constexpr std::string_view kSound = "SoundIs";
inline constexpr std::string_view kMusic = "MusicIs";
inline constexpr std::string_view kVibration = "VibrationIs";
inline constexpr std::string_view kOn = "ON";
inline constexpr std::string_view kOff = "OFF";
// "true" once the player accepted the rate prompt.
inline constexpr std::string_view kRateUsPressed = "RateUsPressed";
inline constexpr std::string_view kRateUsPressedDefault = "false";

// "PuzzleNumber12IsUnlocked": any value but 0 counts as unlocked; absent is 0.
std::string unlockedKey(int puzzle);
// "PuzzleNumber12IsCompleted": only 1 counts as completed; absent is 0.
std::string completedKey(int puzzle);

}  // namespace mindlark::prefs
