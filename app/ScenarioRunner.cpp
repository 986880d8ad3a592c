/*
 * Plays scenario commands one after another and turns the first failure into an exit code and a
 * message. runScenario visits each Action with an Executor, which has one overload for each kind
 * of command: actions go to the Driver or the GameApp, expectations read the scene, the
 * preferences or the log. An empty Outcome means carry on. Targets are looked up when their
 * command runs, so they see the scene as the earlier commands left it. finishRun then settles the
 * exit code once the final picture has been tried.
 */
#include "app/ScenarioRunner.h"

#include <optional>
#include <ostream>

#include "app/Driver.h"
#include "app/GameApp.h"
#include "app/Targets.h"
#include "devices/DesktopDevices.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Widgets.h"

namespace mindlark {
namespace {

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// What a failed command says and how the run ends.
struct Failure {
    int exitCode;
    std::string message;
};
using Outcome = std::optional<Failure>;

// An expectation that does not hold exits with 1. A command that could not be carried out,
// including an expectation whose object cannot be found, goes through badCommand and exits with 2.
Outcome expectationFailed(std::string message) { return Failure{kExitExpectationFailed, std::move(message)}; }
Outcome badCommand(std::string message) { return Failure{kExitBadInput, std::move(message)}; }

// The text shown by the first active text widget on `object` or below it.
const std::string* shownText(const ml::GameObject& object) {
    // Searches depth first, parents before children, and skips inactive branches whole. Parents of
    // the starting object are not looked at, so ExpectText checks activeInHierarchy before
    // calling. The pointer leads into the widget itself and is good only while that widget lives.
    if (!object.activeSelf()) return nullptr;
    // The input field goes first, so an object with both widgets answers with the field's text.
    if (auto* field = object.getComponent<ml::InputField>()) return &field->text;
    if (auto* text = object.getComponent<ml::Text>()) return &text->text;
    for (auto& child : object.children())
        if (const std::string* found = shownText(*child)) return found;
    return nullptr;
}

// The outermost object that keeps `object` out of the hierarchy's activity, or null.
const ml::GameObject* outermostInactive(const ml::GameObject& object) {
    // Climbs to the top without stopping early, so the last hit wins. If A is inactive, its child
    // B active and B's child C inactive, asking about C gives A: switching on C alone would not
    // make it appear.
    const ml::GameObject* found = nullptr;
    for (const ml::GameObject* o = &object; o; o = o->parent())
        if (!o->activeSelf()) found = o;
    return found;
}

class Executor {
public:
    Executor(GameApp& app, Driver& driver) : app_(app), driver_(driver) {}

