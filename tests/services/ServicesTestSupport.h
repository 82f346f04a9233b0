#pragma once
// Scoped helpers for the services tests: each one undoes what it did when it goes out of scope.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Core/Log.h"
#include "engine/Testing/TempFolder.h"

namespace Engine::Testing {

using Engine::TempFolder;

// Sets (or with nullopt, unsets) an environment variable and restores the old state.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous)
            ::setenv(name.c_str(), previous->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};

// Collects log lines (and keeps them off standard error) while it lives.
class LogCapture {
public:
    LogCapture() {
        Log::SetEchoToStderr(false);
        sink = Log::AddSink([this](LogLevel level, const std::string& text) { lines.push_back({level, text}); });
    }
    ~LogCapture() {
        Log::RemoveSink(sink);
        Log::SetEchoToStderr(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines of that level containing `part`.
    int Count(LogLevel level, const std::string& part = {}) const {
        int n = 0;
        for (auto& [l, text] : lines)
            if (l == level && text.find(part) != std::string::npos) ++n;
        return n;
    }

    std::vector<std::pair<LogLevel, std::string>> lines;

private:
    int sink = 0;
};

}  // namespace Engine::Testing
