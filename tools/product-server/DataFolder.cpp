/*
 * Answers a product server's requests from JSON records and creative files stored below one root
 * folder. A form request goes through stages: its fields must have the expected names in the
 * expected order, its signature must match a stored project, and then records are read and turned
 * into a reply. A stage can end the request early with an Answer, which several helpers hand back
 * in a variant beside the value they would otherwise yield. Records are read from disk on each
 * call, so an edited record takes effect with the next request.
 */
#include "tools/product-server/DataFolder.h"

#include <array>
#include <charconv>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>
#include <variant>

#include <nlohmann/json.hpp>

namespace StandIn {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The count must equal the number of names: a larger one would pad the array with empty views, and
// IsOneOf would then accept an empty field. The same holds for the two lists below.
constexpr std::array<std::string_view, 4> Platforms = {"Google", "Apple", "Amazon", "UDP"};
constexpr std::array<std::string_view, 4> Brands = {"Quennick", "Vardell", "Osprain", "Thimblewick"};
constexpr std::array<std::string_view, 17> Categories = {
    "Action", "Adventure", "Arcade",     "Board",  "Card",     "Casino", "Casual",   "Education", "Music",
    "Puzzle", "Racing",    "RolePlaying", "Simulation", "Sports", "Strategy", "Trivia", "Word"};

template <size_t N>
bool IsOneOf(std::string_view value, const std::array<std::string_view, N>& names) {
    for (std::string_view name : names)
        if (value == name) return true;
    return false;
}

// Accepts text that is a number from end to end. "12a" fails because parsing stops before the end,
// a leading space or plus sign fails, and so does a value too large for int; a minus sign is
// allowed. out may already hold a partial value when this returns false, so callers must check the
// result.
bool ParseInt(std::string_view text, int& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// text goes to the client as the body, while outcome is a short label kept beside it. The status
// is left at its default; callers that need another one set it afterwards.
Answer Refuse(std::string outcome, std::string text) {
    Answer a;
    a.body = std::move(text);
    a.outcome = std::move(outcome);
    return a;
}

Answer BadRequest(std::string_view expected) {
    return Refuse("bad request", "Invalid request: expected the fields " + std::string(expected) + " in this order");
}

Answer NoData(std::string text) { return Refuse("no data", std::move(text)); }

// A record the data folder holds but cannot read is the server's own fault: it says so to the
// developer instead of answering from half a record.
Answer Broken(const fs::path& file) {
    // The body names the file without its folders, which is enough for the developer to find the
    // record.
    Answer a = Refuse("broken record", "Failed: the server's record " + file.filename().string() + " does not read");
    a.status = 500;
    return a;
}

// json holds a usable object just when both flags are false, so callers test missing and broken
// before touching it.
struct Record {
    bool missing = false;
    bool broken = false;
    Json json;
};

Record ReadRecord(const fs::path& file) {
    Record r;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        r.missing = true;
        return r;
    }
    // The final false turns parse exceptions off, so bad text yields a discarded value and not a
    // throw. An empty file therefore counts as broken, not missing.
    r.json = Json::parse(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), nullptr, false);
    // Callers look up keys by name, so a record whose top level is an array or a plain value is
    // broken too.
    r.broken = r.json.is_discarded() || !r.json.is_object();
    return r;
}

// The names of `fields`, exactly `expected` in order.
bool HasFields(const FormFields& fields, std::initializer_list<std::string_view> expected) {
    // Comparing the sizes first keeps the index below in range. It also means an extra field is
    // refused, not ignored.
    if (fields.size() != expected.size()) return false;
    size_t i = 0;
    for (std::string_view name : expected)
        if (fields[i++].first != name) return false;
    return true;
}

