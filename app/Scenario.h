// The scenario language: one command a line, parsed into a list of commands without touching
// the game, so the parser can be tested (and fuzzed) on its own. ScenarioRunner.h plays them.
//
//   wait S                       advance the virtual clock S seconds, frame by frame
//   tap TARGET                   one finger down on TARGET, up one frame later
//   drag TARGET TARGET [S]       down on the first, straight to the second over S s, up
//   type "TEXT"                  keyboard text into the focused input field
//   key NAME                     Return, BackSpace, Escape, F11
//   clock HH:MM                  fix the local clock
//   screenshot FILE              the current frame as PNG
//   expect text TARGET "TEXT"    the first text widget on TARGET or below it shows exactly TEXT
//   expect active TARGET         active in the hierarchy (and: expect inactive TARGET)
//   expect gone NAME             no object of that name or path exists any more
//   expect pref KEY VALUE        the store holds VALUE under KEY (integer, or string if quoted
//                                or not a number)
//   expect log "TEXT"            a log line so far contains TEXT
//
// TARGET is X,Y in logical units or @Name or @Path/To/Name (@"Name with spaces" too).
// `#` outside quotes starts a comment; quoted strings know the escapes \" and \\.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"

namespace mindlark {

struct Target {
    // An object path ("Name" or "A/B/Name") when set; otherwise `point`.
    std::string path;
    ml::Vec2 point;
    bool isObject() const { return !path.empty(); }
    // As written in a script, for messages: "@A/B" or "360,640".
    std::string describe() const;
};

namespace scn {
struct Wait {
    double seconds = 0;
};
struct Tap {
    Target at;
};
struct Drag {
    Target from, to;
    double seconds = 0.3;
};
struct Type {
    std::string text;
};
struct Key {
    ml::Input::Key key = ml::Input::Key::Return;
};
struct SetClock {
    ml::TimeOfDay time;
};
struct Screenshot {
    std::string file;
};
struct ExpectText {
    Target target;
    std::string text;
};
struct ExpectActive {
    Target target;
    bool active = true;
};
struct ExpectGone {
    std::string path;
};
struct ExpectPref {
    std::string key;
    std::variant<std::int32_t, std::string> value;
};
struct ExpectLog {
    std::string text;
};
}  // namespace scn

using Action = std::variant<scn::Wait, scn::Tap, scn::Drag, scn::Type, scn::Key, scn::SetClock,
                            scn::Screenshot, scn::ExpectText, scn::ExpectActive, scn::ExpectGone,
                            scn::ExpectPref, scn::ExpectLog>;

struct Command {
    int line = 0;
    Action action;
};

struct Scenario {
    std::string file;
    std::vector<Command> commands;
};

struct ParsedScenario {
    Scenario scenario;
    // "FILE:LINE: what is wrong" for the first bad line; empty when the whole text parsed.
    std::string error;
    bool ok() const { return error.empty(); }
};

// The longest single wait or drag, so a typo cannot stall a run for days.
inline constexpr double kLongestWait = 3600;

ParsedScenario parseScenario(std::string_view text, std::string file);
// Reads and parses a file; a file that cannot be read is an error naming it.
ParsedScenario loadScenario(const std::string& path);

}  // namespace mindlark
