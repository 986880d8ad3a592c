// The desktop log: stderr and a private file in the data folder.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/platform/Log.h"
#include "engine/storage/DataFolder.h"

namespace ml {

// Writes each line to stderr (unless quiet) and appends it to a private file (0600), flushed per
// line so that a killed process leaves its last words behind. Lines are also kept so scripts can check them.
class DesktopLog : public RecordingLog {
public:
    explicit DesktopLog(bool echoToStderr = true) : echo_(echoToStderr) {}
    ~DesktopLog() override {
        if (file_) std::fclose(file_);
    }
    DesktopLog(const DesktopLog&) = delete;
    DesktopLog& operator=(const DesktopLog&) = delete;

    // False, with `error` naming the file and why, when lines can only go to the terminal.
    bool openFile(const std::string& path, std::string& error) {
        std::lock_guard lock(fileMutex_);
        if (file_) std::fclose(file_);
        file_ = openPrivatelyToAppend(path, error);
        return file_ != nullptr;
    }
    void line(std::string_view text) override { write(text, echo_); }
    // For the file only: bookkeeping would drown what a person needs to read.
    void note(std::string_view text) override { write(text, false); }

private:
    void write(std::string_view text, bool echo) {
        RecordingLog::line(text);
        std::lock_guard lock(fileMutex_);
        if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        if (file_) {
            std::fprintf(file_, "%.*s\n", static_cast<int>(text.size()), text.data());
            std::fflush(file_);
        }
    }

    bool echo_;
    std::mutex fileMutex_;
    std::FILE* file_ = nullptr;
};

}  // namespace ml