    Outcome operator()(const scn::Wait& c) {
        driver_.wait(c.seconds);
        return {};
    }
    Outcome operator()(const scn::Tap& c) {
        ml::Vec2 at;
        if (auto failed = resolve(c.at, at)) return failed;
        driver_.tap(at);
        return {};
    }
    Outcome operator()(const scn::Drag& c) {
        ml::Vec2 from, to;
        if (auto failed = resolve(c.from, from)) return failed;
        // Both ends are resolved before the finger goes down, so a bad second target fails without
        // a press. The end point is fixed here too and does not follow an object that moves during
        // the drag.
        if (auto failed = resolve(c.to, to)) return failed;
        driver_.drag(from, to, c.seconds);
        return {};
    }
    Outcome operator()(const scn::Type& c) {
        driver_.type(c.text);
        return {};
    }
    Outcome operator()(const scn::Key& c) {
        driver_.key(c.key);
        return {};
    }
    Outcome operator()(const scn::SetClock& c) {
        app_.localClock().fix(c.time);
        return {};
    }
    Outcome operator()(const scn::Screenshot& c) {
        std::string error;
        // A file that cannot be written counts as a bad command, exit code 2, not as a failed
        // expectation.
        if (!app_.saveScreenshot(c.file, error)) return badCommand("cannot save the screenshot: " + error);
        return {};
    }
    Outcome operator()(const scn::ExpectText& c) {
        const ml::GameObject* object = nullptr;
        if (auto failed = resolve(c.target, object)) return failed;
        const std::string what = "expected " + c.target.describe() + " to show " + inQuotes(c.text) + " but ";
        // The causes are tested from the outside in, so the message names the real one: an
        // inactive object is reported as such and not as lacking a text widget.
        if (!object->activeInHierarchy()) return expectationFailed(what + "it is inactive");
        const std::string* shown = shownText(*object);
        if (!shown) return expectationFailed(what + "it has no active text widget");
        if (*shown != c.text) return expectationFailed(what + "it shows " + inQuotes(*shown));
        return {};
    }
    Outcome operator()(const scn::ExpectActive& c) {
        const ml::GameObject* object = nullptr;
        // The object must exist for either form of the check. With expect inactive a missing
        // object is an error, not a pass; expect gone is the check for absence.
        if (auto failed = resolve(c.target, object)) return failed;
        if (object->activeInHierarchy() == c.active) return {};
        const std::string what = "expected " + c.target.describe() + (c.active ? " to be active" : " to be inactive");
        if (c.active) {
            const ml::GameObject* off = outermostInactive(*object);
            // Names the parent to blame when the object itself is not the outermost inactive one.
            // `off` is used without a null check, which rests on an object being inactive in the
            // hierarchy exactly when it or one of its parents is switched off.
            return expectationFailed(what + " but " + (off == object ? "it is inactive" : off->path() + " is inactive"));
        }
        return expectationFailed(what + " but it is active");
    }
    Outcome operator()(const scn::ExpectGone& c) {
        // Uses matchingObjects on the whole scene rather than findObject, because finding nothing
        // is the good result here and several matches are as much a failure as one. Inactive
        // objects still count as existing.
        const auto found = matchingObjects(app_.scene().root(), c.path);
        if (found.empty()) return {};
        return expectationFailed("expected @" + c.path + " to be gone but " + found.front()->path() + " exists");
    }
    Outcome operator()(const scn::ExpectPref& c) {
        ml::Preferences& prefs = app_.prefs();
        const std::string what = "expected pref " + c.key + " to be ";
        const auto storedString = [&]() -> std::optional<std::string> {
            // Two different defaults tell "absent" from any stored value.
            std::string a = prefs.getString(c.key, "\x01"), b = prefs.getString(c.key, "\x02");
            return a == b ? std::optional(a) : std::nullopt;
        };
        const auto storedInt = [&]() -> std::optional<std::int32_t> {
            // The same trick with integers: a stored 5 comes back as 5 both times, while an absent
            // key gives 0 and then 1, which differ.
            const std::int32_t a = prefs.getInt(c.key, 0), b = prefs.getInt(c.key, 1);
            return a == b ? std::optional(a) : std::nullopt;
        };
        if (const auto* wanted = std::get_if<std::int32_t>(&c.value)) {
            const auto held = storedInt();
            // An empty optional never equals a value, so an absent key falls through to the
            // messages.
            if (held == *wanted) return {};
            const std::string expected = what + std::to_string(*wanted) + " but ";
            if (held) return expectationFailed(expected + "it holds " + std::to_string(*held));
            // The other type is tried just for the message, so that a value stored as the wrong
            // type is not reported as missing. The string branch below does the same the other way
            // round.
            if (auto s = storedString()) return expectationFailed(expected + "it holds the string " + inQuotes(*s));
            return expectationFailed(expected + "nothing is stored under it");
        }
        const std::string& wanted = std::get<std::string>(c.value);
        const auto held = storedString();
        if (held == wanted) return {};
        const std::string expected = what + inQuotes(wanted) + " but ";
        if (held) return expectationFailed(expected + "it holds " + inQuotes(*held));
        if (auto n = storedInt()) return expectationFailed(expected + "it holds the integer " + std::to_string(*n));
        return expectationFailed(expected + "nothing is stored under it");
    }
    Outcome operator()(const scn::ExpectLog& c) {
        // Looks at the log as it stands and advances no frame; text that needs time to appear
        // needs a wait before this command.
        if (app_.log().contains(c.text)) return {};
        return expectationFailed("expected a log line containing " + inQuotes(c.text) + " but none of the " +
                                 std::to_string(app_.log().lines().size()) + " lines so far does");
    }

private:
    // The type of `out` selects between the two overloads. This one needs an object target, since
    // the empty path of a point would match every object. `out` is set on success only.
    Outcome resolve(const Target& target, const ml::GameObject*& out) {
        const Found found = findObject(app_.scene(), target.path);
        if (!found.object) return badCommand(found.error);
        out = found.object;
        return {};
    }
    Outcome resolve(const Target& target, ml::Vec2& out) {
        if (!target.isObject()) {
            out = target.point;
            return {};
        }
        const ml::GameObject* object = nullptr;
        if (auto failed = resolve(target, object)) return failed;
        // An object is pressed at its centre as it is now. Whether it is active or covered by
        // something else is not checked here.
        out = object->worldCenter();
        return {};
    }

    GameApp& app_;
    Driver& driver_;
};

}  // namespace

RunResult runScenario(const Scenario& scenario, GameApp& app, Driver& driver) {
    Executor executor(app, driver);
    for (const Command& command : scenario.commands) {
        // An Outcome that holds a Failure tests as true and ends the run at once, without the
        // extra frame that follows a complete run.
        if (Outcome failed = std::visit(executor, command.action))
            return {failed->exitCode, scenario.file + ":" + std::to_string(command.line) + ": " + failed->message};
    }
    driver.step();
    return {};
}

int finishRun(GameApp& app, const Options& options, int exitCode, std::ostream& err) {
    if (!options.screenshot) return exitCode;
    std::string error;
    if (app.saveScreenshot(*options.screenshot, error)) return exitCode;
    err << "mindlark: cannot save the screenshot: " << error << "\n";
    // A failure from the script outranks the picture: 1 stays 1, and only 0 becomes 2.
    return exitCode == kExitDone ? kExitBadInput : exitCode;
}

}  // namespace mindlark
