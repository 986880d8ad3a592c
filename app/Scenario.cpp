/*
 * Turns scenario text into a list of commands, or into one message for the first bad line.
 * parseScenario cuts the text into lines, tokenize splits a line into words and quoted strings,
 * and parseLine finds the command in a table whose entry builds the Action from an Args. Errors
 * travel as strings, with empty meaning success. Within a line Args keeps the first error, so the
 * table entries read on without checking after each argument; the half-filled Action they then
 * return is dropped with the line.
 */
#include "app/Scenario.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/NumberText.h"

namespace mindlark {

// Streams the floats with default formatting, so a point prints as 360,640 and not as
// 360.000000,640.000000, which std::to_string would give.
std::string Target::describe() const {
    if (isObject()) return "@" + path;
    std::ostringstream s;
    s << point.x << "," << point.y;
    return s.str();
}

namespace {

struct Token {
    std::string text;
    // Keeps what the text alone has lost. The tokens 5 and "5" hold the same text, but expect pref
    // reads the first as an integer and the second as a string.
    bool quoted = false;
};

// Splits one line into words and quoted strings; stops at a `#` outside quotes.
std::string tokenize(std::string_view line, std::vector<Token>& out) {
    std::size_t i = 0;
    // Must start with i on the opening quote. Returns an error message, or an empty string on
    // success; a well-formed string leaves i just past its closing quote.
    auto readQuoted = [&](std::string& into) -> std::string {
        ++i;  // the opening quote
        while (i < line.size() && line[i] != '"') {
            if (line[i] == '\\') {
                if (i + 1 >= line.size()) break;
                const char next = line[i + 1];
                // Other escapes are errors rather than literal text, so a script that writes \n is
                // told at once instead of comparing or typing a stray letter n.
                if (next != '"' && next != '\\')
                    return std::string("unknown escape \\") + next + " in a quoted string (only \\\" and \\\\)";
                into += next;
                i += 2;
            } else {
                into += line[i++];
            }
        }
        if (i >= line.size()) return "missing closing quote";
        ++i;  // the closing quote
        // Without this check "a"b would quietly become two arguments. A # may follow directly,
        // because it starts a comment.
        if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#')
            return "a quoted string must be followed by a space";
        return {};
    };
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token t{{}, true};
            if (auto e = readQuoted(t.text); !e.empty()) return e;
            out.push_back(std::move(t));
        } else if (c == '@' && i + 1 < line.size() && line[i + 1] == '"') {
            // @"Name with spaces": a target whose name a bare word cannot hold.
            Token t{"@", false};
            // Moves onto the quote, where readQuoted has to start. The token stays unquoted and
            // keeps its @, so @"My Door" reaches Args::target as @My Door and is taken for an
            // object, not for plain text.
            ++i;
            if (auto e = readQuoted(t.text); !e.empty()) return e;
            out.push_back(std::move(t));
        } else {
            Token t;
            // A # ends a bare word even with no space before it: wait 2#pause gives the words wait
            // and 2.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#') {
                if (line[i] == '"') return "a quote inside a word; put a space before the quoted string";
                t.text += line[i++];
            }
            out.push_back(std::move(t));
        }
    }
    return {};
}

bool parseNumber(std::string_view text, double& out) { return ml::parseDecimal(text, out); }

