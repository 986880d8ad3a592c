// Hints and skipping: spending the hint stock, earning it with rewarded videos, the hint,
// hint-fail and skip-fail panels, and the notice that no video is ready.
#include <algorithm>
#include <climits>
#include <cmath>

#include "audio/SoundManager.h"
#include "base/AdsHooks.h"
#include "base/PrefKeys.h"
#include "base/SavedValues.h"
#include "engine/core/NumberText.h"
#include "engine/core/Scene.h"
#include "game/GameManager.h"

namespace mindlark {

namespace {

constexpr float kPanelContentDelay = 0.4f;
constexpr int kSkipCost = 2;
constexpr float kNoticeGrow = 0.5f;
constexpr double kNoticeHold = 1;

void click() { play(&SoundManager::CallBackForClick); }

// Towards zero, and within what the stock can hold.
int wholeHints(float amount) {
    if (!std::isfinite(amount)) return 0;
    return static_cast<int>(std::clamp<double>(std::trunc(amount), INT_MIN, INT_MAX));
}

}  // namespace

// ---- Spending ----

void GameManager::OnHint() {
    if (!puzzleSettled()) return;
    click();
    const int puzzle = PuzzleNumber();
    if (std::find(DontHaveHints.begin(), DontHaveHints.end(), puzzle) != DontHaveHints.end()) {
        OnHintShowPanelAppear();
        return;
    }
    if (HintKey() <= 0) {
        OnHintFailPanelAppear();
        return;
    }
    setHintKey(HintKey() - 1);
    // Asked from the hint-fail panel, once a video has paid for it.
    if (panelShown(HintFailPanel)) OnHintFailPanelDisappear();
    OnHintShowPanelAppear();
}

void GameManager::OnSkip() {
    if (!puzzleSettled()) return;
    click();
    if (HintKey() < kSkipCost) {
        OnSkipFailPanelAppear();
        return;
    }
    // Each write is durable on its own, so the order is what a crash between two can leave
    // behind: the next puzzle is unlocked before it is paid for, and paid for before it becomes
    // the current one, which is therefore never a locked puzzle.
    const int next = PuzzleNumber() + 1;
    saveInt(*this, prefs::unlockedKey(next), 1);
    setHintKey(HintKey() - kSkipCost);
    setPuzzleNumber(next);
    // Asked from the skip-fail panel, once videos have paid for it: it must not stay open over
    // the next puzzle.
    if (panelShown(SkipFailPanel)) OnSkipFailPanelDisappear();
    LoadPuzzle(true);
}

// ---- Earning ----

void GameManager::WatchVideo() {
    AdsHooks* ads = AdsHooks::current;
    if (!ads || !ads->HasRewardedVideo()) {
        NotAvailable();
        return;
    }
    if (!ads->rewardedVideoResult().subscribed(rewardSubscription))
        rewardSubscription = ads->rewardedVideoResult().subscribe(
            [self = ml::Ref<GameManager>(this)](RewardType type, float amount) {
                if (self) self->Instance_onRewardedVideoResult(type, amount);
            });
    ads->ShowRewardedVideo(RewardType::hint, 1);
}

void GameManager::Instance_onRewardedVideoResult(RewardType rewardType, float RewardAmount) {
    AdsHooks* ads = AdsHooks::current;
    if (ads) ads->rewardedVideoResult().unsubscribe(rewardSubscription);
    rewardSubscription = 0;
    if (rewardType != RewardType::hint) return;
    if (instance) instance->setHintKey(instance->HintKey() + wholeHints(RewardAmount));
    if (ads) ads->ShowDialogBox("AddHints", "Hint..!", "You have received " + ml::shortestText(RewardAmount) + " hint", "OK", "");
}

void GameManager::OnWatchVideo() {
    click();
    setHintKey(HintKey() + 1);
}

// ---- The no-video notice ----

void GameManager::NotAvailable() {
    if (!videoNotAvailableText) return;
    ml::GameObject& notice = videoNotAvailableText->gameObject();
    notice.setActive(true);
    notice.transform.localScale = {0, 0, 0};
    scene().tweens().scale(notice, {1, 1, 0}, kNoticeGrow).setEase(ml::Ease::OutBack);
    scene().schedule(*this, kNoticeHold, [this] { Close(); });
}

void GameManager::Close() {
    if (!videoNotAvailableText) return;
    scene().tweens().scale(videoNotAvailableText->gameObject(), {0, 0, 0}, kNoticeGrow).setEase(ml::Ease::OutBack);
}

// ---- Panels ----

void GameManager::OnHintShowPanelClose() {
    click();
    OnHintShowPanelDisappear();
}

void GameManager::OnHintFailPanelClose() {
    click();
    OnHintFailPanelDisappear();
}

void GameManager::OnSkipFailPanelClose() {
    click();
    OnSkipFailPanelDisappear();
}

void GameManager::OnHintShowPanelAppear() {
    if (HintShowPanel) showModalPanel(*HintShowPanel, kPanelContentDelay);
}

void GameManager::OnHintShowPanelDisappear() {
    if (HintShowPanel) hideModalPanel(*HintShowPanel);
}

void GameManager::OnHintFailPanelAppear() {
    if (HintFailPanel) showModalPanel(*HintFailPanel, kPanelContentDelay);
}

void GameManager::OnHintFailPanelDisappear() {
    if (HintFailPanel) hideModalPanel(*HintFailPanel);
}

void GameManager::OnSkipFailPanelAppear() {
    if (SkipFailPanel) showModalPanel(*SkipFailPanel, kPanelContentDelay);
}

void GameManager::OnSkipFailPanelDisappear() {
    if (SkipFailPanel) hideModalPanel(*SkipFailPanel);
}

}  // namespace mindlark
