#pragma once
// State of one content or record read: the file name for messages, the local ids of the file,
// references waiting for the whole file to exist, and the errors found.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class Object;

struct LoadContext {
    std::string file;           // shown in every error
    bool strict = false;        // content: unknown fields are errors; records ignore them
    std::string field;          // the field being read, for messages
    std::vector<std::string> errors;
    std::unordered_map<long long, Object*> ids;      // local id -> object or component of this file
    std::vector<std::function<void()>> deferred;     // run once every object of the file exists

    void Error(const std::string& message) {
        errors.push_back(file + ": " + (field.empty() ? std::string() : "field '" + field + "': ") + message);
    }
    bool Ok() const { return errors.empty(); }
    // Runs the deferred reference resolutions in order.
    void ResolveDeferred() {
        for (size_t i = 0; i < deferred.size(); ++i) deferred[i]();
        deferred.clear();
    }
};

}  // namespace Engine
