/*
 * Serves house adverts into a layer object of the attached scene. A load request is scheduled on
 * that layer, and only when the load time is over is it checked whether the service may serve. A
 * banner is then placed at once, while a video becomes ready and waits to be shown. A component on
 * the video's overlay counts down and calls back when time is up; that and an early close meet in
 * one ending, which removes the overlay, reports a watched video and may load the next. A scene
 * has to be attached before a load is requested, and the service initialized before the load
 * arrives.
 */
#include "devices/AdsLocal.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <system_error>
#include <utility>

#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/platform/Services.h"
#include "engine/render/Letterbox.h"
#include "engine/ui/Widgets.h"

namespace ml {

namespace {

// Frames add up their durations, so "5 s have passed" is allowed a hair of rounding.
constexpr double kTimeSlack = 1e-6;

// Plays the overlay: counts down, fills the progress bar, keeps the art moving, and says when
// the time is up.
class VideoPlayback : public Component {
public:
    // Scene time at which the video began; progress is measured from here, so the countdown
    // follows the scene's clock.
    double startedAt = 0;
    double duration = 5;
    Ref<Text> countdown;
    Ref<GameObject> progress, art;
    // Called once when the time is up, then left empty.
    std::function<void()> onWatched;

    void update() override {
        const double elapsed = scene().time() - startedAt;
        show(elapsed);
        // The next frame is asked for each time, so the countdown and the art keep moving when
        // nothing else changes.
        scene().requestFrame();
        // The callback is moved out before it runs: a later update cannot report the same video
        // twice, and the function stays alive while it has the overlay, and this component with
        // it, destroyed.
        if (elapsed + kTimeSlack >= duration && onWatched) std::exchange(onWatched, nullptr)();
    }

    void show(double elapsed) {
        const double left = std::max(0.0, duration - elapsed);
        // Rounded up, so a 5 s video shows 5 at the start, 4 once 1 s has passed and 0 at the end.
        // Taking off the slack keeps a left time of 4.0000001 from showing as 5.
        if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(left - kTimeSlack)));
        if (progress) progress->transform.localScale.x = static_cast<float>(std::min(1.0, elapsed / duration));
        if (art) {
            // One swing a second, between 0.94 and 1.06 of full size.
            const float bob = 1 + 0.06f * static_cast<float>(std::sin(elapsed * 2 * 3.14159265358979));
            art->transform.localScale = {bob, bob, 1};
        }
    }
};

}  // namespace

// ---- Banner ----

class LocalAdService::Banner : public BannerView {
public:
    Banner(LocalAdService& service, std::string unitId, AdSize size, AdPosition position)
        : service_(service), unitId_(std::move(unitId)), size_(size), position_(position) {}

    void loadAd(const AdRequest&) override {
        if (!service_.afterLoadTime([this] { arrive(); })) service_.say("ads: the banner has no screen to load on");
    }

private:
    void arrive() {
        // A banner already on screen stays as it is, so loading again does not stack a second one.
        if (view_ || !service_.serves(unitId_, "banner")) return;
        GameObject* made = service_.place(service_.settings_.bannerTemplate);
        if (!made) return;
        made->name = kBannerName;
        // A smart banner spans the whole screen width at the height from the settings; other sizes
        // are taken as given and centred.
        const float w = size_.smart ? kLogicalScreen.x : size_.width;
        const float h = size_.smart ? service_.settings_.smartBannerHeight : size_.height;
        RectTransform& r = made->rect() ? *made->rect() : made->addRect();
        r.size = {w, h};
        // With the pivot at the top left corner, the position below is that of the banner's
        // corner: y is 0 for the top edge, or the screen height less h for the bottom.
        r.pivot = {0, 0};
        const float y = position_ == AdPosition::Bottom ? kLogicalScreen.y - h : 0;
        made->transform.localPosition = {(kLogicalScreen.x - w) / 2, y, 0};
        if (GameObject* badge = made->findDescendant(kTestBadgeName))
            badge->setActive(unitId_ == service_.settings_.testBannerUnit);
        view_ = made;
    }

