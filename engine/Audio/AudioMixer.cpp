/*
 * Keeps a tree of groups, each with its own level in decibels, and turns it into one linear gain
 * per group for the mixing thread. The main thread edits the group list by loading a set-up,
 * resetting or setting a parameter, and each such change ends in Publish(), which works out the
 * gains again and stores them in an atomic array. GroupGain() reads only that array, so the mixing
 * thread never touches the list. Parents come before their children in the list, a rule that
 * loading enforces and publishing relies on.
 */
#include "engine/Audio/AudioMixer.h"

#include "engine/Core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace Engine {

namespace {
// GroupName() returns a reference, so its answer for an invalid id has to be an object that
// outlives the call.
const std::string emptyName;
}

AudioMixer::AudioMixer() { ResetToDefault(); }

void AudioMixer::ResetToDefault() {
    groups = {{"Master", InvalidGroup, "", 0.0f}, {"Music", Master, "", 0.0f}, {"SFX", Master, "", 0.0f}};
    Publish();
}

bool AudioMixer::LoadSetupFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("AudioMixer: ", path, ": cannot be read");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadSetup(text.str(), path);
}

bool AudioMixer::LoadSetup(std::string_view jsonText, std::string_view sourceName) {
    // Everything is built in `loaded` first, so failing at any entry leaves the current groups and
    // gains as they were.
    auto fail = [&](const std::string& reason) {
        Log::Error("AudioMixer: ", sourceName, ": ", reason);
        return false;
    };
    // With exceptions turned off, bad JSON comes back as a discarded value. The type checks below
    // matter for the same reason: get() on a value of the wrong type would throw.
    nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, false);
    if (doc.is_discarded()) return fail("is not valid JSON");
    if (!doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array())
        return fail("needs an object with a \"groups\" array");

    // Master is always the root at index 0, listed in the file or not.
    std::vector<Group> loaded{{"Master", InvalidGroup, "", 0.0f}};
    // Sees only the groups accepted so far. A parent listed later, or a group naming itself, is
    // therefore not found, which rules out cycles.
    auto find = [&](const std::string& name) -> AudioGroupId {
        for (size_t i = 0; i < loaded.size(); ++i)
            if (loaded[i].name == name) return static_cast<AudioGroupId>(i);
        return InvalidGroup;
    };
    for (size_t index = 0; index < doc["groups"].size(); ++index) {
        const auto& entry = doc["groups"][index];
        std::string where = "groups[" + std::to_string(index) + "]";
        if (!entry.is_object()) return fail(where + " is not an object");
        if (!entry.contains("name") || !entry["name"].is_string() || entry["name"].get<std::string>().empty())
            return fail(where + " needs a non-empty \"name\"");
        std::string name = entry["name"].get<std::string>();
        where += " (\"" + name + "\")";

        Group group{name, Master, "", 0.0f};
        if (entry.contains("volume")) {
            if (!entry["volume"].is_number()) return fail(where + ": \"volume\" must be a number of decibels");
            group.decibels = entry["volume"].get<float>();
        }
        if (entry.contains("volumeParameter")) {
            if (!entry["volumeParameter"].is_string() || entry["volumeParameter"].get<std::string>().empty())
                return fail(where + ": \"volumeParameter\" must be a non-empty string");
            group.parameter = entry["volumeParameter"].get<std::string>();
            // FindParameter() stops at the first match, so a second group with the same parameter
            // could never be reached.
            for (const auto& other : loaded)
                if (other.parameter == group.parameter)
                    return fail(where + ": parameter \"" + group.parameter + "\" is already exposed by \"" +
                                other.name + "\"");
        }
        if (name == "Master") {
            if (entry.contains("parent")) return fail(where + ": Master is the root and takes no parent");
            if (index > 0) return fail(where + ": Master must be the first group listed");
            group.parent = InvalidGroup;
            // Overwrites the root in place instead of appending, so Master keeps index 0, the
            // parent that other entries default to.
            loaded[0] = group;
            continue;
        }
        if (find(name) != InvalidGroup) return fail(where + ": a group of that name is already defined");
        if (entry.contains("parent")) {
            if (!entry["parent"].is_string()) return fail(where + ": \"parent\" must be a group name");
            group.parent = find(entry["parent"].get<std::string>());
            if (group.parent == InvalidGroup)
                return fail(where + ": parent \"" + entry["parent"].get<std::string>() +
                            "\" is not a group listed before it");
        }
        // The count includes Master, leaving room for 31 others. Publish() indexes an array of
        // MaxGroups by group, so a longer list would run past its end.
        if (loaded.size() >= static_cast<size_t>(MaxGroups))
            return fail("has more than " + std::to_string(MaxGroups) + " groups");
        loaded.push_back(std::move(group));
    }
    groups = std::move(loaded);
    Publish();
    return true;
}