// Accepts the text only if the whole of it is a number that fits: 12x stops before the end and
// fails, and 3000000000 fails as out of range. A leading + is refused too.
bool parseInt32(std::string_view text, std::int32_t& out) {
    if (text.empty() || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Judges the shape alone, not the size. parseExpectPref asks this after parseInt32 has failed, to
// tell an integer that is too large from ordinary text.
bool looksLikeInteger(std::string_view text) {
    if (text.starts_with('-')) text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The arguments of one command, consumed left to right; the first problem is kept.
class Args {
public:
    // `first` skips the words parseLine has already used: 1 for a plain command, 2 for expect and
    // the kind of check.
    Args(std::string_view command, std::vector<Token> tokens, std::size_t first)
        : command_(command), tokens_(std::move(tokens)), next_(first) {}

    const std::string& error() const { return error_; }
    bool failed() const { return !error_.empty(); }
    bool more() const { return next_ < tokens_.size(); }

    // Later messages are ignored, because they are often mere results of the first: once an
    // argument is bad, the readers after it return defaults that would fail their own checks.
    void fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
    }

    // Null means an error is recorded, either an earlier one or the missing argument reported here
    // with `what`. The pointer leads into tokens_, which does not change after construction, so it
    // stays valid as long as this object.
    const Token* take(std::string_view what) {
        if (failed()) return nullptr;
        if (!more()) {
            fail(std::string(command_) + " needs " + std::string(what));
            return nullptr;
        }
        return &tokens_[next_++];
    }

    // Takes bare and quoted words alike. An empty result can be a written "" or the sign of an
    // error, so it must not be used to detect failure.
    std::string text(std::string_view what) {
        const Token* t = take(what);
        return t ? t->text : std::string();
    }

    double seconds(std::string_view what) {
        const Token* t = take(what);
        if (!t) return 0;
        double s = 0;
        if (t->quoted || !parseNumber(t->text, s) || s < 0) {
            fail(std::string(command_) + " needs " + std::string(what) + " (0 or more), not \"" + t->text + "\"");
            return 0;
        }
        // The limit itself is allowed: 3600 passes and 3601 fails. The value is still returned
        // after the failure, which does no harm because the recorded error discards the whole
        // line.
        if (s > kLongestWait)
            fail(std::string(command_) + " takes at most " + std::to_string(static_cast<int>(kLongestWait)) +
                 " seconds, not " + t->text);
        return s;
    }

    // Reads an object or, unless `objectOnly`, a point. The @ is cut off before the path is
    // stored, and Target::describe puts it back for messages. A path that passes is never empty,
    // which matters because Target::isObject tells objects from points by that alone.
    Target target(bool objectOnly) {
        const std::string_view what = objectOnly ? "an object (@Name or @Path/To/Name)" : "a target (X,Y or @Name)";
        const Token* t = take(what);
        if (!t) return {};
        Target target;
        const std::string_view word = t->text;
        if (!t->quoted && word.starts_with('@')) {
            target.path = word.substr(1);
            if (!validPath(target.path)) fail(badTarget(what, word));
            return target;
        }
        if (objectOnly || t->quoted) {
            fail(badTarget(what, word));
            return target;
        }
        const auto comma = word.find(',');
        double x = 0, y = 0;
        // For 360,640 the comma is at index 3, so x is read from 360 and y from 640. A space after
        // the comma would split the word in tokenize and leave nothing to read for y.
        if (comma == std::string_view::npos || !parseNumber(word.substr(0, comma), x) ||
            !parseNumber(word.substr(comma + 1), y))
            fail(badTarget(what, word));
        target.point = {static_cast<float>(x), static_cast<float>(y)};
        return target;
    }

    // What `expect gone` takes: a name or path, with or without the @.
    std::string objectPath() {
        const Token* t = take("a name or path");
        if (!t) return {};
        std::string path = t->text;
        // Only an unquoted @ is a marker. In quotes it belongs to the name, so "@Door" looks for
        // an object really called @Door.
        if (!t->quoted && path.starts_with('@')) path.erase(0, 1);
        if (!validPath(path)) fail(badTarget("a name or path", t->text));
        return path;
    }

    // Call this after the last argument has been read. It catches leftovers such as the 3 in wait
    // 2 3, and stays silent after an error, when unread words are to be expected.
    void end() {
        if (!failed() && more())
            fail("too many arguments for " + std::string(command_) + ": \"" + tokens_[next_].text + "\"");
    }

private:
    // Makes sure that no part of a path is empty. The matching in Targets.cpp relies on this: it
    // stops when nothing is left of the path, so /Door would match just like Door, and an empty
    // path would match everything.
    static bool validPath(std::string_view path) {
        if (path.empty() || path.front() == '/' || path.back() == '/') return false;
        return path.find("//") == std::string_view::npos;
    }
    std::string badTarget(std::string_view what, std::string_view word) const {
        return std::string(command_) + " needs " + std::string(what) + ", not \"" + std::string(word) + "\"";
    }

    std::string command_;
    std::vector<Token> tokens_;
    std::size_t next_;
    std::string error_;
};

struct KeyName {
    std::string_view name;
    ml::Input::Key key;
};
constexpr KeyName kKeys[] = {{"Return", ml::Input::Key::Return},
                             {"BackSpace", ml::Input::Key::BackSpace},
                             {"Escape", ml::Input::Key::Escape},
                             {"F11", ml::Input::Key::F11}};

Action parseKey(Args& a) {
    const std::string name = a.text("a key name (Return, BackSpace, Escape or F11)");
    for (const KeyName& k : kKeys)
        if (k.name == name) return scn::Key{k.key};
    // Also reached when the name was missing; fail then keeps the earlier message. Names are
    // compared exactly, so return is not Return.
    a.fail("key needs Return, BackSpace, Escape or F11, not \"" + name + "\"");
    return scn::Key{};
}

Action parseClock(Args& a) {
    const std::string hhmm = a.text("a time as HH:MM");
    const std::string_view v = hhmm;
    const auto colon = v.find(':');
    std::int32_t h = -1, m = -1;
    // The hour may have one or two digits, the minute must have two: 9:05 passes with the colon at
    // 1 and 4 - 1 - 1 = 2 characters after it, while 9:5 has one and fails. The range checks also
    // stop signs that fit the lengths, as in -1:30.
    if (colon == std::string_view::npos || colon < 1 || colon > 2 || v.size() - colon - 1 != 2 ||
        !parseInt32(v.substr(0, colon), h) || !parseInt32(v.substr(colon + 1), m) || h < 0 || h > 23 ||
        m < 0 || m > 59)
        a.fail("clock needs a time from 00:00 to 23:59 as HH:MM, not \"" + hhmm + "\"");
    return scn::SetClock{{h, m}};
}

// Chooses the type the stored value must have. "12" in quotes and a bare word such as easy are
// compared as strings, and a bare 12 as an integer.
Action parseExpectPref(Args& a) {
    scn::ExpectPref e;
    e.key = a.text("a key and a value");
    const Token* value = a.take("a value after the key");
    if (!value) return e;
    std::int32_t n = 0;
    if (value->quoted) {
        e.value = value->text;
    } else if (parseInt32(value->text, n)) {
        e.value = n;
    } else if (looksLikeInteger(value->text)) {
        a.fail("expect pref compares integers of 32 bits; " + value->text + " is out of range");
    } else {
        e.value = value->text;
    }
    return e;
}

using Parse = std::function<Action(Args&)>;
struct Grammar {
    std::string_view name;
    Parse parse;
};

const std::vector<Grammar>& expectations() {
    // Built on the first call and kept for the whole run, so the Grammar pointers lookUp returns
    // stay valid. The same holds for commands().
    static const std::vector<Grammar> table = {
        {"text",
         [](Args& a) -> Action {
             scn::ExpectText e;
             e.target = a.target(true);
             e.text = a.text("the text to compare, after the object");
             return e;
         }},
        {"active", [](Args& a) -> Action { return scn::ExpectActive{a.target(true), true}; }},
        {"inactive", [](Args& a) -> Action { return scn::ExpectActive{a.target(true), false}; }},
        {"gone", [](Args& a) -> Action { return scn::ExpectGone{a.objectPath()}; }},
        {"pref", parseExpectPref},
        {"log", [](Args& a) -> Action { return scn::ExpectLog{a.text("the text to look for")}; }},
    };
    return table;
}

const std::vector<Grammar>& commands() {
    static const std::vector<Grammar> table = {
        {"wait", [](Args& a) -> Action { return scn::Wait{a.seconds("a number of seconds")}; }},
        {"tap", [](Args& a) -> Action { return scn::Tap{a.target(false)}; }},
        {"drag",
         [](Args& a) -> Action {
             scn::Drag d;
             d.from = a.target(false);
             d.to = a.target(false);
             // When the duration is left out, the default in scn::Drag stands.
             if (a.more()) d.seconds = a.seconds("the drag's duration in seconds");
             return d;
         }},
        {"type", [](Args& a) -> Action { return scn::Type{a.text("the text to type")}; }},
        {"key", parseKey},
        {"clock", parseClock},
        {"screenshot", [](Args& a) -> Action { return scn::Screenshot{a.text("a file name")}; }},
    };
    return table;
}

const Grammar* lookUp(const std::vector<Grammar>& table, std::string_view name) {
    for (const Grammar& g : table)
        if (g.name == name) return &g;
    return nullptr;
}

// The action of one non-empty line, or an error message.
std::string parseLine(std::vector<Token> tokens, Action& out) {
    // Needs at least one token; parseScenario skips blank and comment lines before calling.
    const Token& head = tokens.front();
    if (head.quoted) return "a line must start with a command, not a quoted string";
    if (head.text == "expect") {
        if (tokens.size() < 2 || tokens[1].quoted)
            return "expect needs what to check: text, active, inactive, gone, pref or log";
        const Grammar* g = lookUp(expectations(), tokens[1].text);
        if (!g)
            return "unknown expectation \"" + tokens[1].text + "\" (text, active, inactive, gone, pref or log)";
        // The name is copied first because the next line moves the tokens into args, after which
        // tokens[1] can no longer be used.
        const std::string name = "expect " + tokens[1].text;
        Args args(name, std::move(tokens), 2);
        out = g->parse(args);
        args.end();
        return args.error();
    }
    const Grammar* g = lookUp(commands(), head.text);
    if (!g)
        return "unknown command \"" + head.text +
               "\" (wait, tap, drag, type, key, clock, screenshot or expect)";
    const std::string name = head.text;
    Args args(name, std::move(tokens), 1);
    out = g->parse(args);
    args.end();
    return args.error();
}

}  // namespace

ParsedScenario parseScenario(std::string_view text, std::string file) {
    ParsedScenario result;
    result.scenario.file = file;
    // Drops the UTF-8 byte order mark some editors write, which would otherwise become part of the
    // first word and make its command unknown.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNumber = 0;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        // Counts blank and comment lines as well, so the number in a message matches what an
        // editor shows.
        ++lineNumber;
        // Scripts with Windows line ends are accepted; a \r left in place would stick to the last
        // bare word of the line.
        if (line.ends_with('\r')) line.remove_suffix(1);

        std::vector<Token> tokens;
        std::string error = tokenize(line, tokens);
        Action action;
        if (error.empty() && tokens.empty()) continue;
        if (error.empty()) error = parseLine(std::move(tokens), action);
        if (!error.empty()) {
            result.error = file + ":" + std::to_string(lineNumber) + ": " + error;
            // Commands from the good lines before the error are thrown away, so a broken script
            // cannot be played halfway.
            result.scenario.commands.clear();
            return result;
        }
        result.scenario.commands.push_back({lineNumber, std::move(action)});
    }
    return result;
}

ParsedScenario loadScenario(const std::string& path) {
    std::error_code ec;
    std::ifstream in;
    // On some systems opening a directory as a stream succeeds, so directories are ruled out
    // first. The stream then stays closed and the check below reports the path as unreadable.
    if (!std::filesystem::is_directory(path, ec)) in.open(path, std::ios::binary);
    std::ostringstream text;
    // Copying an empty file sets the fail bit on `text`, not on `in`. The check below looks at
    // `in`, so an empty file is a valid scenario without commands.
    if (in) text << in.rdbuf();
    if (!in.is_open() || in.bad()) {
        ParsedScenario failed;
        failed.scenario.file = path;
        failed.error = path + ": cannot read the scenario file";
        return failed;
    }
    return parseScenario(text.str(), path);
}

}  // namespace mindlark