    LocalAdService& service_;
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    Ref<GameObject> view_;
};

// ---- Rewarded video ----

class LocalAdService::Video : public RewardedVideoAd {
public:
    explicit Video(LocalAdService& service) : service_(service) {}

    void loadAd(const AdRequest&, const std::string& unitId) override {
        // A request is dropped while a video is loading, ready or playing, so there is one load at
        // a time and the unit id cannot change under it.
        if (state_ != State::Empty) return;
        unitId_ = unitId;
        state_ = State::Loading;
        if (!service_.afterLoadTime([this] { arrive(); })) {
            // Back to empty, or later requests would be refused for good.
            state_ = State::Empty;
            service_.say("ads: the rewarded video has no screen to load on");
        }
    }

    bool isLoaded() const override { return state_ == State::Ready; }

    void show() override {
        if (state_ != State::Ready) {
            service_.say("ads: no rewarded video is loaded to show");
            return;
        }
        GameObject* overlay = service_.place(service_.settings_.videoTemplate);
        if (!overlay) {
            // The template could not be drawn, so the loaded video is given up and, if the
            // settings say so, another is requested.
            state_ = State::Empty;
            reload();
            return;
        }
        state_ = State::Playing;
        overlay->name = kVideoName;
        overlay_ = overlay;
        if (GameObject* badge = overlay->findDescendant(kTestBadgeName))
            badge->setActive(unitId_ == service_.settings_.testRewardedUnit);
        if (GameObject* close = overlay->findDescendant(kCloseName))
            if (auto* button = close->getComponent<Button>()) button->listeners.push_back([this] { end(false); });

        auto& playback = overlay->addComponent<VideoPlayback>();
        playback.startedAt = overlay->scene().time();
        playback.duration = service_.settings_.videoSeconds;
        if (GameObject* c = overlay->findDescendant(kCountdownName)) playback.countdown = c->getComponent<Text>();
        playback.progress = overlay->findDescendant(kProgressName);
        playback.art = overlay->findDescendant(kArtName);
        playback.onWatched = [this] { end(true); };
        // Draws the starting state at once, so the template's own countdown text and bar do not
        // show before the first update.
        playback.show(0);
    }

    void addRewardListener(std::function<void()> listener) override { listeners_.push_back(std::move(listener)); }

    bool dismiss() override {
        if (state_ != State::Playing) return false;
        end(false);
        return true;
    }

    GameObject* overlay() const { return overlay_.get(); }

private:
    // The states run Empty, Loading, Ready, Playing and back to Empty; a load that is not served
    // goes from Loading straight to Empty.
    enum class State { Empty, Loading, Ready, Playing };

    void arrive() { state_ = service_.serves(unitId_, "rewarded video") ? State::Ready : State::Empty; }

    void end(bool watched) {
        // A close and the end of the countdown may both arrive; the first one leaves Playing and
        // the second does nothing, so a video ends once.
        if (state_ != State::Playing) return;
        // Has to come before reload(), since loadAd() accepts a request only when empty.
        state_ = State::Empty;
        if (overlay_) overlay_->scene().destroy(*overlay_);
        overlay_.reset();
        if (watched) service_.report(listeners_);
        reload();
    }

    void reload() {
        if (service_.settings_.reloadAfterShow) loadAd({}, unitId_);
    }

    LocalAdService& service_;
    State state_ = State::Empty;
    std::string unitId_;
    Ref<GameObject> overlay_;
    std::vector<std::function<void()>> listeners_;
};

// ---- The service ----

LocalAdService::LocalAdService(LocalAdSettings settings, Log* log)
    : settings_(std::move(settings)), log_(log), video_(std::make_unique<Video>(*this)) {}

LocalAdService::~LocalAdService() {
    // Joined first, because destroying a thread that is still joinable ends the program.
    joinReporter();
    // Nothing of the adverts may outlive the service in a scene that goes on.
    if (layer_) layer_->scene().destroy(*layer_);
}

