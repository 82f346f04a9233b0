#pragma once
// Writes the engine's trace to a file in the test's data folder while alive; Events() reads it
// back. Header-only, for any test folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Content/Json.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Testing/TestEngine.h"

namespace TestSupport {

class TraceFile {
public:
    explicit TraceFile(const Engine::TestEngine& engine) : path(engine.DataDir() + "/trace.jsonl") {
        EXPECT_TRUE(Engine::Trace::Open(path));
    }
    ~TraceFile() { Engine::Trace::Close(); }
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // Starts the file afresh: what was written so far is dropped.
    void Restart() { EXPECT_TRUE(Engine::Trace::Open(path)); }
    // Every line written so far whose "event" is `event`, in order.
    std::vector<Engine::Json> Events(const std::string& event) const {
        std::vector<Engine::Json> out;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            Engine::Json j = Engine::Json::parse(line, nullptr, false);
            if (!j.is_discarded() && j.value("event", "") == event) out.push_back(j);
        }
        return out;
    }

    // Everything written so far, as text.
    std::string Text() const {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string path;
};

}  // namespace TestSupport
