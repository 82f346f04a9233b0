/*
 * Writes the record of a run as a byte stream and reads it back, checking fields on the way. The
 * stream is the magic, a format version and then records of tag, length and payload: one header,
 * data files, the records of each frame closed by a frame end, and an end record with the frame
 * count. The append functions only add to a string, so a run can be written piece by piece in that
 * order. Parse gathers records into an open frame until its end arrives; a stream cut off after
 * frames began still yields the finished ones.
 */
#include "engine/Replay/RunRecord.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/Content/Json.h"

namespace Engine {

namespace {

// These letters are the bytes stored in records, so changing one makes existing records
// unreadable. Parse refuses a letter it does not know, so a new one calls for a new FormatVersion
// too.
enum class Tag : char {
    Header = 'H',
    File = 'D',
    Input = 'I',
    Screen = 'S',
    Pause = 'P',
    Reply = 'W',
    Clock = 'C',
    TraceLine = 'T',
    FrameEnd = 'F',
    End = 'E',
};

constexpr std::uint64_t MaxFingerId = 1u << 20;
constexpr std::uint64_t MaxScreenSide = 1u << 16;

// Seven bits per byte, lowest first, with the top bit set while more follow: 300 is written as AC
// 02, and values below 128 take one byte.
void PutVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// Stores the value's bytes little-endian on any machine. T's size is part of the format: changing
// the type of a recorded field changes the layout that Reader::Fixed expects.
template <class T> void PutFixed(std::string& out, T value) {
    auto bits = std::bit_cast<std::array<char, sizeof(T)>>(value);
    if constexpr (std::endian::native == std::endian::big) std::reverse(bits.begin(), bits.end());
    out.append(bits.data(), bits.size());
}

// One record: tag, payload length, payload. `scratch` holds the payload while it is built.
template <class Fill> void PutRecord(std::string& out, Tag tag, std::string& scratch, Fill fill) {
    scratch.clear();
    fill(scratch);
    out.push_back(static_cast<char>(tag));
    PutVarint(out, scratch.size());
    out += scratch;
}

// Reads a payload; every getter fails (and stays failed) instead of reading past the end.
struct Reader {
    std::string_view data;
    bool ok = true;

