/*
 * Turns a relative link into a local path, and a folder name back into a project number. Resolve
 * works in two stages: a helper first judges the link's spelling without touching the disk and
 * splits it into parts, then the parts are walked down from the data folder, each examined on disk
 * before the next is appended. The first failure ends the walk and leaves its reason in the
 * caller's string; folders created before it stay.
 */
#include "Tollgate/HalvaneAds/CreativeFiles.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace HalvaneInteractive::HalvaneAds::CreativeFiles {

namespace fs = std::filesystem;

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The link's parts, or nullopt with `why` when its spelling alone is unsafe. Empty and "."
// parts are dropped: "2001//./icon.png" is "2001/icon.png".
std::optional<std::vector<std::string>> Parts(std::string_view link, std::string& why) {
    if (link.empty()) {
        why = "it is empty";
        return std::nullopt;
    }
    if (link.front() == '/') {
        why = "it is an absolute path";
        return std::nullopt;
    }
    // Bytes from 0x80 up, as in UTF-8 names, must pass; without the cast to unsigned they would be
    // negative where char is signed and count as control characters.
    for (char c : link) {
        if (c == '\\') why = "it holds a backslash";
        else if (c == ':') why = "it holds a colon (a drive letter)";
        else if (c == '\0') why = "it holds a NUL character";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) why = "it holds a control character";
        if (!why.empty()) return std::nullopt;
    }
    std::vector<std::string> parts;
    for (std::size_t begin = 0; begin <= link.size();) {
        // After the last slash find gives npos, which min clamps to the length, so begin ends one
        // past it and the loop stops.
        std::size_t end = std::min(link.find('/', begin), link.size());
        std::string_view part = link.substr(begin, end - begin);
        if (part == "..") {
            why = "it holds \"..\"";
            return std::nullopt;
        }
        if (!part.empty() && part != ".") parts.emplace_back(part);
        begin = end + 1;
    }
    return parts;
}

}  // namespace

std::optional<fs::path> Resolve(const fs::path& dataFolder, std::string_view fileLink, std::int32_t project,
                                std::string& why, Folders folders) {
    // Parts takes a non-empty reason as a refusal, so a leftover one would reject every link at
    // its first character.
    why.clear();
    if (dataFolder.empty()) {
        why = "the data folder is unavailable";
        return std::nullopt;
    }
    auto parts = Parts(fileLink, why);
    if (!parts) return std::nullopt;
    const std::string projectFolder = std::to_string(project);
    // Compared as text: for project 2001, "02001/icon.png" is refused, and so is "2001/", which
    // leaves only one part.
    if (parts->size() < 2 || parts->front() != projectFolder) {
        why = "it does not name a file inside the project's folder " + projectFolder;
        return std::nullopt;
    }
    // Walk the path one level at a time: no part may be a link (only a link can lead a path
    // without ".." elsewhere), and a missing folder is created only once its parent passed.
    fs::path path = dataFolder;
    for (std::size_t i = 0; i < parts->size(); ++i) {
        path /= (*parts)[i];
        const bool leaf = i + 1 == parts->size();
        std::error_code ec;
        // Reports a link itself; status() would follow it and describe its target.
        const fs::file_status status = fs::symlink_status(path, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            why = "its path cannot be examined (" + ec.message() + ")";
            return std::nullopt;
        }
        if (fs::is_symlink(status)) {
            why = "it passes through a link";
            return std::nullopt;
        }
        if (fs::exists(status) && !leaf && !fs::is_directory(status)) {
            why = "a part of its path is not a folder";
            return std::nullopt;
        }
        if (fs::exists(status) && leaf && !fs::is_regular_file(status)) {
            why = "something other than a file is at its path";
            return std::nullopt;
        }
        // create_directory also returns false without an error when the folder already exists, so
        // only a set ec counts as failure.
        if (!fs::exists(status) && !leaf && folders == Folders::Create && !fs::create_directory(path, ec) && ec) {
            why = "its folder cannot be created (" + ec.message() + ")";
            return std::nullopt;
        }
    }
    return path;
}

std::optional<std::int32_t> ProjectOfFolder(std::string_view name) {
    while (!name.empty() && IsSpace(name.front())) name.remove_prefix(1);
    while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
    bool negative = false;
    if (!name.empty() && (name.front() == '+' || name.front() == '-')) {
        negative = name.front() == '-';
        name.remove_prefix(1);
    }
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : name) {
        value = value * 10 + (c - '0');
        // Checked after each digit, so value cannot overflow. 2147483648 itself passes here
        // because "-2147483648" is valid; the range check below refuses it without the minus.
        if (value > std::int64_t{1} << 31) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace HalvaneInteractive::HalvaneAds::CreativeFiles
