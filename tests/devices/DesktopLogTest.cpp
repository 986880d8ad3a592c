// The desktop log: what a person at the terminal reads, and what only the file and scripts keep.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devices/DesktopLog.h"
#include "tests/engine/ScratchFolder.h"

using namespace ml;

namespace {

// These tests pin down how a log entry's kind decides where it goes: lines reach stderr, the log
// file and the list scripts read, while notes skip only stderr. Stderr is captured around the
// log's use, and this helper reads the file back whole, so order and line breaks are compared too.
std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(DesktopLog, NotesStayOffTheTerminalButAreKeptLikeLines) {
    test::ScratchFolder folder;
    const auto file = folder.path() / "mindlark.log";
    testing::internal::CaptureStderr();
    {
        // The inner scope destroys the log before the file is read back, so the comparison does
        // not depend on when buffered text is written out.
        DesktopLog log;
        std::string error;
        ASSERT_TRUE(log.openFile(file.string(), error)) << error;
        log.line("audio: using the dummy driver");
        log.note("Haptics: medium impact");
        log.line("Open URL: https://example.org");
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"audio: using the dummy driver", "Haptics: medium impact",
                                                         "Open URL: https://example.org"}))
            << "scripts see notes too";
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "audio: using the dummy driver\nOpen URL: https://example.org\n");
    EXPECT_EQ(contentsOf(file), "audio: using the dummy driver\nHaptics: medium impact\nOpen URL: https://example.org\n");
}

TEST(DesktopLog, AQuietLogPrintsNothingAndARecordingLogTakesNotesAsLines) {
    testing::internal::CaptureStderr();
    DesktopLog quiet(false);
    quiet.line("a line");
    quiet.note("a note");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    RecordingLog recording;
    // Calling through the base type checks what code holding a plain Log gets from a note.
    Log& log = recording;
    log.note("a note");
    EXPECT_TRUE(recording.contains("a note"));
}

}  // namespace
