#pragma once
// Fault switches of the stand-in product server, per request path: an HTTP status, a delay, a
// dropped connection, a truncated body or a fixed reply (an error word, a broken line).
//
//   --fault /ptk/fetchproject.php:status=500
//   --fault '*:delay=5000'
//   --fault /tg/fetchServerAdIds.php:reply=Invalid project
//
// A control file holds the same as JSON and may be edited while the server runs:
//   {"/ptk/fetchproject.php": {"status": 500, "delay_ms": 5000, "drop": false,
//                              "truncate": false, "reply": "Sorry"}}
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace StandIn {

struct Fault {
    int status = 0;                    // answer with this HTTP status; 0 keeps the normal one
    int delayMs = 0;                   // wait this long before answering
    bool drop = false;                 // close the connection without any reply
    bool truncate = false;             // announce the whole body, send half of it, close
    std::optional<std::string> reply;  // this body instead of the data folder's answer

    bool Empty() const { return status == 0 && delayMs == 0 && !drop && !truncate && !reply; }
    // "status=500,delay=5000,...", the flag form; "" when empty.
    std::string Describe() const;
};

class FaultTable {
public:
    // Every path the game uses answers to the key of its own path; creative downloads share
    // CreativesKey, and AnyPathKey applies where a path has no entry of its own.
    static constexpr const char* CreativesKey = "/halvaneads/ads/";
    static constexpr const char* AnyPathKey = "*";

    // One --fault value "PATH:SWITCHES", SWITCHES a comma list of status=N (100..599), delay=MS, drop,
    // truncate and reply=TEXT (last: the text runs to the end). False with `error` when malformed.
    bool AddFlag(std::string_view text, std::string& error);
    // A control file's text (see above); an empty text is an empty table. None with `error`.
    static std::optional<FaultTable> FromJson(std::string_view text, std::string& error);

    // Replaces the entry of `key` (an empty fault removes it).
    void Set(const std::string& key, Fault fault);
    void Clear() { entries.clear(); }
    // Entries of `other` replace those of the same key.
    void MergeFrom(const FaultTable& other);
    // The fault of a request path: its own entry, else CreativesKey for a creative, else AnyPathKey.
    // Null when nothing applies.
    const Fault* Find(std::string_view path) const;

private:
    std::map<std::string, Fault, std::less<>> entries;
};

}  // namespace StandIn