int AudioMixer::FindParameter(std::string_view name) const {
    // Groups without a parameter hold an empty string, which an empty name would otherwise match.
    if (name.empty()) return InvalidGroup;
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].parameter == name) return static_cast<int>(i);
    return InvalidGroup;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    int group = FindParameter(name);
    if (group == InvalidGroup) {
        Log::Warning("AudioMixer: no exposed parameter named \"", name, "\"");
        return false;
    }
    if (std::isnan(decibels)) {
        Log::Warning("AudioMixer: \"", name, "\" cannot be set to NaN");
        return false;
    }
    // Stored unclamped: after setting 30, GetFloat() returns 30 while the gain is held at that of
    // 20 dB.
    groups[group].decibels = decibels;
    Publish();
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    int group = FindParameter(name);
    if (group == InvalidGroup) return false;
    decibels = groups[group].decibels;
    return true;
}

bool AudioMixer::HasParameter(std::string_view name) const { return FindParameter(name) != InvalidGroup; }

AudioGroupId AudioMixer::FindGroup(std::string_view name) const {
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].name == name) return static_cast<AudioGroupId>(i);
    return InvalidGroup;
}

const std::string& AudioMixer::GroupName(AudioGroupId group) const {
    return group >= 0 && group < GroupCount() ? groups[group].name : emptyName;
}

AudioGroupId AudioMixer::GroupParent(AudioGroupId group) const {
    return group >= 0 && group < GroupCount() ? groups[group].parent : InvalidGroup;
}

float AudioMixer::GroupGain(AudioGroupId group) const {
    // Checked against MaxGroups, not the group count, because the list belongs to the main thread.
    // Ids between the two are covered by the filler values from Publish().
    if (group < 0 || group >= MaxGroups) group = Master;
    return effectiveGain[group].load(std::memory_order_relaxed);
}

float AudioMixer::DecibelsToGain(float decibels) {
    if (!(decibels > SilenceDecibels)) return 0.0f;  // also catches NaN
    // For example, -6 dB gives 10^(-0.3), about 0.5, and 20 dB or more gives 10.
    return std::pow(10.0f, std::min(decibels, MaxDecibels) / 20.0f);
}

void AudioMixer::Publish() {
    // Parents are always listed before their children, so one forward pass is enough.
    std::array<float, MaxGroups> gains{};
    for (size_t i = 0; i < groups.size(); ++i) {
        float own = DecibelsToGain(groups[i].decibels);
        // With Master at -6 dB and SFX at -3 dB, SFX gets about 0.708 * 0.501 = 0.355.
        gains[i] = groups[i].parent == InvalidGroup ? own : own * gains[groups[i].parent];
    }
    for (size_t i = groups.size(); i < gains.size(); ++i) gains[i] = gains[Master];
    // Finished values are stored one by one, so a reader never meets a half-computed gain, though
    // it may briefly see new gains for some groups and old ones for others.
    for (size_t i = 0; i < gains.size(); ++i) effectiveGain[i].store(gains[i], std::memory_order_relaxed);
}

}  // namespace Engine
