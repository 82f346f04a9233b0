/*
 * Works out the base addresses of two servers and builds each request's URL from them. A request
 * joins its path to an override or, when that is empty, to settings that the first need loads into
 * one function-local state object. Overrides and loaded settings pass the same address check, so
 * Join gets the same shape of address from either source. Reset empties the state, and the next
 * lookup without an override reads the asset and the variables again.
 */
#include "shared/ProductServer.h"

#include <cstdlib>

#include "engine/Content/RecordAsset.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "shared/SharedStartup.h"

namespace HalvaneInteractive::Shared {

namespace {

struct Addresses {
    std::shared_ptr<ServerSettings> settings;  // the asset's addresses, after the variables
    std::string baseOverride;
    std::string regionOverride;
};

Addresses& State() {
    static Addresses state;
    return state;
}

void ResetOnTeardown() { ProductServer::Reset(); }

// `slot` from the environment variable when it holds a valid address; a set but invalid one is
// reported and ignored.
void TakeVariable(std::string& slot, const char* variable) {
    const char* value = std::getenv(variable);
    // An unset variable and an empty one are treated alike: the slot keeps its address and nothing
    // is logged.
    if (!value || !*value) return;
    if (ProductServer::IsValidAddress(value)) {
        slot = value;
        return;
    }
    Engine::Log::Warning("ProductServer: ", variable, " '", value, "' is no http(s) address; using ", slot);
}

void CheckAsset(std::string& slot, const char* field) {
    if (ProductServer::IsValidAddress(slot)) return;
    Engine::Log::Warning("ServerSettings: ", field, " '", slot, "' is no http(s) address; using ",
                         ServerSettings::LoopbackAddress);
    slot = ServerSettings::LoopbackAddress;
}

const ServerSettings& Settings() {
    Addresses& s = State();
    // Loaded once and then kept, the defaults for a missing asset included. A later change to an
    // environment variable shows only after Reset.
    if (!s.settings) {
        s.settings = ServerSettings::LoadAsset(ServerSettings::ResourcePath);
        if (!s.settings) s.settings = std::make_shared<ServerSettings>();
        // The asset's values are checked before the variables are read: TakeVariable leaves the
        // slot alone on a bad value and names it in its warning, so the slot must already hold an
        // address that can be used.
        CheckAsset(s.settings->ProductServer, "ProductServer");
        CheckAsset(s.settings->RegionServer, "RegionServer");
        TakeVariable(s.settings->ProductServer, ServerSettings::ServerVariable);
        TakeVariable(s.settings->RegionServer, ServerSettings::RegionServerVariable);
    }
    return *s.settings;
}

std::string Join(std::string_view base, std::string_view path) {
    std::string url(base);
    if (!url.empty() && url.back() == '/') url.pop_back();
    if (!path.empty() && path.front() != '/') url += '/';
    url += path;
    return url;
}

bool SetOverride(std::string& slot, std::string_view address) {
    // An empty address skips the check because an empty slot is what BaseAddress and RegionAddress
    // read as "no override".
    if (!address.empty() && !ProductServer::IsValidAddress(address)) return false;
    slot = address;
    return true;
}

}  // namespace

const Engine::Subsystem ProductServerSubsystem{"ProductServer", nullptr, &ResetOnTeardown};

std::shared_ptr<ServerSettings> ServerSettings::LoadAsset(const std::string& resourcePath) {
    return Engine::LoadRecordAsset<ServerSettings>(resourcePath);
}

const std::string& ProductServer::BaseAddress() {
    const Addresses& s = State();
    // With an override set, the settings are not loaded at all. The result refers to a string
    // inside the shared state, which a new override or Reset can change or free, so copy it to
    // keep it.
    return s.baseOverride.empty() ? Settings().ProductServer : s.baseOverride;
}

const std::string& ProductServer::RegionAddress() {
    const Addresses& s = State();
    return s.regionOverride.empty() ? Settings().RegionServer : s.regionOverride;
}

bool ProductServer::SetBaseAddress(std::string_view address) { return SetOverride(State().baseOverride, address); }

bool ProductServer::SetRegionAddress(std::string_view address) { return SetOverride(State().regionOverride, address); }

bool ProductServer::IsValidAddress(std::string_view address) {
    std::string_view rest;
    if (address.starts_with("http://"))
        rest = address.substr(7);
    else if (address.starts_with("https://"))
        rest = address.substr(8);
    else
        return false;
    if (rest.ends_with('/')) rest.remove_suffix(1);
    if (rest.empty()) return false;
    std::string_view host = rest;
    // The last colon starts a port unless a ']' follows it. "[::1]" is therefore all host, while
    // "[::1]:8640" splits into "[::1]" and "8640".
    if (size_t colon = rest.rfind(':'); colon != std::string_view::npos && rest.find(']', colon) == std::string_view::npos) {
        host = rest.substr(0, colon);
        std::string_view port = rest.substr(colon + 1);
        // Five digits at most keep the value within 99999, so it cannot overflow; the range check
        // then refuses the likes of 70000.
        if (port.empty() || port.size() > 5) return false;
        int value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) return false;
    }
    if (host.empty()) return false;
    // A host name, an IPv4 address or a bracketed IPv6 address: no user part, path, query or fragment.
    auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return false;
        for (char c : host.substr(1, host.size() - 2))
            if (!isHex(c) && c != ':' && c != '.') return false;
        return true;
    }
    for (char c : host) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!plain) return false;
    }
    return true;
}

std::shared_ptr<Engine::WebRequest> ProductServer::Post(std::string_view path, const Engine::WebRequest::Fields& fields) {
    return Engine::WebRequest::Post(Url(path), fields);
}

std::shared_ptr<Engine::WebRequest> ProductServer::Get(std::string_view path) { return Engine::WebRequest::Get(Url(path)); }

std::shared_ptr<Engine::WebRequest> ProductServer::GetRegion(std::string_view path) {
    return Engine::WebRequest::Get(Join(RegionAddress(), path));
}

std::string ProductServer::Url(std::string_view path) { return Join(BaseAddress(), path); }

void ProductServer::Reset() { State() = Addresses{}; }

}  // namespace HalvaneInteractive::Shared