void LocalAdService::attach(Scene& scene) {
    // Attaching again takes down the old layer with the adverts on it; new ones go to the new
    // scene.
    if (layer_) layer_->scene().destroy(*layer_);
    GameObject& layer = scene.createObject(kLayerName);
    RectTransform& r = layer.addRect();
    r.size = kLogicalScreen;
    r.pivot = {0, 0};
    layer_ = layer;
}

Scene* LocalAdService::scene() const { return layer_ ? &layer_->scene() : nullptr; }

void LocalAdService::initialize(const std::string& appId) {
    if (appId.empty()) {
        say("ads: cannot start without an app id");
        return;
    }
    initialized_ = true;
}

BannerView& LocalAdService::createBanner(const std::string& unitId, AdSize size, AdPosition position) {
    // Each banner is held by pointer, so the reference handed out stays valid when the list grows.
    banners_.push_back(std::make_unique<Banner>(*this, unitId, size, position));
    return *banners_.back();
}

RewardedVideoAd& LocalAdService::rewardedVideo() { return *video_; }

GameObject* LocalAdService::videoOverlay() const { return video_->overlay(); }

bool LocalAdService::afterLoadTime(std::function<void()> done) {
    Scene* s = scene();
    if (!s) return false;
    // Scheduled with the layer as its owner, on the scene's clock.
    s->schedule(*layer_, settings_.loadSeconds, std::move(done));
    return true;
}

// Checked when a load arrives, not when it is requested. The first reason not to serve is logged
// and ends the check.
bool LocalAdService::serves(const std::string& unitId, const char* what) {
    if (!initialized_) {
        say(std::string("ads: no ") + what + " before the service has started with an app id");
        return false;
    }
    if (unitId.empty()) {
        say(std::string("ads: a ") + what + " needs a unit id");
        return false;
    }
    if (!settings_.fill) {
        say(std::string("ads: no ") + what + " to serve for unit " + unitId);
        return false;
    }
    return true;
}

GameObject* LocalAdService::place(const std::string& templatePath) {
    Scene* s = scene();
    Assets* assets = s ? s->services().assets : nullptr;
    if (!assets) {
        say("ads: no assets to draw " + templatePath + " from");
        return nullptr;
    }
    std::string error;
    auto tmpl = assets->load(templatePath, error);
    GameObject* made = tmpl ? assets->instantiate(*tmpl, *layer_, error) : nullptr;
    if (!made) {
        say("ads: cannot show " + templatePath + ": " + error);
        return nullptr;
    }
    // Raised at each placement, so an advert also covers objects added to the scene after the
    // layer was made.
    layer_->setSiblingIndex(INT_MAX);
    return made;
}

void LocalAdService::say(const std::string& line) const {
    if (log_) log_->line(line);
}

void LocalAdService::report(std::vector<std::function<void()>> listeners) {
    // An earlier report must be finished first: assigning to a thread that is still joinable ends
    // the program.
    joinReporter();
    try {
        reporter_ = std::thread([copy = listeners] {
            for (const auto& l : copy) l();
        });
        // The thread has its own copy, so the list is emptied to keep the code below from
        // reporting again. If no thread could start, the list is still full and is run there
        // instead.
        listeners.clear();
    } catch (const std::system_error&) {
        // No threads here (a single-threaded build): the same reports, at the same point of
        // the frame, from this thread.
    }
    // Joined before the frame ends, so the report is in whatever queue the listeners fill by the
    // time the next frame begins: one frame later, every run.
    Scene* s = scene();
    // Without a scene there is no frame end to wait for, so reports the thread did not take are
    // made now.
    if (!s) {
        for (const auto& l : listeners) l();
        return;
    }
    // The service and the list are passed as parameters because a coroutine keeps its parameters
    // in its own frame; captures would be gone with the temporary lambda at the first wait.
    s->startRoutine(*layer_, [](LocalAdService* self, std::vector<std::function<void()>> unsent) -> Routine {
        co_await endOfFrame();
        self->joinReporter();
        for (const auto& l : unsent) l();
    }(this, std::move(listeners)));
}

void LocalAdService::joinReporter() {
    if (reporter_.joinable()) reporter_.join();
}

}  // namespace ml
