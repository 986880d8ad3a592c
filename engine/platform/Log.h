// The log: one plain line at a time; tests use RecordingLog to read back what was said.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace ml
