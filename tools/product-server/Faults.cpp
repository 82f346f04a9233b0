/*
 * Turns fault switches, given as a flag or as JSON, into table entries and picks the one entry
 * that applies to a request path. Both parsers fill a local Fault, check it and store it through
 * Set, which keeps empty faults out of the table. Merging and lookup work on whole entries: two
 * faults are not combined switch by switch. The table has no lock, so callers sharing it between
 * threads must guard it.
 */
#include "tools/product-server/Faults.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace StandIn {

namespace {

// The whole text has to be a number: 500x stops before the end and is refused, as are an empty
// text and a value too large for int.
bool ParseInt(std::string_view text, int& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ValidStatus(int status) { return status >= 100 && status <= 599; }

// A delay beyond a minute would only hang whoever is waiting: a test or a player.
constexpr int MaxDelayMs = 60'000;

}  // namespace

std::string Fault::Describe() const {
    std::string out;
    auto add = [&](const std::string& item) {
        if (!out.empty()) out += ',';
        out += item;
    };
    if (status) add("status=" + std::to_string(status));
    if (delayMs) add("delay=" + std::to_string(delayMs));
    if (drop) add("drop");
    if (truncate) add("truncate");
    if (reply) add("reply=" + *reply);
    return out;
}

// The table changes only once the whole flag has passed, so a refused flag leaves it as it was.
// With *:status=500,delay=200 the key is *, the first round takes status=500 and the second
// delay=200.
bool FaultTable::AddFlag(std::string_view text, std::string& error) {
    size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        error = "a fault is PATH:SWITCHES, e.g. /ptk/fetchproject.php:status=500";
        return false;
    }
    std::string key(text.substr(0, colon));
    std::string_view switches = text.substr(colon + 1);
    Fault fault;
    while (!switches.empty()) {
        // Tested before looking for a comma, since the reply may hold commas: reply=Sorry, closed
        // is one switch.
        if (switches.starts_with("reply=")) {
            fault.reply = std::string(switches.substr(6));
            break;
        }
        size_t comma = switches.find(',');
        std::string_view item = switches.substr(0, comma);
        switches = comma == std::string_view::npos ? std::string_view() : switches.substr(comma + 1);
        if (item == "drop") {
            fault.drop = true;
        } else if (item == "truncate") {
            fault.truncate = true;
        } else if (item.starts_with("status=")) {
            if (!ParseInt(item.substr(7), fault.status) || !ValidStatus(fault.status)) {
                error = "status= needs an HTTP status from 100 to 599";
                return false;
            }
        } else if (item.starts_with("delay=")) {
            if (!ParseInt(item.substr(6), fault.delayMs) || fault.delayMs < 0 || fault.delayMs > MaxDelayMs) {
                error = "delay= needs milliseconds from 0 to " + std::to_string(MaxDelayMs);
                return false;
            }
        } else {
            error = "unknown fault '" + std::string(item) + "' (status=N, delay=MS, drop, truncate, reply=TEXT)";
            return false;
        }
    }
    // delay=0 or an empty switch list ends up here. An empty reply= does not, because a reply that
    // is set counts even without text.
    if (fault.Empty()) {
        error = "the fault for " + key + " switches nothing on";
        return false;
    }
    Set(key, std::move(fault));
    return true;
}

// One bad entry refuses the whole text, so a caller never gets half a table.
std::optional<FaultTable> FaultTable::FromJson(std::string_view text, std::string& error) {
    FaultTable table;
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return table;
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "the control file is a JSON object of paths";
        return std::nullopt;
    }
    for (const auto& [key, switches] : j.items()) {
        if (!switches.is_object()) {
            error = "the fault of " + key + " is an object";
            return std::nullopt;
        }
        Fault fault;
        for (const auto& [name, value] : switches.items()) {
            bool ok = true;
            if (name == "status") {
                ok = value.is_number_integer() && ValidStatus(value.get<int>());
                if (ok) fault.status = value.get<int>();
            } else if (name == "delay_ms") {
                // Compared as long long, so that a large number is not narrowed to int before the
                // range check.
                ok = value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() <= MaxDelayMs;
                if (ok) fault.delayMs = value.get<int>();
            } else if (name == "drop" || name == "truncate") {
                ok = value.is_boolean();
                if (ok) (name == "drop" ? fault.drop : fault.truncate) = value.get<bool>();
            } else if (name == "reply") {
                ok = value.is_string();
                if (ok) fault.reply = value.get<std::string>();
            } else {
                error = "unknown fault '" + name + "' for " + key + " (status, delay_ms, drop, truncate, reply)";
                return std::nullopt;
            }
            if (!ok) {
                error = "bad value of '" + name + "' for " + key;
                return std::nullopt;
            }
        }
        table.Set(key, std::move(fault));
    }
    return table;
}

void FaultTable::Set(const std::string& key, Fault fault) {
    if (fault.Empty())
        entries.erase(key);
    else
        entries[key] = std::move(fault);
}

// The whole fault is replaced: status=500 here and a delay of 200 in other leave just the delay.
void FaultTable::MergeFrom(const FaultTable& other) {
    for (const auto& [key, fault] : other.entries) entries[key] = fault;
}

// The most specific entry hides the others: with *:delay=5000 and status=500 for one path, that
// path answers 500 at once. The pointer leads into the map, so it is good until its entry is
// removed or the table is gone.
const Fault* FaultTable::Find(std::string_view path) const {
    if (auto it = entries.find(path); it != entries.end()) return &it->second;
    if (path.starts_with(CreativesKey))
        if (auto it = entries.find(std::string_view(CreativesKey)); it != entries.end()) return &it->second;
    if (auto it = entries.find(std::string_view(AnyPathKey)); it != entries.end()) return &it->second;
    return nullptr;
}

}  // namespace StandIn
