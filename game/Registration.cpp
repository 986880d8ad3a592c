/*
 * Ties the names used in scene data to C++ members, so that templates can fill fields and bind
 * handlers by string. registerGameTypes is the one entry point: it runs the three local functions
 * for the game's own components, then hands the same registry to the input, puzzle and service
 * modules, which keep their own lists. The strings are the contract with the data: a member can be
 * renamed in C++ as long as its string stays, while a changed string no longer matches templates
 * that use the old one.
 */
#include "game/Registration.h"

#include "audio/SoundManager.h"
#include "engine/assets/Registry.h"
#include "engine/render/ParticleEffect.h"
#include "game/EndingSummary.h"
#include "game/GalleryRegistration.h"
#include "game/GameManager.h"
#include "game/SaveNotice.h"
#include "game/StockOffer.h"
#include "input/Registration.h"
#include "puzzles/Registration.h"
#include "services/Registration.h"

namespace mindlark {

namespace {

// Methods that only code calls, such as NotAvailable, Close and the panels' Appear and Disappear
// pairs, are left off the list. The panel references may stay unset in the data: with no
// HintFailPanel, a hint asked for on an empty stock clicks and opens nothing. DontHaveHints holds
// puzzle numbers; for a puzzle in it, OnHint opens the hint panel without touching the stock.
void registerGameManager(ml::Registry& registry) {
    auto manager = registry.add<GameManager>("GameManager")
        .field("PuzzleHolder", &GameManager::PuzzleHolder)
        .field("canvas", &GameManager::canvas)
        .field("Panel", &GameManager::Panel)
        .field("PS", &GameManager::PS)
        .field("RightIndication", &GameManager::RightIndication)
        .field("WrongIndication", &GameManager::WrongIndication)
        .field("KeyDisplay", &GameManager::KeyDisplay)
        .field("SkipFailPanel", &GameManager::SkipFailPanel)
        .field("HintShowPanel", &GameManager::HintShowPanel)
        .field("HintFailPanel", &GameManager::HintFailPanel)
        .field("GalleryPanel", &GameManager::GalleryPanel)
        .field("MenuPanel", &GameManager::MenuPanel)
        .field("FireCracker", &GameManager::FireCracker)
        .field("EndingScreen", &GameManager::EndingScreen)
        .field("HintButton", &GameManager::HintButton)
        .field("SkipButton", &GameManager::SkipButton)
        .field("PuzzleErrorCard", &GameManager::PuzzleErrorCard)
        .field("PuzzleErrorMessage", &GameManager::PuzzleErrorMessage)
        .field("PuzzleCounter", &GameManager::PuzzleCounter)
        .field("PuzzleCounterAtEnd", &GameManager::PuzzleCounterAtEnd)
        // Hints and skipping, gallery and menu: their fields and handlers join this list.
        .field("DontHaveHints", &GameManager::DontHaveHints)
        .field("videoNotAvailableText", &GameManager::videoNotAvailableText)
        .handler("OnHint", &GameManager::OnHint)
        .handler("OnHintShowPanelClose", &GameManager::OnHintShowPanelClose)
        .handler("OnHintFailPanelClose", &GameManager::OnHintFailPanelClose)
        .handler("OnSkip", &GameManager::OnSkip)
        .handler("OnSkipFailPanelClose", &GameManager::OnSkipFailPanelClose)
        .handler("WatchVideo", &GameManager::WatchVideo)
        .handler("OnWatchVideo", &GameManager::OnWatchVideo)
        .handler("OnCompletion", &GameManager::OnCompletion)
        .handler("OnNext", &GameManager::OnNext)
        .handler("OnReplay", &GameManager::OnReplay)
        .handler("OnReload", &GameManager::OnReload)
        .handler("OnEscape", &GameManager::OnEscape);
    // The builder is kept in a variable because the gallery's part continues from it, so this call
    // has to follow the chain above.
    registerGallery(registry, manager);
    // Needed is set per panel and defaults to 1, which is what OnHint spends. OnSkip takes 2, and
    // nothing links that constant to this field: a skip panel left at 1 would offer the skip at a
    // stock of 1, which OnSkip still refuses. A change of the skip cost therefore needs a change
    // in the data too.
    registry.add<StockOffer>("StockOffer")
        .field("Needed", &StockOffer::Needed)
        .field("Short", &StockOffer::Short)
        .field("Enough", &StockOffer::Enough);
    registry.add<EndingSummary>("EndingSummary")
        .field("Title", &EndingSummary::Title)
        .field("Message", &EndingSummary::Message)
        .field("AllSolvedTitle", &EndingSummary::AllSolvedTitle)
        .field("AllSolvedMessage", &EndingSummary::AllSolvedMessage)
        .field("SomeSolvedTitle", &EndingSummary::SomeSolvedTitle)
        .field("SomeSolvedMessage", &EndingSummary::SomeSolvedMessage);
}

// The CallBackFor members are reached in two ways: templates bind them by these strings, while
// code such as GameManager's click passes a member pointer and does not use the names. A cue
// played only from code needs no entry here.
void registerSoundManager(ml::Registry& registry) {
    registry.add<SoundManager>("SoundManager")
        .field("SoundIconContainer", &SoundManager::SoundIconContainer)
        .field("MusicIconContainer", &SoundManager::MusicIconContainer)
        .field("VibrationIconContainer", &SoundManager::VibrationIconContainer)
        .handler("OnSoundClick", &SoundManager::OnSoundClick)
        .handler("OnMusicClick", &SoundManager::OnMusicClick)
        .handler("OnVibrationClick", &SoundManager::OnVibrationClick)
        .handler("CallBackForClick", &SoundManager::CallBackForClick)
        .handler("CallBackForSnap", &SoundManager::CallBackForSnap)
        .handler("CallBackForSelect", &SoundManager::CallBackForSelect)
        .handler("CallBackForDeSelect", &SoundManager::CallBackForDeSelect)
        .handler("CallBackForSmallWork", &SoundManager::CallBackForSmallWork)
        .handler("CallBackForValueChange", &SoundManager::CallBackForValueChange)
        .handler("CallBackForClear", &SoundManager::CallBackForClear)
        .handler("CallBackForSlide", &SoundManager::CallBackForSlide)
        .handler("CallBackForCompletion", &SoundManager::CallBackForCompletion)
        .handler("CallBackForFailure", &SoundManager::CallBackForFailure)
        .handler("CallBackForHint", &SoundManager::CallBackForHint);
}

// The notice's private members stay off the list because they are run-time state, not settings.
// Dismiss is the one action a template can bind; showing and hiding are the component's own work.
void registerSaveNotice(ml::Registry& registry) {
    registry.add<SaveNotice>("SaveNotice")
        .field("Card", &SaveNotice::Card)
        .field("Reason", &SaveNotice::Reason)
        .field("Unsaved", &SaveNotice::Unsaved)
        .handler("Dismiss", &SaveNotice::Dismiss);
}

}  // namespace

void registerGameTypes(ml::Registry& registry) {
    registerGameManager(registry);
    registerSoundManager(registry);
    registerSaveNotice(registry);
    registerInputTypes(registry);
    registerPuzzleTypes(registry);
    registerServiceTypes(registry);
}

}  // namespace mindlark
