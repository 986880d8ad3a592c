// The one game-flow component of the game screen: loads puzzles, records progress, and drives
// the completion, hint, skip, gallery and menu panels.
//
// Operations of other kinds live in files of their own (GameManagerHints.cpp,
// GameManagerGallery.cpp); their declarations go in the marked sections below.
#pragma once

#include <string>
#include <vector>

#include "base/RewardType.h"
#include "base/Sprites.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/time/Routine.h"
#include "engine/ui/Widgets.h"
#include "puzzles/Catalogue.h"
#include "puzzles/PuzzleHost.h"

namespace ml {
class ParticleEffect;
class Tween;
}

namespace mindlark {

class GameManager : public ml::Component, public PuzzleHost {
public:
    static GameManager* instance;

    // The game's puzzles are 1 … kPuzzleCount; a current puzzle past the last shows the ending.
    static constexpr int kPuzzleCount = mindlark::kPuzzleCount;

    // ---- Scene references ----
    ml::Ref<ml::GameObject> PuzzleHolder;
    ml::Ref<ml::Canvas> canvas;  // for puzzle controllers that drag; not used here
    ml::Ref<ml::GameObject> Panel;
    ml::Ref<ml::ParticleEffect> PS;
    ml::Prefab RightIndication, WrongIndication;
    ml::Ref<ml::GameObject> KeyDisplay;
    ml::Ref<ml::GameObject> SkipFailPanel, HintShowPanel, HintFailPanel;
    ml::Ref<ml::GameObject> GalleryPanel, MenuPanel;
    ml::Ref<ml::GameObject> FireCracker;
    // Shown instead of a puzzle: after the last one, and when a template cannot be made.
    ml::Ref<ml::GameObject> EndingScreen;
    // The hint and skip buttons: while the ending shows there is no puzzle for them to act on.
    ml::Ref<ml::Button> HintButton, SkipButton;
    ml::Ref<ml::GameObject> PuzzleErrorCard;
    ml::Ref<ml::Text> PuzzleErrorMessage;
    // "23 / 58": the puzzle on screen and the count; while the ending shows, PuzzleCounterAtEnd.
    ml::Ref<ml::Text> PuzzleCounter;
    std::string PuzzleCounterAtEnd;

    // ---- Hints and skipping: fields ----
    // Puzzles without a hint: their hint panel opens for free.
    std::vector<int> DontHaveHints;
    // The notice that no video is ready; it rests at scale 0.
    ml::Ref<ml::Image> videoNotAvailableText;
    // The reward handler's subscription to the ad manager, from a video request to its result.
    std::uint64_t rewardSubscription = 0;

    // ---- Gallery and menu: fields ----
    // Badges of the gallery's entries: not unlocked, unlocked and not completed, completed.
    Sprite Locked, Underway, Completed;

    // ---- State ----
    // Where the firecracker rests and where it flies to; both taken at start, in world space.
    ml::Vec3 FireCrackerOriginalPos{}, FireCrackerTargetPos{};
    // The live instance of the current puzzle's template; none before the first load.
    ml::Ref<ml::GameObject> loadedPuzzle;

    // ---- Properties ----
    // Hint and completion texts of the current puzzle; setting writes them into their panels.
    const std::string& HintText() const { return hintText; }
    void setHintText(std::string text);
    const std::string& CompletionText() const { return completionText; }
    void setCompletionText(std::string text);
    // The current puzzle and the hint stock, kept in the saved preferences store.
    int PuzzleNumber() const;
    void setPuzzleNumber(int value);
    int HintKey() const;
    void setHintKey(int value);  // also refreshes the display

    // ---- Puzzle flow ----
    // Called by a puzzle's controller once its puzzle is solved.
    void OnCompletion();
    // Called by a puzzle's controller once its answer is in and its closing reveal runs towards
    // OnCompletion: until then Hint, Skip, Reload and the gallery do nothing, as leaving would
    // lose the solve.
    void OnSolved() { solvedPuzzle_ = loadedPuzzle; }

    // ---- As the host of the puzzles ----
    void setPuzzleTexts(std::string hint, std::string completion) override;
    SharedReferences sharedReferences() const override {
        return {Panel, PS, RightIndication, WrongIndication, canvas};
    }
    void puzzleSolved() override { OnSolved(); }
    void puzzleCompleted() override { OnCompletion(); }
    // Buttons: the completion panel's Next and Replay, and the reload button.
    void OnNext();
    void OnReplay();
    void OnReload();

    // Squeezes the puzzle on screen out and the current one in. Without `isReloading` a puzzle
    // on screen stays for one more second first. A load asked for while another runs replaces
    // it: the newest request wins and the puzzle on screen is squeezed out from where it stands.
    void LoadPuzzle(bool isReloading);
    void LoadNextPuzzle();
    bool isLoading() const { return loading_.running(); }