    bool Varint(std::uint64_t& v) {
        v = 0;
        // Ten groups of seven bits cover 64 bits; a tenth byte that still asks for more fails
        // instead of shifting out of range.
        for (int shift = 0; shift < 64; shift += 7) {
            if (data.empty()) return ok = false;
            auto byte = static_cast<unsigned char>(data.front());
            data.remove_prefix(1);
            v |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return ok;
        }
        return ok = false;
    }
    template <class T> bool Fixed(T& value) {
        if (data.size() < sizeof(T)) return ok = false;
        std::array<char, sizeof(T)> bits;
        std::memcpy(bits.data(), data.data(), sizeof(T));
        if constexpr (std::endian::native == std::endian::big) std::reverse(bits.begin(), bits.end());
        value = std::bit_cast<T>(bits);
        data.remove_prefix(sizeof(T));
        return ok;
    }
    bool Bytes(std::uint64_t n, std::string& out) {
        if (n > data.size()) return ok = false;
        out.assign(data.substr(0, n));
        data.remove_prefix(n);
        return ok;
    }
    bool String(std::string& out) {
        std::uint64_t n = 0;
        return Varint(n) && Bytes(n, out);
    }
};

bool Finite(float f) { return std::isfinite(f); }

bool ParseInput(Reader& c, InputEvent& e) {
    std::uint8_t kind = 0, key = 0, down = 0, phase = 0;
    std::int8_t button = 0;
    std::uint64_t finger = 0;
    float x = 0, y = 0;
    // Reads in the order AppendFrame writes, which && guarantees. button is read as one byte, so
    // InputEvent's field must stay that wide.
    if (!(c.Fixed(kind) && c.Fixed(key) && c.Fixed(down) && c.Fixed(button) && c.Fixed(phase) && c.Varint(finger) &&
          c.Fixed(x) && c.Fixed(y)))
        return false;
    // The enumerators Touch and Canceled serve as upper bounds, so a kind or phase added after
    // them is refused until these checks move. e is written only once all checks pass.
    if (kind > static_cast<int>(InputEvent::Kind::Touch) || key >= KeyCount || down > 1 || button < -1 ||
        button >= Input::MouseButtonCount || phase > static_cast<int>(TouchPhase::Canceled) || finger > MaxFingerId ||
        !Finite(x) || !Finite(y))
        return false;
    e.kind = static_cast<InputEvent::Kind>(kind);
    e.key = static_cast<Key>(key);
    e.down = down != 0;
    e.button = button;
    e.phase = static_cast<TouchPhase>(phase);
    e.fingerId = static_cast<int>(finger);
    e.position = {x, y};
    return true;
}

bool ParseHeader(std::string_view text, RunRecord& r, std::string& error) {
    // Parsing without exceptions yields a discarded value on bad JSON; the condition below tests
    // for that and for an object first, before it looks up keys.
    Json j = Json::parse(text, nullptr, false);
    auto isString = [&](const char* k) { return j.contains(k) && j[k].is_string(); };
    auto isStrings = [&](const char* k) {
        if (!j.contains(k) || !j[k].is_array()) return false;
        for (const Json& v : j[k])
            if (!v.is_string()) return false;
        return true;
    };
    if (j.is_discarded() || !j.is_object() || !isString("build") || !isStrings("args") || !isStrings("omitted") ||
        !isString("dataFolder") || !isString("resourcesFolder") || !j.contains("seed") ||
        !j["seed"].is_number_unsigned() || j["seed"].get<std::uint64_t>() > UINT32_MAX || !j.contains("headless") ||
        !j["headless"].is_boolean()) {
        error = "its header is damaged";
        return false;
    }
    r.build = j["build"].get<std::string>();
    r.args = j["args"].get<std::vector<std::string>>();
    r.omitted = j["omitted"].get<std::vector<std::string>>();
    r.seed = j["seed"].get<std::uint32_t>();
    r.headless = j["headless"].get<bool>();
    r.dataFolder = j["dataFolder"].get<std::string>();
    r.resourcesFolder = j["resourcesFolder"].get<std::string>();
    return true;
}

// A data file's path must stay inside the folder a replay puts it in.
bool SafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The <= lets a trailing slash count: "a/" yields "a" and then an empty part, which is
    // refused, as are "a//b" and "../a".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

void RecordedFrame::Clear() {
    delta = 0;
    input.clear();
    screen.reset();
    paused.reset();
    replies.clear();
    clock.clear();
    trace.clear();
}

bool RecordedFrame::Empty() const {
    return input.empty() && !screen && !paused && replies.empty() && clock.empty() && trace.empty();
}

namespace RecordEncoding {

void AppendHeader(std::string& out, const RunRecord& r) {
    out += RunRecord::Magic;
    PutVarint(out, RunRecord::FormatVersion);
    Json header = {{"build", r.build},           {"args", r.args},
                   {"seed", r.seed},             {"headless", r.headless},
                   {"dataFolder", r.dataFolder}, {"resourcesFolder", r.resourcesFolder},
                   {"omitted", r.omitted}};
    std::string scratch;
    // replace turns bytes that are not valid UTF-8 into the replacement character; by default dump
    // would throw on them, for example for an odd path in args.
    PutRecord(out, Tag::Header, scratch, [&](std::string& p) { p = header.dump(-1, ' ', false, Json::error_handler_t::replace); });
    for (const RecordedFile& f : r.files)
        PutRecord(out, Tag::File, scratch, [&](std::string& p) {
            // Only the path carries a length; the file's bytes are the rest of the payload.
            // "a.txt" with 100 bytes makes a payload of 1 + 5 + 100 = 106.
            PutVarint(p, f.path.size());
            p += f.path;
            p += f.bytes;
        });
}

// Parse sorts records by tag, so order is kept within one kind but not between, say, inputs and
// replies. With closeFrame false no frame end is written and the records stay in the open frame;
// followed by AppendEnd they become the run's shutdown part.
void AppendFrame(std::string& out, const RecordedFrame& f, bool closeFrame) {
    // A frame's records are small, except replies; the scratch buffer lives with the thread so
    // a warm recorder allocates nothing for a quiet frame.
    static thread_local std::string scratch;
    for (const InputEvent& e : f.input)
        PutRecord(out, Tag::Input, scratch, [&](std::string& p) {
            PutFixed(p, static_cast<std::uint8_t>(e.kind));
            PutFixed(p, static_cast<std::uint8_t>(e.key));
            PutFixed(p, static_cast<std::uint8_t>(e.down));
            PutFixed(p, e.button);
            PutFixed(p, static_cast<std::uint8_t>(e.phase));
            PutVarint(p, static_cast<std::uint64_t>(e.fingerId < 0 ? 0 : e.fingerId));
            PutFixed(p, e.position.x);
            PutFixed(p, e.position.y);
        });
    if (f.screen)
        PutRecord(out, Tag::Screen, scratch, [&](std::string& p) {
            PutVarint(p, static_cast<std::uint64_t>(f.screen->first));
            PutVarint(p, static_cast<std::uint64_t>(f.screen->second));
        });
    if (f.paused) PutRecord(out, Tag::Pause, scratch, [&](std::string& p) { PutFixed(p, static_cast<std::uint8_t>(*f.paused)); });
    for (const WebReply& w : f.replies)
        PutRecord(out, Tag::Reply, scratch, [&](std::string& p) {
            PutVarint(p, w.sequence);
            PutVarint(p, static_cast<std::uint64_t>(w.status < 0 ? 0 : w.status));
            // Bit 0 is a network error, bit 1 an HTTP error; both together give 3, the highest
            // value Parse accepts.
            PutFixed(p, static_cast<std::uint8_t>((w.networkError ? 1 : 0) | (w.httpError ? 2 : 0)));
            PutVarint(p, w.error.size());
            p += w.error;
            p += w.body;
        });
    for (std::int64_t t : f.clock) PutRecord(out, Tag::Clock, scratch, [&](std::string& p) { PutFixed(p, t); });
    for (const std::string& line : f.trace) PutRecord(out, Tag::TraceLine, scratch, [&](std::string& p) { p = line; });
    // Must come last: Parse closes the frame here, and records after it belong to the next one.
    if (closeFrame) PutRecord(out, Tag::FrameEnd, scratch, [&](std::string& p) { PutFixed(p, f.delta); });
}

// frames must equal the number of closed frames written before, or Parse refuses the whole record.
void AppendEnd(std::string& out, std::uint64_t frames) {
    std::string scratch;
    PutRecord(out, Tag::End, scratch, [&](std::string& p) { PutVarint(p, frames); });
}

// Cuts the member out of a JSON line: {"a":1,"realtime":5.2,"b":2} becomes {"a":1,"b":2}. The key
// starts with a comma, so a first member is not matched, and the value must hold no comma.
void RemoveRealtime(std::string& line) {
    static constexpr std::string_view key = ",\"realtime\":";
    const size_t at = line.find(key);
    if (at == std::string::npos) return;
    const size_t end = line.find(',', at + key.size());
    // With no comma after it the member is the last, and stopping at size - 1 keeps the closing
    // brace; the line must therefore end in that brace, without a newline.
    line.erase(at, (end == std::string::npos ? line.size() - 1 : end) - at);
}

}  // namespace RecordEncoding

std::optional<RunRecord> RunRecord::Parse(std::string_view bytes, std::string& error) {
    if (bytes.size() < Magic.size() || bytes.substr(0, Magic.size()) != Magic) {
        error = "it is not a record of a run of this game";
        return std::nullopt;
    }
    Reader in{bytes.substr(Magic.size())};
    std::uint64_t version = 0;
    if (!in.Varint(version)) {
        error = "it is cut off in its header";
        return std::nullopt;
    }
    if (version != FormatVersion) {
        error = "it is in record format " + std::to_string(version) + "; this build reads format " +
                std::to_string(FormatVersion);
        return std::nullopt;
    }
    RunRecord r;
    RecordedFrame frame;
    bool header = false;
    bool framesBegun = false;
    auto damaged = [&](const std::string& what) {
        // in has already moved past the record, so the offset marks its end: 100 bytes with 40
        // left reports byte 60.
        error = "it is damaged (" + what + " at byte " + std::to_string(bytes.size() - in.data.size()) + ")";
        return std::nullopt;
    };
    while (!in.data.empty()) {
        const auto tag = static_cast<Tag>(in.data.front());
        in.data.remove_prefix(1);
        std::uint64_t length = 0;
        if (!in.Varint(length) || length > in.data.size()) {
            // The run stopped in the middle of writing this record: what came before stands.
            if (!framesBegun) {
                error = "it is cut off before its first frame";
                return std::nullopt;
            }
            // The records of the unfinished frame are dropped with the local frame, and complete
            // stays false.
            break;
        }
        // c sees this payload alone, so a bad field cannot read into the next record. Cases with a
        // fixed layout also require c to end up empty, which refuses surplus bytes.
        Reader c{in.data.substr(0, length)};
        in.data.remove_prefix(length);
        if (!header && tag != Tag::Header) return damaged("no header");
        if (r.complete) return damaged("data after the end");
        // Tags that stand outside frames are handled here and continue; the rest go on to mark
        // that frames have begun, after which data files are refused.
        switch (tag) {
        case Tag::Header:
            if (header) return damaged("a second header");
            if (!ParseHeader(c.data, r, error)) return std::nullopt;
            header = true;
            continue;
        case Tag::File: {
            RecordedFile f;
            if (framesBegun || !c.String(f.path) || !SafeRelativePath(f.path) || c.data.size() > MaxFileBytes)
                return damaged("a bad data file");
            f.bytes.assign(c.data);
            r.files.push_back(std::move(f));
            continue;
        }
        case Tag::End: {
            std::uint64_t count = 0;
            if (!c.Varint(count) || !c.data.empty() || count != r.frames.size()) return damaged("a bad end");
            // Records after the last frame end were never closed by a frame; they become the
            // shutdown part.
            r.shutdown = std::move(frame);
            frame.Clear();
            r.complete = true;
            continue;
        }
        default:
            break;
        }
        framesBegun = true;
        switch (tag) {
        case Tag::Input: {
            InputEvent e;
            if (!ParseInput(c, e) || !c.data.empty()) return damaged("a bad input event");
            frame.input.push_back(e);
            break;
        }
        case Tag::Screen: {
            std::uint64_t w = 0, h = 0;
            if (!c.Varint(w) || !c.Varint(h) || !c.data.empty() || w < 1 || h < 1 || w > MaxScreenSide ||
                h > MaxScreenSide)
                return damaged("a bad screen size");
            frame.screen = {static_cast<int>(w), static_cast<int>(h)};
            break;
        }
        case Tag::Pause: {
            std::uint8_t p = 0;
            if (!c.Fixed(p) || !c.data.empty() || p > 1) return damaged("a bad pause");
            frame.paused = p != 0;
            break;
        }
        case Tag::Reply: {
            WebReply w;
            std::uint64_t status = 0, errorLength = 0;
            std::uint8_t flags = 0;
            if (!c.Varint(w.sequence) || !c.Varint(status) || !c.Fixed(flags) || !c.Varint(errorLength) ||
                !c.Bytes(errorLength, w.error) || status > 999 || flags > 3 || w.sequence == 0)
                return damaged("a bad web reply");
            w.status = static_cast<int>(status);
            w.networkError = flags & 1;
            w.httpError = flags & 2;
            w.body.assign(c.data);
            frame.replies.push_back(std::move(w));
            break;
        }
        case Tag::Clock: {
            std::int64_t t = 0;
            if (!c.Fixed(t) || !c.data.empty()) return damaged("a bad clock reading");
            frame.clock.push_back(t);
            break;
        }
        case Tag::TraceLine:
            frame.trace.emplace_back(c.data);
            break;
        case Tag::FrameEnd: {
            float delta = 0;
            // Finite is tested as well because NaN would pass both comparisons.
            if (!c.Fixed(delta) || !c.data.empty() || !Finite(delta) || delta < 0 || delta > 1)
                return damaged("a bad frame length");
            frame.delta = delta;
            r.frames.push_back(std::move(frame));
            // A moved-from optional still counts as set, so without Clear this frame's screen or
            // pause would carry into the next.
            frame.Clear();
            break;
        }
        default: {
            const char c = static_cast<char>(tag);
            return damaged(std::string("an unknown record '") + (c >= 32 && c < 127 ? std::string(1, c) : "?") + "'");
        }
        }
    }
    // Reached when nothing follows the version number.
    if (!header) {
        error = "it is cut off in its header";
        return std::nullopt;
    }
    return r;
}

}  // namespace Engine