// Compares without stopping at the first difference, so answer times say nothing about how much
// of a guessed signature was right.
bool SameSignature(std::string_view a, std::string_view b) {
    // A length difference is recorded up front, so padding b with zeros in the loop cannot turn
    // unequal lengths into a match. Both callers pass the form's value as a, which makes the
    // number of steps depend on that value and not on the stored signature.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

// What a request may use once Authenticate has accepted it: the project's number and the folder
// its records lie in.
struct Caller {
    int projectId = 0;
    fs::path folder;
};

// The folder name is built from the parsed number and not from the form's text, so "007" leads to
// the folder "7".
fs::path ProjectFolder(const fs::path& root, int id) { return root / "projects" / std::to_string(id); }

// The project named by the form's ProjectId, once its signature matches; else the refusal.
std::variant<Caller, Answer> Authenticate(const fs::path& root, const FormFields& fields) {
    // The checks run from the form to the disk: number, platform, stored project, signature. A
    // field that is absent reads as empty text and fails the check for its value, so this does not
    // depend on HasFields having run.
    int id = 0;
    std::string_view idText = FieldValue(fields, "ProjectId").value_or("");
    if (!ParseInt(idText, id)) return Refuse("bad request", "Invalid request: ProjectId is not a whole number");
    std::string_view platform = FieldValue(fields, "Platform").value_or("");
    if (!IsOneOf(platform, Platforms))
        return Refuse("bad request", "Invalid request: unknown Platform '" + std::string(platform) + "'");
    const fs::path folder = ProjectFolder(root, id);
    const fs::path file = folder / "project.json";
    Record project = ReadRecord(file);
    if (project.missing) return Refuse("unknown project", "Invalid project: " + std::to_string(id) + " is not on this server");
    // A Signature key that is absent reads as null, fails is_string and is reported as a broken
    // record. The lookup in the comparison below relies on this check.
    if (project.broken || !project.json.value("Signature", Json()).is_string()) return Broken(file);
    if (!SameSignature(FieldValue(fields, "Signature").value_or(""), project.json["Signature"].get<std::string>()))
        return Refuse("signature mismatch", "Invalid signature: mismatch for project " + std::to_string(id));
    return Caller{id, folder};
}

// The "Data" array of a stored record, or the answer that stops the request.
std::variant<Json, Answer> StoredArray(const fs::path& file, const char* key, Answer whenMissing) {
    // The caller chooses the answer for a missing file, since its meaning differs: nothing stored
    // for one request, nothing to add for another.
    Record r = ReadRecord(file);
    if (r.missing) return whenMissing;
    if (r.broken) return Broken(file);
    // An absent key counts as an empty array, whereas a key with another type is broken. The two
    // branches yield a temporary, which the const reference keeps alive until the return.
    const Json& array = r.json.contains(key) ? r.json[key] : Json::array();
    if (!array.is_array()) return Broken(file);
    return array;
}

// An empty array gives {"Data":[]}. dump() without arguments writes no line breaks and escapes
// those inside strings, so the result is one line, which TwoLines depends on.
std::string Wrapped(const Json& array) { return Json{{"Data", array}}.dump(); }

// Two arrays of a stored record as a two-line reply. `nothing` when the record is missing, when
// both arrays are empty, or (with firstNeeded) when the first one is.
Answer TwoLines(const fs::path& file, const char* first, const char* second, const char* nothing, bool firstNeeded) {
    auto a = StoredArray(file, first, NoData(nothing));
    if (auto* stop = std::get_if<Answer>(&a)) return *stop;
    auto b = StoredArray(file, second, NoData(nothing));
    if (auto* stop = std::get_if<Answer>(&b)) return *stop;
    const Json& lineA = std::get<Json>(a);
    const Json& lineB = std::get<Json>(b);
    // With firstNeeded false, one filled array is enough and the other is sent as an empty line of
    // data. With firstNeeded true, an empty first array ends the request even if the second has
    // rows.
    if (lineA.empty() && (firstNeeded || lineB.empty())) return NoData(nothing);
    Answer answer;
    answer.body = Wrapped(lineA) + "\n" + Wrapped(lineB);
    return answer;
}

// The file of a creative: a plain relative path below ads/ (no "..", no absolute path, no hidden
// names), and only when it is there.
std::optional<fs::path> CreativeFile(const fs::path& root, std::string_view fileLink) {
    // An embedded zero byte could cut the name short when the system opens it, and a backslash
    // separates folders on some platforms but not on others, so both are turned away before the
    // text becomes a path.
    if (fileLink.empty() || fileLink.find('\0') != std::string_view::npos || fileLink.find('\\') != std::string_view::npos)
        return std::nullopt;
    // Normalising works on the text alone: "a/../b.png" becomes "b.png" and passes, while
    // "a/../../b.png" becomes "../b.png" and is caught in the loop below.
    const fs::path relative = fs::path(std::string(fileLink)).lexically_normal();
    if (relative.is_absolute() || relative.empty()) return std::nullopt;
    for (const fs::path& part : relative)
        if (part == ".." || part.string().starts_with(".")) return std::nullopt;
    fs::path file = root / "ads" / relative;
    // The error_code overload reports a failed lookup as false instead of throwing, so it ends up
    // as no file.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

Answer Reply(std::string body) {
    Answer a;
    a.body = std::move(body);
    return a;
}

}  // namespace

Answer DataFolder::FetchProject(const FormFields& fields) const {
    if (!HasFields(fields, {"ProjectId", "Signature", "Version", "Platform"}))
        return BadRequest("ProjectId, Signature, Version, Platform");
    // Reading through the optional relies on HasFields having found the field. Version just has to
    // be filled in; its value selects nothing.
    if (FieldValue(fields, "Version")->empty()) return Refuse("bad request", "Invalid request: Version is empty");
    auto caller = Authenticate(root, fields);
    if (auto* refusal = std::get_if<Answer>(&caller)) return *refusal;
    const Caller& c = std::get<Caller>(caller);
    const fs::path file = c.folder / "switches.json";
    Record switches = ReadRecord(file);
    if (switches.missing) return NoData("Failed: no project record stored for project " + std::to_string(c.projectId));
    if (switches.broken) return Broken(file);
    // The whole stored object is sent as it is, without the "Data" wrapper the other form replies
    // use.
    return Reply(switches.json.dump());
}

Answer DataFolder::FetchPlacements(const FormFields& fields) const {
    // A stored record with no rows still gets a normal reply with an empty array; the apology
    // below is for a missing file.
    if (!HasFields(fields, {"ProjectId", "Signature", "Platform"})) return BadRequest("ProjectId, Signature, Platform");
    auto caller = Authenticate(root, fields);
    if (auto* refusal = std::get_if<Answer>(&caller)) return *refusal;
    const Caller& c = std::get<Caller>(caller);
    // "failed" is no refusal on this path, so nothing-stored says "sorry".
    auto rows = StoredArray(c.folder / "placements.json", "Data",
                            NoData("Sorry, no ad placements stored for project " + std::to_string(c.projectId)));
    if (auto* stop = std::get_if<Answer>(&rows)) return *stop;
    return Reply(Wrapped(std::get<Json>(rows)));
}

Answer DataFolder::FetchMediation(const FormFields& fields) const {
    // Signature comes before ProjectId here, unlike in the other requests that name a project, and
    // the order is enforced.
    if (!HasFields(fields, {"Signature", "ProjectId", "Platform"})) return BadRequest("Signature, ProjectId, Platform");
    auto caller = Authenticate(root, fields);
    if (auto* refusal = std::get_if<Answer>(&caller)) return *refusal;
    // Keys without banner rows (or the reverse) are still data.
    return TwoLines(std::get<Caller>(caller).folder / "mediation.json", "BannerData", "AdIdData", "No Data", false);
}

Answer DataFolder::FetchPromotedProjects(const FormFields& fields) const {
    if (!HasFields(fields, {"ProjectId", "Signature", "Platform", "Brand", "Category"}))
        return BadRequest("ProjectId, Signature, Platform, Brand, Category");
    // Brand and category are checked before the caller is authenticated, so an unknown value is
    // reported even when the signature is wrong. They do not filter the reply, which comes from
    // the project's record as a whole.
    std::string_view brand = *FieldValue(fields, "Brand"), category = *FieldValue(fields, "Category");
    if (!IsOneOf(brand, Brands)) return Refuse("bad request", "Invalid request: unknown Brand '" + std::string(brand) + "'");
    if (!IsOneOf(category, Categories))
        return Refuse("bad request", "Invalid request: unknown Category '" + std::string(category) + "'");
    auto caller = Authenticate(root, fields);
    if (auto* refusal = std::get_if<Answer>(&caller)) return *refusal;
    // Promo texts without a promoted project promote nothing.
    return TwoLines(std::get<Caller>(caller).folder / "crosspromo.json", "Projects", "PromoTexts",
                    "No Promo Message Synced", true);
}

Answer DataFolder::FetchCreativeList(const FormFields& fields) const {
    // ProjectId1..N, then Signature, Platform, Count.
    const size_t n = fields.size() >= 3 ? fields.size() - 3 : 0;
    bool shape = fields.size() >= 3;
    std::vector<int> promoted;
    // The names must run on from 1 without gaps; the first misfit clears shape and ends the loop.
    for (size_t i = 0; shape && i < n; ++i) {
        int id = 0;
        shape = fields[i].first == "ProjectId" + std::to_string(i + 1) && ParseInt(fields[i].second, id);
        promoted.push_back(id);
    }
    int count = -1;
    // shape is tested first, so a form with fewer than three fields never reaches the lookups at
    // n, n + 1 and n + 2.
    shape = shape && fields[n].first == "Signature" && fields[n + 1].first == "Platform" &&
            fields[n + 2].first == "Count" && ParseInt(fields[n + 2].second, count);
    if (!shape) return BadRequest("ProjectId1..ProjectIdN, Signature, Platform, Count");
    // Zero projects with a Count of 0 pass, and the reply is then an empty list.
    if (count != static_cast<int>(n))
        return Refuse("bad request", "Invalid request: Count is " + std::to_string(count) + " for " + std::to_string(n) +
                                         " projects");
    std::string_view platform = fields[n + 1].second;
    if (!IsOneOf(platform, Platforms))
        return Refuse("bad request", "Invalid request: unknown Platform '" + std::string(platform) + "'");

    // The form names no caller: the signature must be one of this server's projects.
    bool known = false;
    // With the error_code, a projects folder that cannot be opened gives an empty loop, and the
    // request ends as a signature mismatch.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root / "projects", ec)) {
        // A project whose record does not read is passed over here, so it does not block callers
        // that belong to another project.
        Record project = ReadRecord(entry.path() / "project.json");
        if (project.missing || project.broken || !project.json.value("Signature", Json()).is_string()) continue;
        if (SameSignature(fields[n].second, project.json["Signature"].get<std::string>())) known = true;
    }
    if (!known) return Refuse("signature mismatch", "Invalid signature: mismatch for every project on this server");

    // Rows keep the order of the requested projects, and within a project the order of its record.
    // A project named twice adds its rows twice.
    Json list = Json::array();
    for (int id : promoted) {
        // The empty reply stands for a missing file and keeps the default status, while a broken
        // record carries 500. The status test below tells the two apart.
        auto rows = StoredArray(ProjectFolder(root, id) / "creatives.json", "Data", Reply(""));
        if (auto* stop = std::get_if<Answer>(&rows)) {
            if (stop->status != 200) return *stop;
            continue;  // a project without creatives adds nothing
        }
        for (const Json& row : std::get<Json>(rows)) {
            // Anything but an object becomes null and is dropped by the string test. CreativeFile
            // is also what Creative uses, so a listed link is one that resolved to a file when the
            // list was made.
            const Json link = row.is_object() ? row.value("FileLink", Json()) : Json();
            if (link.is_string() && CreativeFile(root, link.get<std::string>())) list.push_back(row);
        }
    }
    return Reply(Wrapped(list));
}

