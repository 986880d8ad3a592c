// The log: one plain line at a time. The desktop log writes to stderr and to a file in the data
// folder; tests use RecordingLog to read back what was said.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/DataFolder.h"

namespace ml {

class Log {
public:
    virtual ~Log() = default;
    virtual void line(std::string_view text) = 0;
    // Bookkeeping that scripts and the log file keep but a person at the terminal need not read
    // (a count of loaded objects, a stand-in's report of a vibration).
    virtual void note(std::string_view text) { line(text); }
};

class RecordingLog : public Log {
public:
    void line(std::string_view text) override {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(text);
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool contains(std::string_view part) const {
        std::lock_guard lock(mutex_);
        for (const auto& l : lines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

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

    void openFile(const std::string& path) {
        std::lock_guard lock(fileMutex_);
        if (file_) std::fclose(file_);
        file_ = openPrivatelyToAppend(path);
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
