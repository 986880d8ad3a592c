/*
 * Checks how script text becomes a list of commands, and what is said when it cannot. show() turns
 * a parsed command back into one line of text, so a table row can hold a script line and its
 * expected reading as plain strings. Accepted lines must give exactly one command; rejected ones
 * must give none, and an error that begins with the file and line. The remaining tests cover line
 * counting, empty scripts, which mistake is reported and paths that cannot be read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "app/Scenario.h"

using namespace mindlark;

namespace {

// These are the spellings the script uses, so a parsed key can be compared with the text it came
// from. Any other value gives "?", which matches no row.
const char* keyName(ml::Input::Key k) {
    switch (k) {
        case ml::Input::Key::Return: return "Return";
        case ml::Input::Key::BackSpace: return "BackSpace";
        case ml::Input::Key::Escape: return "Escape";
        case ml::Input::Key::F11: return "F11";
    }
    return "?";
}

// One canonical line per action, so a table can say what each line parsed into.
struct Show {
    std::ostringstream out;
    void operator()(const scn::Wait& c) { out << "wait " << c.seconds; }
    void operator()(const scn::Tap& c) { out << "tap " << c.at.describe(); }
    // The seconds are printed even when the script leaves them out, which is how the table sees
    // the default: "drag @A 10.5,-3" reads back with 0.3.
    void operator()(const scn::Drag& c) { out << "drag " << c.from.describe() << " " << c.to.describe() << " " << c.seconds; }
    void operator()(const scn::Type& c) { out << "type [" << c.text << "]"; }
    void operator()(const scn::Key& c) { out << "key " << keyName(c.key); }
    void operator()(const scn::SetClock& c) {
        char hhmm[8];
        // Two digits each, so "7:05" reads back as 07:05. Five characters and the terminator fit
        // the eight bytes.
        std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", c.time.hour, c.time.minute);
        out << "clock " << hhmm;
    }
    void operator()(const scn::Screenshot& c) { out << "screenshot [" << c.file << "]"; }
    void operator()(const scn::ExpectText& c) { out << "text " << c.target.describe() << " [" << c.text << "]"; }
    void operator()(const scn::ExpectActive& c) { out << (c.active ? "active " : "inactive ") << c.target.describe(); }
    void operator()(const scn::ExpectGone& c) { out << "gone " << c.path; }
    void operator()(const scn::ExpectPref& c) {
        out << "pref " << c.key;
        // The stored type matters as much as the value: a bare 3 is an integer and prints as "int
        // 3", while a quoted "3" and a bare 1.5 are strings.
        if (auto* n = std::get_if<std::int32_t>(&c.value)) out << " int " << *n;
        else out << " string [" << std::get<std::string>(c.value) << "]";
    }
    void operator()(const scn::ExpectLog& c) { out << "log [" << c.text << "]"; }
};

std::string show(const Command& c) {
    Show s;
    // The visitor is a named object and not a temporary, so the text it collected can be read
    // after the visit. It is new for each command, or the lines would run together.
    std::visit(s, c.action);
    return s.out.str();
}

}  // namespace

TEST(ScenarioParser, EachCommandReadsItsArguments) {
    struct Case {
        const char* line;
        const char* parsed;
    } cases[] = {
        {"wait 0.5", "wait 0.5"},
        {"wait 0", "wait 0"},
        {"tap 360,640", "tap 360,640"},
        {"tap -10.5,2e2", "tap -10.5,200"},
        {"tap @Go", "tap @Go"},
        {"tap @Canvas/TopBar/Hint", "tap @Canvas/TopBar/Hint"},
        {"tap @\"Top Bar/Hint\"", "tap @Top Bar/Hint"},
        {"drag @A 10.5,-3", "drag @A 10.5,-3 0.3"},
        {"drag 1,2 @B 1.5", "drag 1,2 @B 1.5"},
        {"type \"he said \\\"hi\\\" \\\\o/\"", "type [he said \"hi\" \\o/]"},
        {"type 1234", "type [1234]"},
        {"type \"\"", "type []"},
        {"type \"# not a comment\" # but this is", "type [# not a comment]"},
        {"key Return", "key Return"},
        {"key BackSpace", "key BackSpace"},
        {"key Escape", "key Escape"},
        {"key F11", "key F11"},
        {"clock 07:45", "clock 07:45"},
        {"clock 7:05", "clock 07:05"},
        {"clock 23:59", "clock 23:59"},
        {"screenshot out.png", "screenshot [out.png]"},
        {"screenshot \"shots/a b.png\"", "screenshot [shots/a b.png]"},
        {"expect text @Title \"Fixture\"", "text @Title [Fixture]"},
        {"expect text @Title \"\"", "text @Title []"},
        {"expect text @Hint 3", "text @Hint [3]"},
        {"expect active @A/B", "active @A/B"},
        {"expect inactive @A", "inactive @A"},
        {"expect gone @Level", "gone Level"},
        {"expect gone Level/Go", "gone Level/Go"},
        {"expect pref HintKey 3", "pref HintKey int 3"},
        {"expect pref HintKey -2147483648", "pref HintKey int -2147483648"},
        {"expect pref SoundIs ON", "pref SoundIs string [ON]"},
        {"expect pref SoundIs \"ON\"", "pref SoundIs string [ON]"},
        {"expect pref Digits \"3\"", "pref Digits string [3]"},
        {"expect pref Version 1.5", "pref Version string [1.5]"},
        {"expect log \"AdsLogs_ banner\"", "log [AdsLogs_ banner]"},
        {" \t tap 1,2 \t ", "tap 1,2"},
        {"tap 1,2\r", "tap 1,2"},
    };
    for (const Case& c : cases) {
        const ParsedScenario p = parseScenario(c.line, "t.scn");
        // Stops at the first row that does not parse. The size check after it keeps commands[0]
        // from being read off an empty list.
        ASSERT_TRUE(p.ok()) << c.line << ": " << p.error;
        ASSERT_EQ(p.scenario.commands.size(), 1u) << c.line;
        EXPECT_EQ(show(p.scenario.commands[0]), c.parsed) << c.line;
    }
}

TEST(ScenarioParser, CommentsAndBlankLinesAreSkippedButStillCounted) {
    // The bytes in front are a UTF-8 byte order mark, which must not keep the # from starting a
    // comment. CR LF and LF each end one line, and the last line needs no ending.
    const ParsedScenario p = parseScenario(
        "\xEF\xBB\xBF# a scenario\r\n"
        "\r\n"
        "wait 1\r\n"
        "   # indented comment\n"
        "tap 1,1 # trailing comment\n"
        "\t\n"
        "expect log \"#1\"",
        "walk.scn");
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.scenario.file, "walk.scn");
    ASSERT_EQ(p.scenario.commands.size(), 3u);
    EXPECT_EQ(p.scenario.commands[0].line, 3);
    EXPECT_EQ(p.scenario.commands[1].line, 5);
    EXPECT_EQ(p.scenario.commands[2].line, 7);
    EXPECT_EQ(show(p.scenario.commands[2]), "log [#1]");
}

TEST(ScenarioParser, AnEmptyScriptHasNoCommands) {
    for (const char* text : {"", "\n\n", "# only a comment\n"}) {
        const ParsedScenario p = parseScenario(text, "e.scn");
        EXPECT_TRUE(p.ok()) << p.error;
        EXPECT_TRUE(p.scenario.commands.empty());
    }
}

TEST(ScenarioParser, MistakesNameFileLineAndProblem) {
    // said is only a part of the message, so a row can give just its end, such as the rejected
    // word in quotes. The wait rows also refuse forms that strtod would accept: +1, nan and inf.
    struct Case {
        const char* line;
        const char* said;
    } cases[] = {
        {"jump 1", "unknown command \"jump\""},
        {"Wait 1", "unknown command \"Wait\""},
        {"\"tap\" 1,1", "must start with a command"},
        {"wait", "wait needs a number of seconds"},
        {"wait soon", "wait needs a number of seconds (0 or more), not \"soon\""},
        {"wait -1", "not \"-1\""},
        {"wait +1", "not \"+1\""},
        {"wait nan", "not \"nan\""},
        {"wait inf", "not \"inf\""},
        {"wait \"1\"", "not \"1\""},
        {"wait 3601", "wait takes at most 3600 seconds"},
        {"wait 1 2", "too many arguments for wait: \"2\""},
        {"tap", "tap needs a target (X,Y or @Name)"},
        {"tap 12", "tap needs a target (X,Y or @Name), not \"12\""},
        {"tap 1,2,3", "not \"1,2,3\""},
        {"tap 1,", "not \"1,\""},
        {"tap Go", "not \"Go\""},
        {"tap \"Go\"", "not \"Go\""},
        {"tap @", "not \"@\""},
        {"tap @A//B", "not \"@A//B\""},
        {"tap @/A", "not \"@/A\""},
        {"tap @A/", "not \"@A/\""},
        {"tap 1,2 3,4", "too many arguments for tap"},
        {"drag @A", "drag needs a target"},
        {"drag @A @B soon", "drag needs the drag's duration in seconds (0 or more), not \"soon\""},
        {"type \"abc", "missing closing quote"},
        {"type \"abc\\\"", "missing closing quote"},
        {"type \"a\\nb\"", "unknown escape \\n"},
        {"type \"abc\"def", "a quoted string must be followed by a space"},
        {"type ab\"c\"", "a quote inside a word"},
        {"type", "type needs the text to type"},
        {"key Enter", "key needs Return, BackSpace, Escape or F11, not \"Enter\""},
        {"key", "key needs a key name"},
        {"clock 24:00", "clock needs a time from 00:00 to 23:59 as HH:MM, not \"24:00\""},
        {"clock 7", "not \"7\""},
        {"clock 07:5", "not \"07:5\""},
        {"clock 07:60", "not \"07:60\""},
        {"clock 007:00", "not \"007:00\""},
        {"clock ab:cd", "not \"ab:cd\""},
        {"screenshot", "screenshot needs a file name"},
        {"expect", "expect needs what to check"},
        {"expect visible @A", "unknown expectation \"visible\""},
        {"expect text 1,2 \"x\"", "expect text needs an object (@Name or @Path/To/Name), not \"1,2\""},
        {"expect text @A", "expect text needs the text to compare"},
        {"expect text @A \"x\" \"y\"", "too many arguments for expect text"},
        {"expect active", "expect active needs an object"},
        {"expect inactive 3,4", "expect inactive needs an object"},
        {"expect gone", "expect gone needs a name or path"},
        {"expect gone @", "not \"@\""},
        {"expect pref K", "expect pref needs a value after the key"},
        {"expect pref K 99999999999", "99999999999 is out of range"},
        {"expect log", "expect log needs the text to look for"},
    };
    for (const Case& c : cases) {
        const ParsedScenario p = parseScenario(c.line, "bad.scn");
        ASSERT_FALSE(p.ok()) << c.line;
        EXPECT_TRUE(p.error.starts_with("bad.scn:1: ")) << p.error;
        EXPECT_NE(p.error.find(c.said), std::string::npos) << c.line << " said: " << p.error;
        // A bad line leaves no half-read command behind.
        EXPECT_TRUE(p.scenario.commands.empty());
    }
}

TEST(ScenarioParser, TheFirstBadLineIsTheOneReported) {
    const ParsedScenario p = parseScenario("wait 1\n# fine\n\ntap nowhere\njump\n", "dir/walk.scn");
    ASSERT_FALSE(p.ok());
    EXPECT_TRUE(p.error.starts_with("dir/walk.scn:4: tap needs a target")) << p.error;
}

TEST(ScenarioParser, AFileThatCannotBeReadIsNamed) {
    // The first path does not exist; the second is a directory on Unix systems, so it exists and
    // still cannot be read as a script. Both give the same message, without a line number.
    for (const char* path : {"/nonexistent/walk.scn", "/tmp"}) {
        const ParsedScenario p = loadScenario(path);
        ASSERT_FALSE(p.ok());
        EXPECT_EQ(p.error, std::string(path) + ": cannot read the scenario file");
    }
}