    // ---- Hints and skipping: operations ----
    // Buttons.
    void OnHint();
    void OnHintShowPanelClose();
    void OnHintFailPanelClose();
    void OnSkip();
    void OnSkipFailPanelClose();
    // Asks for a rewarded video worth one hint; without one ready the notice pops up.
    void WatchVideo();
    // One hint at once, without a video.
    void OnWatchVideo();
    // The no-video notice: grows, and shrinks again a second later.
    void NotAvailable();
    void Close();
    // Run by the ad manager when a video was watched to its end.
    void Instance_onRewardedVideoResult(RewardType rewardType, float RewardAmount);
    void OnHintShowPanelAppear();
    void OnHintShowPanelDisappear();
    void OnHintFailPanelAppear();
    void OnHintFailPanelDisappear();
    void OnSkipFailPanelAppear();
    void OnSkipFailPanelDisappear();

    // ---- Gallery and menu: operations ----
    // Buttons: the game screen's gallery and menu buttons, the panels' close buttons, and every
    // gallery entry (OnLevel starts the puzzle whose number the pressed entry shows).
    void OnGallery();
    void OnGalleryPanelClose();
    void OnLevel();
    void OnMenu();
    void OnMenuPanelClose();
    // The panels slide in from the left edge and out again; the gallery is rebuilt from the
    // stored progress each time it slides in.
    void OnGalleryPanelAppear();
    void OnGalleryPanelDisappear();
    void OnGalleryRefresh();
    void OnMenuPanelAppear();
    void OnMenuPanelDisappear();
    void changePosGallery(float newValue);
    void changePosMenu(float newValue);

    // ---- Panels ----
    // The modal panel transition: backdrop fade through changeBlur, content popping in after
    // `contentDelay` (3.2 s for the completion panel, 0.4 s for the others).
    void showModalPanel(ml::GameObject& panel, float contentDelay);
    void hideModalPanel(ml::GameObject& panel);
    void changeBlur(ml::GameObject& panel, float newValue);
    void OnCompletionPanelAppear();
    void OnCompletionPanelDisappear();
    void gobackfirecracker();
    void RateUs();
    void KeyDisplayUpdate();
    void UpdateHint();
    void UpdateCompletion();

    // The Escape key: closes what is on top: a rewarded video (unrewarded), else a dialog as its
    // negative (or only) button would, else the share sheet, else the open hint, hint-fail or skip-fail panel, else the gallery
    // or the menu. During play, and on the completion panel, it does nothing.
    void OnEscape();

protected:
    void start() override;
    void update() override;
    void onDestroy() override;

    std::string hintText, completionText;

private:
    ml::Routine loadRoutine(bool isReloading);
    // Makes the current puzzle under the holder, or shows the ending or the error card instead.
    void placeCurrentPuzzle();
    // The panel's backdrop fading from one opacity to another, through changeBlur.
    ml::Tween fadeBackdrop(ml::GameObject& panel, float from, float to);
    void showPuzzleError(const std::string& message);
    static std::string cardMessage(const std::string& message);
    void hideStandIns();
    // The text widget on the parent's child at `index`; null wherever one of them is missing.
    static ml::Text* textOnChild(const ml::GameObject* parent, std::size_t index);
    // Past the last puzzle there is nothing to hint at or skip.
    bool pastTheLastPuzzle() const { return PuzzleNumber() > kPuzzleCount; }
    // A hint or a skip is for the puzzle on screen: there is none past the last, during a load
    // the one shown is on its way out or not yet in (a double-click on Skip would skip the next
    // puzzle unseen), and a solved one is closing.
    bool puzzleSettled() const { return !pastTheLastPuzzle() && !isLoading() && !solveClosing(); }
    // Between OnSolved and OnCompletion, while the puzzle solved is the one on screen.
    bool solveClosing() const { return solvedPuzzle_ && solvedPuzzle_ == loadedPuzzle; }
    // Shows every StockOffer of the screen what the stock now is.
    void showStockOffers();
    // The counter in step with the puzzle placed (or its place taken by the ending).
    void showPuzzleCounter();
    bool panelShown(const ml::Ref<ml::GameObject>& panel) const;
    // The completion's flags, event and sound, for the puzzle numbered `puzzle`.
    void recordCompletion(int puzzle);
    void setPuzzleButtonsUsable(bool usable);
    // Runs `call` on this manager if it still exists when the time comes.
    template <class F>
    auto guarded(F call);

    ml::RoutineHandle loading_;
    // Next and Replay act once per showing of the completion panel: a second press while it is
    // already going would move on twice, to a puzzle that is not unlocked.
    bool completionPanelOpen_ = false;
    ml::Ref<ml::GameObject> solvedPuzzle_;  // the puzzle that said OnSolved
    int loadedNumber_ = 0;  // the number of loadedPuzzle
    // Modal panels shown and not yet asked to hide, most recent last: what Escape may close.
    std::vector<ml::Ref<ml::GameObject>> shownPanels_;
    bool galleryShown_ = false, menuShown_ = false;  // slid in (or sliding in), not yet asked out
};

}  // namespace mindlark
