#pragma once
// Output groups and their exposed volume parameters.
//
// Every voice routes to one group; a group's gain is its own level times its parent's, up to
// "Master" (group 0, the root). Levels are in decibels: 0 dB is unity gain, gain = 10^(dB/20),
// and -80 dB or below is silence. Which parameter drives which group is data, a set-up asset:
//
//   { "groups": [
//       { "name": "Master" },
//       { "name": "Music", "parent": "Master", "volumeParameter": "MusicVolume" },
//       { "name": "SFX",   "volumeParameter": "SFXVolume", "volume": -3 } ] }
//
// "parent" defaults to "Master" and must name a group listed earlier; "volume" is the authored
// level in dB (default 0) and the parameter's value until SetFloat changes it; unknown keys are
// ignored. Without a set-up the mixer has Master, Music and SFX and no exposed parameters.
//
// Threading: everything but GroupGain is main-thread only. GroupGain reads published atomics
// and is what the mixing thread calls; a set-up should be loaded before voices route to it.
#include <array>
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Index of a mixer group; 0 is Master. -1 (InvalidGroup) when a lookup fails.
using AudioGroupId = int;

class AudioMixer {
public:
    static constexpr int MaxGroups = 32;
    static constexpr AudioGroupId Master = 0;
    static constexpr AudioGroupId InvalidGroup = -1;
    // Levels at or below this are silence.
    static constexpr float SilenceDecibels = -80.0f;
    // Levels above this are held here (a safety limit against deafening boosts).
    static constexpr float MaxDecibels = 20.0f;

    // The default layout: Master, Music and SFX (both under Master), all at 0 dB.
    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Replaces the groups and parameters with the set-up in the JSON file. On any error the
    // current layout stays, one error line names the file and the reason, and false is returned.
    bool LoadSetupFile(const std::string& path);
    // Same for JSON text; `sourceName` names it in error lines.
    bool LoadSetup(std::string_view json, std::string_view sourceName);
    // Back to the default layout with every level at 0 dB.
    void ResetToDefault();

    // Sets an exposed parameter, in dB, and with it its group's level. False (and a warning)
    // for an unknown name or a NaN value.
    bool SetFloat(std::string_view name, float decibels);
    // The parameter's last set value (or its authored level). False for an unknown name.
    bool GetFloat(std::string_view name, float& decibels) const;
    // True when the set-up exposes a parameter of that name.
    bool HasParameter(std::string_view name) const;

    // Group of that name, or InvalidGroup.
    AudioGroupId FindGroup(std::string_view name) const;
    // Number of groups; ids run from 0 to GroupCount() - 1.
    int GroupCount() const { return static_cast<int>(groups.size()); }
    // Name of a group ("" for an invalid id).
    const std::string& GroupName(AudioGroupId group) const;
    // Parent of a group; InvalidGroup for Master and invalid ids.
    AudioGroupId GroupParent(AudioGroupId group) const;
    // Linear gain of a group including all its ancestors. Any thread. Ids that name no group
    // (for instance after a smaller set-up was loaded) get Master's gain.
    float GroupGain(AudioGroupId group) const;

    // 10^(dB/20), held at MaxDecibels; 0 at or below SilenceDecibels and for NaN.
    static float DecibelsToGain(float decibels);

private:
    struct Group {
        std::string name;
        AudioGroupId parent = InvalidGroup;
        std::string parameter;  // exposed volume parameter, may be empty
        float decibels = 0.0f;  // current level
    };
    // Index of the group exposing the parameter, or InvalidGroup.
    int FindParameter(std::string_view name) const;
    void Publish();

    std::vector<Group> groups;
    std::array<std::atomic<float>, MaxGroups> effectiveGain{};
};

}  // namespace Engine
