/*
 * Runs the game screen's loop: a load routine slides the old puzzle out and builds the one named
 * by the saved puzzle number, and a solve reported through PuzzleHost stores progress and opens
 * the completion panel, whose Next or Replay starts the next load. That saved number can change
 * while the old puzzle is still on screen, so loadedNumber_ keeps the number of the visible one.
 * The modal panels share one show and hide transition, and shownPanels_ records their order for
 * Escape. Callbacks that run later hold a Ref to the manager and do nothing once it is gone.
 */
#include "game/GameManager.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "base/AdsHooks.h"
#include "base/PrefKeys.h"
#include "base/SavedValues.h"
#include "engine/assets/Assets.h"
#include "engine/assets/PicturesAhead.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Services.h"
#include "engine/platform/Share.h"
#include "engine/render/ParticleEffect.h"
#include "game/StockOffer.h"
#include "input/Properties.h"
#include "services/DialogBox.h"

namespace mindlark {

GameManager* GameManager::instance = nullptr;

namespace {

// A full squeeze from 1 to 0 thus takes a tenth of a second, about six frames at 60 frames per
// second.
constexpr float kSqueezeSpeed = 10;  // x-scale per second, both ways
constexpr double kNextPuzzleWait = 1;
constexpr float kBackdropOpacity = 0.4f;
constexpr float kBackdropFade = 0.3f;
constexpr float kContentPop = 0.2f;
constexpr float kCompletionContentDelay = 3.2f;
constexpr float kFireCrackerFlight = 0.5f;
constexpr float kFireCrackerRest = 0.3f;
constexpr double kRateUsDelay = 1;
constexpr int kRateUsEvery = 3;
constexpr float kEndingPop = 0.4f;

std::string puzzleTemplate(int puzzle) { return "LEVELS/LEVEL" + std::to_string(puzzle); }

void sendEvent(const char* name, int puzzle) {
    if (AdsHooks::current) AdsHooks::current->SetEvent(name, "Number", puzzle);
}

}  // namespace

// Wraps a delayed call so that it is dropped if the manager is gone by then. The return type is
// deduced, so this definition has to stay above its uses.
template <class F>
auto GameManager::guarded(F call) {
    return [self = ml::Ref<GameManager>(this), call] {
        if (self) call(*self);
    };
}

// ---- Properties ----

void GameManager::setHintText(std::string text) {
    hintText = std::move(text);
    UpdateHint();
}

void GameManager::setCompletionText(std::string text) {
    completionText = std::move(text);
    UpdateCompletion();
}

void GameManager::setPuzzleTexts(std::string hint, std::string completion) {
    setHintText(std::move(hint));
    setCompletionText(std::move(completion));
}

int GameManager::PuzzleNumber() const { return savedInt(*this, prefs::kPuzzleNumber, prefs::kPuzzleNumberDefault); }

void GameManager::setPuzzleNumber(int value) { saveInt(*this, prefs::kPuzzleNumber, value); }

int GameManager::HintKey() const { return savedInt(*this, prefs::kHintKey, prefs::kHintKeyDefault); }

void GameManager::setHintKey(int value) {
    // Saved before the display is refreshed, because KeyDisplayUpdate reads the stock back from
    // the store.
    saveInt(*this, prefs::kHintKey, value);
    KeyDisplayUpdate();
}

// ---- Start-up ----

void GameManager::start() {
    // Solving a puzzle unlocks only the one after it, so the first has to be unlocked here.
    saveInt(*this, prefs::unlockedKey(1), 1);
    KeyDisplayUpdate();
    instance = this;
    // Set before the first load, so that the puzzles it makes find their host.
    PuzzleHost::current = this;
    LoadPuzzle(false);
    // The sliding panels are parked exactly one width to the left: a panel 800 wide starts at x =
    // -800.
    for (ml::GameObject* slider : {GalleryPanel.get(), MenuPanel.get()})
        if (slider && slider->rect()) slider->setAnchoredPosition({-slider->rect()->size.x, 0});
    if (FireCracker) FireCrackerOriginalPos = FireCracker->worldPosition();
    if (PS) {
        const ml::Vec3 at = PS->gameObject().worldPosition();
        FireCrackerTargetPos = {at.x, at.y, 0};
    }
}

void GameManager::onDestroy() {
    // Cleared only if still this manager's own, so that a manager started before this one is
    // destroyed keeps its place.
    if (instance == this) instance = nullptr;
    if (PuzzleHost::current == this) PuzzleHost::current = nullptr;
}

void GameManager::update() {
    const ml::Input* input = scene().services().input;
    if (!input) return;
    for (ml::Input::Key key : input->keysThisFrame())
        if (key == ml::Input::Key::Escape) OnEscape();
}

// ---- Loading ----

void GameManager::LoadPuzzle(bool isReloading) {
    loading_.stop();
    loading_ = scene().startRoutine(*this, loadRoutine(isReloading));
}

void GameManager::LoadNextPuzzle() {
    // From the last puzzle this stores a number past the end, which placeCurrentPuzzle answers
    // with the ending.
    setPuzzleNumber(PuzzleNumber() + 1);
    LoadPuzzle(false);
}

ml::Routine GameManager::loadRoutine(bool isReloading) {
    ml::PicturesAhead* ahead = scene().services().picturesAhead;
    // While this puzzle waits and slides out, the next one's pictures are made, so that its
    // first frames only copy them. A template that does not load is reported when placed.
    if (ahead && loadedPuzzle && PuzzleHolder && !pastTheLastPuzzle())
        if (ml::Assets* assets = scene().services().assets) {
            std::string error;
            if (auto next = assets->load(puzzleTemplate(PuzzleNumber()), error)) ahead->prepare(*next, *PuzzleHolder);
        }
    // Skipped when nothing is on screen, so the first load starts at once. The old puzzle can
    // still be solved during this second.
    if (loadedPuzzle && !isReloading) co_await ml::seconds(kNextPuzzleWait);
    play(&SoundManager::CallBackForSlide);

    // The Ref is tested again on each pass, since the puzzle may be destroyed while the routine
    // waits for the next frame.
    while (loadedPuzzle && loadedPuzzle->transform.localScale.x > 0) {
        const float x = loadedPuzzle->transform.localScale.x;
        loadedPuzzle->transform.localScale = {x - kSqueezeSpeed * scene().deltaTime(), 1, 1};
        co_await ml::endOfFrame();
    }
    if (loadedPuzzle) {
        // Answered in its last second on screen, it goes before its reveal ends: the solve
        // counts now, without the panel, which would move on from the puzzle coming in.
        if (solveClosing()) recordCompletion(loadedNumber_);
        scene().destroy(*loadedPuzzle);
    }
    // Both are forgotten together, so that an unfinished solve of the old puzzle cannot block the
    // buttons of the new one.
    loadedPuzzle.reset();
    solvedPuzzle_.reset();
    // Has to come before placing: it turns the hint and skip buttons on, and the ending turns them
    // off again.
    hideStandIns();

    // What was made ahead was kept as drawn last frame, and so lasts through this one.
    if (ahead) ahead->forget();
    placeCurrentPuzzle();
    showPuzzleCounter();
    // Nothing was placed, as the ending or the error card is showing; the load ends here without
    // an event.
    if (!loadedPuzzle) co_return;

    while (loadedPuzzle && loadedPuzzle->transform.localScale.x < 1) {
        const float x = loadedPuzzle->transform.localScale.x;
        loadedPuzzle->transform.localScale = {x + kSqueezeSpeed * scene().deltaTime(), 1, 1};
        co_await ml::endOfFrame();
    }
    // Something outside the routine may have destroyed the puzzle while it grew.
    if (!loadedPuzzle) co_return;
    // The last step usually overshoots, for example from 0.9 to 1.07 at 60 frames per second, so
    // the scale is set to exactly 1.
    loadedPuzzle->transform.localScale = {1, 1, 1};

    std::vector<Properties*> properties;
    loadedPuzzle->getComponentsInChildren(properties);
    scene().services().logNote(std::to_string(properties.size()));
    // Reached only at full size; a load replaced while its puzzle is still growing never gets
    // here, and sends no event either.
    for (Properties* p : properties) p->Initialization();

    sendEvent("LoadingPuzzle", PuzzleNumber());
}

// Leaves loadedPuzzle empty when it shows the ending or an error, which is how loadRoutine knows
// there is nothing to grow.
void GameManager::placeCurrentPuzzle() {
    const int puzzle = PuzzleNumber();
    if (pastTheLastPuzzle()) {
        setPuzzleButtonsUsable(false);
        if (EndingScreen) {
            EndingScreen->setActive(true);
            EndingScreen->transform.localScale = {0, 0, 1};
            scene().tweens().scale(*EndingScreen, {1, 1, 1}, kEndingPop).setEase(ml::Ease::OutBack);
        }
        return;
    }
    ml::Assets* assets = scene().services().assets;
    if (!PuzzleHolder || !assets) {
        showPuzzleError(!assets ? "The game was started without its assets." : "The game screen has no puzzle area.");
        return;
    }
    std::string error;
    // Loading and instantiating share one error text, and a failed load skips the second step, so
    // the text comes from the step that failed.
    auto tmpl = assets->load(puzzleTemplate(puzzle), error);
    ml::GameObject* made = tmpl ? assets->instantiate(*tmpl, *PuzzleHolder, error) : nullptr;
    if (!made) {
        showPuzzleError(error);
        return;
    }
    loadedPuzzle = made;
    loadedNumber_ = puzzle;
    made->setAsFirstSibling();
    // Set to zero width before activation, so that the puzzle does not appear at full width before
    // it grows.
    made->transform.localScale = {0, 1, 1};
    made->setActive(true);
}

void GameManager::showPuzzleCounter() {
    if (!PuzzleCounter) return;
    PuzzleCounter->text = pastTheLastPuzzle() ? PuzzleCounterAtEnd
                                              : std::to_string(PuzzleNumber()) + " / " + std::to_string(kPuzzleCount);
}

// What fits the card: the start of the message, cut at a space; the log has all of it.
std::string GameManager::cardMessage(const std::string& message) {
    // Counted in bytes, not characters; a message of exactly 150 is shown whole.
    constexpr std::size_t kFits = 150;
    if (message.size() <= kFits) return message;
    std::size_t cut = message.rfind(' ', kFits);
    // With the last space at 140 the text is cut there; with none from 75 on, it is cut at 150
    // rather than losing more than half.
    if (cut == std::string::npos || cut < kFits / 2) cut = kFits;
    // Never in the middle of a character of several bytes.
    while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
    return message.substr(0, cut) + "… (the rest is in the log)";
}

void GameManager::showPuzzleError(const std::string& message) {
    scene().services().logLine("Puzzle " + std::to_string(PuzzleNumber()) + " cannot be shown: " + message);
    if (PuzzleErrorMessage) PuzzleErrorMessage->text = cardMessage(message);
    if (PuzzleErrorCard) PuzzleErrorCard->setActive(true);
}

void GameManager::hideStandIns() {
    if (EndingScreen) EndingScreen->setActive(false);
    if (PuzzleErrorCard) PuzzleErrorCard->setActive(false);
    setPuzzleButtonsUsable(true);
}

void GameManager::setPuzzleButtonsUsable(bool usable) {
    for (ml::Button* button : {HintButton.get(), SkipButton.get()})
        if (button) button->interactable = usable;
}

// ---- Completion ----

void GameManager::OnCompletion() {
    // Ends the closing state first, so that a load already under way does not record the same
    // solve again when it removes the puzzle.
    solvedPuzzle_.reset();
    // The puzzle solved is the one on screen. A gallery pick makes another current a second
    // before this one leaves, and a solve in that second is still this one's.
    const int puzzle = loadedPuzzle ? loadedNumber_ : PuzzleNumber();
    recordCompletion(puzzle);
    // On its way out it gets no panel: Next would move on from the puzzle coming in.
    if (puzzle != PuzzleNumber()) return;
    OnCompletionPanelAppear();
    // Goes by the puzzle's number, not by how many were solved: 3, 6, 9 and so on ask for a
    // rating, one second after the panel is opened.
    if (puzzle % kRateUsEvery == 0)
        scene().schedule(*this, kRateUsDelay, guarded([](GameManager& self) { self.RateUs(); }));
}

void GameManager::recordCompletion(int puzzle) {
    sendEvent("CompletePuzzle", puzzle);
    play(&SoundManager::CallBackForCompletion);
    saveInt(*this, prefs::unlockedKey(puzzle + 1), 1);
    saveInt(*this, prefs::completedKey(puzzle), 1);
}

void GameManager::RateUs() {
    if (AdsHooks::current) AdsHooks::current->ShowRateUsDialog();
}

void GameManager::OnNext() {
    if (!completionPanelOpen_) return;
    play(&SoundManager::CallBackForClick);
    // The panel is gone after 0.6 seconds, within the one second that LoadPuzzle(false) leaves the
    // old puzzle standing.
    OnCompletionPanelDisappear();
    LoadNextPuzzle();
}

void GameManager::OnReplay() {
    if (!completionPanelOpen_) return;
    play(&SoundManager::CallBackForClick);
    OnCompletionPanelDisappear();
    // A reload has no such wait, so the puzzle is already being squeezed out while the panel
    // fades.
    LoadPuzzle(true);
}

void GameManager::OnReload() {
    if (solveClosing()) return;
    play(&SoundManager::CallBackForClick);
    LoadPuzzle(true);
}

// ---- Panels ----

ml::Tween GameManager::fadeBackdrop(ml::GameObject& panel, float from, float to) {
    return scene().tweens().value(gameObject(), from, to, kBackdropFade).onUpdate(
        [self = ml::Ref<GameManager>(this), target = ml::Ref<ml::GameObject>(&panel)](float v) {
            if (self && target) self->changeBlur(*target, v);
        });
}

void GameManager::showModalPanel(ml::GameObject& panel, float contentDelay) {
    // Removing it first keeps a panel shown twice from being listed twice, and moves it to the end
    // as the most recent.
    std::erase(shownPanels_, ml::Ref<ml::GameObject>(&panel));
    shownPanels_.emplace_back(&panel);
    panel.setActive(true);
    // Starts just above zero because changeBlur takes an opacity of 0 as the end of closing and
    // would deactivate the panel.
    fadeBackdrop(panel, 0.01f, kBackdropOpacity);
    if (ml::GameObject* content = panel.child(0))
        scene().tweens().scale(*content, {1, 1, 1}, kContentPop).setDelay(contentDelay).setEase(ml::Ease::OutBack);
}

void GameManager::hideModalPanel(ml::GameObject& panel) {
    // Dropped from the list at once, so Escape passes over a panel that is still fading.
    std::erase(shownPanels_, ml::Ref<ml::GameObject>(&panel));
    // The content shrinks in 0.2 seconds, while the backdrop waits 0.3 and then fades for 0.3.
    fadeBackdrop(panel, kBackdropOpacity, 0).setDelay(kBackdropFade);
    if (ml::GameObject* content = panel.child(0))
        scene().tweens().scale(*content, {0, 0, 0}, kContentPop).setEase(ml::Ease::Linear);
}

// Each fade knows its own panel: two panels can be open at once (a puzzle solved just after the
// hint panel opened), and closing one must not put away the other and leave its backdrop behind.
void GameManager::changeBlur(ml::GameObject& panel, float newValue) {
    if (auto* backdrop = panel.getComponent<ml::Image>()) backdrop->color = {1, 1, 1, newValue};
    // The exact comparison relies on the closing fade handing over 0 itself as its final value.
    if (newValue == 0) panel.setActive(false);
}

void GameManager::OnCompletionPanelAppear() {
    // Without a panel completionPanelOpen_ stays false, so Next and Replay do nothing.
    if (!Panel) return;
    completionPanelOpen_ = true;
    showModalPanel(*Panel, kCompletionContentDelay);
    // Out in 0.5 seconds, a rest of 0.3 and back in 0.5: the flight is over at 1.3 seconds, well
    // before the content pops in at 3.2.
    if (FireCracker)
        scene()
            .tweens()
            .move(*FireCracker, FireCrackerTargetPos, kFireCrackerFlight)
            .onComplete(guarded([](GameManager& self) { self.gobackfirecracker(); }));
    if (PS) PS->play();
}

void GameManager::OnCompletionPanelDisappear() {
    completionPanelOpen_ = false;
    if (PS) PS->stop();
    if (Panel) hideModalPanel(*Panel);
}

void GameManager::gobackfirecracker() {
    if (FireCracker)
        scene().tweens().move(*FireCracker, FireCrackerOriginalPos, kFireCrackerFlight).setDelay(kFireCrackerRest);
}

ml::Text* GameManager::textOnChild(const ml::GameObject* parent, std::size_t index) {
    ml::GameObject* child = parent ? parent->child(index) : nullptr;
    return child ? child->getComponent<ml::Text>() : nullptr;
}

void GameManager::KeyDisplayUpdate() {
    // Done before the check below, so that the offers are refreshed even on a screen without a key
    // display.
    showStockOffers();
    if (!KeyDisplay) return;
    if (auto* text = KeyDisplay->getComponentInChildren<ml::Text>(true)) text->text = std::to_string(HintKey());
}

void GameManager::showStockOffers() {
    std::vector<StockOffer*> offers;
    scene().root().getComponentsInChildren(offers, true);
    const int stock = HintKey();
    for (StockOffer* offer : offers) offer->show(stock);
}

// ---- Escape ----

bool GameManager::panelShown(const ml::Ref<ml::GameObject>& panel) const {
    return panel && std::find(shownPanels_.begin(), shownPanels_.end(), panel) != shownPanels_.end();
}

// Each branch returns once something has closed, so one press closes one thing.
void GameManager::OnEscape() {
    // A rewarded video lies over everything, dialogs too.
    if (ml::AdService* ads = scene().services().ads; ads && ads->rewardedVideo().dismiss()) return;
    // Dialogs are made last under the canvas, so the last one found is drawn on top.
    std::vector<DialogBox*> dialogs;
    scene().root().getComponentsInChildren(dialogs);
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
        if ((*it)->dismiss()) return;
    if (ml::ShareSheet* sheet = scene().services().share; sheet && sheet->dismiss()) return;

    // Newest first. The completion panel is in this list but matches no case, so the search goes
    // on to the panels under it. Returning straight after a close also matters because closing may
    // change the list being walked.
    for (auto it = shownPanels_.rbegin(); it != shownPanels_.rend(); ++it) {
        if (*it == HintShowPanel) return OnHintShowPanelClose();
        if (*it == HintFailPanel) return OnHintFailPanelClose();
        if (*it == SkipFailPanel) return OnSkipFailPanelClose();
    }
    if (galleryShown_) return OnGalleryPanelClose();
    if (menuShown_) return OnMenuPanelClose();
}

void GameManager::UpdateHint() {
    ml::GameObject* content = HintShowPanel ? HintShowPanel->child(0) : nullptr;
    if (ml::Text* text = textOnChild(content, 0)) text->text = hintText;
}

void GameManager::UpdateCompletion() {
    ml::GameObject* content = Panel ? Panel->child(0) : nullptr;
    // The completion text is expected on the second child of the panel's content, whereas the hint
    // text is on the first; reordering those children would break this.
    if (ml::Text* text = textOnChild(content, 1)) text->text = completionText;
}

}  // namespace mindlark