Answer DataFolder::Creative(std::string_view fileLink) const {
    const auto file = CreativeFile(root, fileLink);
    // Without a file the stream gets an empty path and fails to open, so a refused link, a missing
    // file and one that cannot be opened end in the same 404.
    std::ifstream in(file.value_or(fs::path()), std::ios::binary);
    if (!file || !in) {
        Answer missing = Refuse("not found", "Failed: no creative " + std::string(fileLink));
        missing.status = 404;
        return missing;
    }
    std::ostringstream bytes;
    // For an empty file this sets the fail bit on bytes, but str() still returns the empty text,
    // so the reply has an empty body.
    bytes << in.rdbuf();
    Answer a = Reply(bytes.str());
    // The comparison is case-sensitive, so ".PNG" is sent as application/octet-stream.
    const std::string ext = file->extension().string();
    a.contentType = ext == ".png"                     ? "image/png"
                    : ext == ".jpg" || ext == ".jpeg" ? "image/jpeg"
                    : ext == ".mp4"                   ? "video/mp4"
                                                      : "application/octet-stream";
    return a;
}

Answer DataFolder::RegionConfig() const {
    // Takes no form and checks no signature: there is one record for the whole server, directly
    // below the root, and its absence is a 404 rather than a "no data" answer.
    const fs::path file = root / "region.json";
    Record region = ReadRecord(file);
    if (region.missing) {
        Answer a = Refuse("not found", "Failed: no region answer stored");
        a.status = 404;
        return a;
    }
    if (region.broken) return Broken(file);
    Answer a = Reply(region.json.dump());
    a.contentType = "application/json";
    return a;
}

}  // namespace StandIn
