/*
 * Plays a puzzle's feedback and closing as the FrameRow in row_ directs. A right answer grows a
 * tick and then lets Check run the closing, which ends in DelayedCall telling the host; a wrong
 * answer grows a cross that ReScale shrinks and destroys. start has to copy the host's references
 * first, because popIndication builds the tick and cross from them. The steps are chained through
 * tweens, scheduled calls and one routine, so shared state such as index is read when a step runs,
 * not when it is queued.
 */
#include "puzzles/Frame.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/SoundManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/render/Letterbox.h"
#include "puzzles/Catalogue.h"
#include "puzzles/PuzzleHost.h"

namespace mindlark {

namespace {
// Times the growth of both indications, the shrinking of the cross, and the wait that replaces a
// tick that could not be made.
constexpr float kPopSeconds = 0.2f;
constexpr float kCrossHoldSeconds = 0.2f;
constexpr float kRevealStepSeconds = 0.3f;
constexpr double kStaggerSeconds = 0.25;
// A tick or cross on a pressed control is a badge hanging on its bottom-right corner, sized to the
// control, so the answer the player just found stays in sight. Below, not above: an option in a
// question's last line has the picture's margin under it, and the line before it over it.
constexpr float kBadgeShareOfControl = 0.6f;
constexpr float kSmallestBadge = 0.45f, kLargestBadge = 0.85f;
}  // namespace

std::string controllerName(int number) { return "Puzzle" + std::to_string(number) + "Controller"; }

void PuzzleFrame::complain(std::string_view problem) const {
    scene().services().logLine(controllerName(row_.number) + " on \"" + gameObject().path() + "\": " + std::string(problem));
}

void PuzzleFrame::start() {
    // Without a host nothing is copied, so the indications stay unset and popIndication will log
    // and show nothing.
    PuzzleHost* host = PuzzleHost::current;
    if (!host) {
        complain("there is no GameManager to take the texts and the shared references from");
        return;
    }
    // A missing catalogue entry costs only the texts: the references below are still copied, so
    // the puzzle can be played.
    if (const PuzzleEntry* entry = catalogueEntry(row_.number))
        host->setPuzzleTexts(std::string(entry->hint), std::string(entry->completion));
    else
        complain("has no entry in the puzzle catalogue");
    const SharedReferences shared = host->sharedReferences();
    Panel = shared.panel;
    PS = shared.particles;
    // WithCanvasAndIndications passes both this test and the next. Bare passes neither and gets
    // just Panel and PS.
    if (row_.start == StartForm::WithCanvasAndIndications || row_.start == StartForm::CanvasOnly) canvas = shared.canvas;
    if (row_.start == StartForm::WithIndications || row_.start == StartForm::WithCanvasAndIndications) {
        RightIndication = shared.rightIndication;
        WrongIndication = shared.wrongIndication;
    }
}

ml::GameObject* PuzzleFrame::anchorFor(ml::GameObject* pressed) const {
    // Either result may be null, when no control was passed or the template set no place;
    // popIndication copes with that.
    return row_.anchor == Anchor::PressedControl ? pressed : IndicationAppearingPlace.get();
}

// Works out the centre and scale of an indication. With a control 200 by 100 at world scale 1 and
// an indication 100 wide, the shorter side gives 100 * 0.6 / 100 = 0.6, so half is 30 and the
// centre lies 15 beyond the corner both ways: the badge covers 15 units inside the corner and 45
// outside.
PuzzleFrame::Placement PuzzleFrame::placeFor(const ml::GameObject& anchor, const ml::GameObject& indication) const {
    const ml::Vec3 pivot = anchor.worldPosition();
    const float side = indication.localBox().w;
    // A side of zero would be divided by below. Writing the test as !(side > 0) turns away NaN as
    // well.
    if (row_.anchor != Anchor::PressedControl || !(side > 0)) return {pivot, 1};
    const ml::GameObject::Box box = anchor.localBox();
    const ml::Affine world = anchor.worldMatrix();
    // hypot takes the lengths of the matrix's axes, so a rotated control measures the same as an
    // upright one, and the shorter side keeps a badge on a long, flat control small.
    const float controlSide = std::min(box.w * std::hypot(world.a, world.b), box.h * std::hypot(world.c, world.d));
    // For an indication 100 wide, a control side of 50 would give 0.3 and is raised to 0.45; a
    // side of 200 would give 1.2 and is cut to 0.85.
    const float scale = std::clamp(controlSide * kBadgeShareOfControl / side, kSmallestBadge, kLargestBadge);
    const float half = side * scale / 2;
    const ml::Vec2 corner = world.apply({box.x + box.w, box.y + box.h});
    // Mostly out past the corner, and wholly on the screen however near its edge the control lies.
    return {{std::clamp(corner.x + half / 2, half, ml::kLogicalScreen.x - half),
             std::clamp(corner.y + half / 2, half, ml::kLogicalScreen.y - half), pivot.z},
            scale};
}

// Makes the indication under this controller's object and places it, leaving the growth to grow.
// On failure the returned shown is null, which callers must test before calling grow, since grow
// dereferences it.
PuzzleFrame::Popped PuzzleFrame::popIndication(const ml::Prefab& indication, ml::GameObject* anchor) {
    ml::Assets* assets = scene().services().assets;
    if (!indication || !assets) {
        complain("has no indication template to show");
        return {};
    }
    ml::GameObject* shown = assets->instantiate(*indication.tmpl, gameObject());
    if (!shown) return {};  // the loader has said why
    // Stands when there is no anchor: the template's own position, growing to scale 1.
    Placement place{shown->worldPosition(), 1};
    if (anchor) {
        place = placeFor(*anchor, *shown);
        shown->setWorldPosition(place.at);
    } else {
        complain("has no place to show its indication; it stays where its template puts it");
    }
    return {shown, place.scale};
}

ml::Tween PuzzleFrame::grow(const Popped& popped) {
    return scene().tweens().scale(*popped.shown, {popped.scale, popped.scale, 1}, kPopSeconds);
}

void PuzzleFrame::announceSolved() {
    if (PuzzleHost* host = PuzzleHost::current) host->puzzleSolved();
}

bool PuzzleFrame::allTargetsReached() const {
    // A null entry counts as not reached and holds the puzzle open, while an empty list counts as
    // complete.
    for (auto& piece : HaveTargetObjects)
        if (!piece || !piece->HasReachedTarget) return false;
    return true;
}

void PuzzleFrame::rightAnswer(ml::GameObject* pressed) {
    // One right answer solves the puzzle unless every piece must reach its target first.
    if (row_.closing != Closing::AllTargetsReached) announceSolved();
    // The tween can finish after this controller is gone, so its callback holds a Ref and tests it
    // instead of using a bare this.
    ml::Ref<PuzzleFrame> self(this);
    if (const Popped tick = popIndication(RightIndication, anchorFor(pressed)); tick.shown) {
        grow(tick).onComplete([self] {
            if (self) self->Check();
        });
    } else {
        // Without a tick the puzzle must still close on the tick's timeline.
        scene().schedule(*this, kPopSeconds, [this] { Check(); });
    }
}

void PuzzleFrame::wrongAnswer(ml::GameObject* pressed) {
    // The sound comes before the cross and does not depend on it, so a missing template still
    // leaves the player some feedback.
    if (!row_.silent) play(&SoundManager::CallBackForFailure);
    const Popped cross = popIndication(WrongIndication, anchorFor(pressed));
    if (!cross.shown) return;
    ml::Ref<PuzzleFrame> self(this);
    ml::Ref<ml::GameObject> crossRef(cross.shown);
    grow(cross).onComplete([self, crossRef] {
        if (self) self->ReScale(crossRef.get());
    });
}

// Second half of the cross's life. Counted from the wrong answer, it has grown by 0.2 s, holds
// until 0.4 s, and has shrunk and is destroyed at 0.6 s.
void PuzzleFrame::ReScale(ml::GameObject* go) {
    if (!go) return;
    scene().tweens().scale(*go, {0, 0, 0}, kPopSeconds).setDelay(kCrossHoldSeconds);
    // The delay must cover both the hold and the shrinking; a shorter one would cut the animation
    // off.
    scene().destroyAfter(*go, kCrossHoldSeconds + kPopSeconds);
}

void PuzzleFrame::completeAfter(double seconds) {
    scene().schedule(*this, seconds, [this] { DelayedCall(); });
}

// The last step of each closing. It looks the host up afresh, because the host may have gone since
// the answer was given.
void PuzzleFrame::DelayedCall() {
    if (PuzzleHost* host = PuzzleHost::current)
        host->puzzleCompleted();
    else
        complain("is solved but there is no GameManager to tell");
}

void PuzzleFrame::DisappearTheObjects() {
    if (row_.closing == Closing::StaggeredDisappearing) {
        // The routine hides the objects over the following seconds while this call returns, so
        // Check can schedule the completion at once.
        scene().startRoutine(*this, hideInTurn());
        return;
    }
    for (auto& o : ObjectsToClose)
        if (o) o->setActive(false);
}

ml::Routine PuzzleFrame::hideInTurn() {
    for (std::size_t i = 0; i < ObjectsToClose.size(); ++i) {
        // An empty slot hides nothing but still takes its 0.25 s. With eight entries the last goes
        // at 1.75 s, ahead of the completion Check sets at 2 s.
        if (ml::GameObject* o = ObjectsToClose[i].get()) o->setActive(false);
        co_await ml::seconds(kStaggerSeconds);
    }
}

void PuzzleFrame::ShowResult() {
    // A second right answer schedules a second round of reveals; there is nothing left for it.
    if (index < 0 || static_cast<std::size_t>(index) >= Results.size()) return;
    ml::GameObject* next = Results[static_cast<std::size_t>(index)].get();
    // Moves on before the null test, so an empty slot uses up one reveal and does not block those
    // after it.
    ++index;
    if (!next) return;
    if (row_.reveal == Reveal::Activate) {
        next->setActive(true);
    } else if (auto* image = next->getComponent<ml::Image>()) {
        image->color = {0, 1, 0, 1};
    } else {
        complain("has a result \"" + next->name + "\" without an image to turn green");
    }
}

// Runs after the tick has grown, or after the same 0.2 s without one, and picks the closing from
// the row. Delays here count from this call, so a completion set for 2 s comes about 2.2 s after
// the answer. A missing Result or text is only logged, and the completion is still scheduled, so
// the player is not left stuck.
void PuzzleFrame::Check() {
    ml::Tweens& tweens = scene().tweens();
    switch (row_.closing) {
        case Closing::Immediate:
            DelayedCall();
            return;
        case Closing::AllTargetsReached:
            // Runs after each right answer, and does nothing until the last piece is home.
            if (allTargetsReached()) DelayedCall();
            return;
        case Closing::Delayed:
            completeAfter(row_.completionDelay);
            return;
        case Closing::RevealInTurn:
            // Three results appear at 0, 0.3 and 0.6 s. Up to five fit before the completion at
            // 1.5 s, the fifth at 1.2 s.
            for (std::size_t i = 0; i < Results.size(); ++i)
                scene().schedule(*this, static_cast<double>(i) * kRevealStepSeconds, [this] { ShowResult(); });
            completeAfter(1.5);
            return;
        case Closing::DisappearAndShow:
            DisappearTheObjects();
            if (Result) Result->setActive(true);
            else complain("has no Result to show");
            completeAfter(1);
            return;
        case Closing::DisappearAndGrow:
            DisappearTheObjects();
            if (Result) tweens.scale(*Result, {1, 1, 1}, 1);
            else complain("has no Result to grow");
            completeAfter(2);
            return;
        case Closing::DisappearAndTurn:
            DisappearTheObjects();
            if (Result) tweens.rotate(*Result, {0, 0, 180}, 1);
            else complain("has no Result to turn");
            completeAfter(2);
            return;
        case Closing::DisappearAndMirror:
            DisappearTheObjects();
            for (auto& r : Results) {
                if (!r) continue;
                // The flip takes 0.4 s and the move waits for it, then takes 0.6 s, so both are
                // over at 1 s, halfway to the completion.
                tweens.scale(*r, {-1, 1, 1}, 0.4f);
                if (auto* props = r->getComponent<Properties>())
                    tweens.move(*r, props->TargetPosition, 0.6f).setDelay(0.4f);
                else
                    complain("has a result \"" + r->name + "\" without Properties to give it a target");
            }
            completeAfter(2);
            return;
        case Closing::TextReveal:
            for (auto& r : Results)
                if (r)
                    if (auto* text = r->getComponent<ml::Text>()) text->setEnabled(true);
            if (NeedsToChange) NeedsToChange->text = RevealedText;
            else complain("has no NeedsToChange text to set");
            completeAfter(2);
            return;
        case Closing::StaggeredDisappearing:
            DisappearTheObjects();
            completeAfter(2);
            return;
    }
}

}  // namespace mindlark
