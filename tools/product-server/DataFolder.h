#pragma once
// The stand-in product server's answers, read from its data folder on every request (so an
// edited record shows on the next request). Layout, all records readable JSON:
//
//   projects/<id>/project.json     the project: Name, Signature, Brand, Category
//   projects/<id>/switches.json    the project switches, sent as they are
//   projects/<id>/placements.json  {"Data": [ad placements]}
//   projects/<id>/mediation.json   {"BannerData": [...], "AdIdData": [...]}
//   projects/<id>/crosspromo.json  {"Projects": [{"Id": n}...], "PromoTexts": [...]}
//   projects/<id>/creatives.json   {"Data": [this project's creatives, as promoted elsewhere]}
//   ads/<file link>                the creative files; a creative is listed only once its file is here
//   region.json                    the region endpoint's answer
//
// Every form is checked as the real server would: the path's fields in their order, a known
// project and its signature. Refusals carry the error words the game looks for.
// Thread-safe: it only reads files.
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/product-server/FormFields.h"

namespace StandIn {

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    // For the request log: "ok", "no data", "bad request", "unknown project", "signature
    // mismatch", "not found", "broken record".
    std::string outcome = "ok";
};

class DataFolder {
public:
    explicit DataFolder(std::filesystem::path root) : root(std::move(root)) {}
    const std::filesystem::path& Root() const { return root; }

    // POST /ptk/fetchproject.php: ProjectId, Signature, Version, Platform.
    Answer FetchProject(const FormFields& fields) const;
    // POST /ptk/fetchadplacements.php: ProjectId, Signature, Platform.
    Answer FetchPlacements(const FormFields& fields) const;
    // POST /tg/fetchServerAdIds.php: Signature, ProjectId, Platform. Two lines: banner rows, ID rows.
    Answer FetchMediation(const FormFields& fields) const;
    // POST /halvaneads/scripts/fetchcpproject.php: ProjectId, Signature, Platform, Brand,
    // Category. Two lines: promoted projects, promo texts.
    Answer FetchPromotedProjects(const FormFields& fields) const;
    // POST /halvaneads/scripts/fetchcpadurl.php: ProjectId1..N, Signature, Platform, Count (= N).
    Answer FetchCreativeList(const FormFields& fields) const;
    // GET /halvaneads/ads/<fileLink>: the file's bytes; 404 for anything outside ads/.
    Answer Creative(std::string_view fileLink) const;
    // GET /getconfig/pubvendors.
    Answer RegionConfig() const;

private:
    std::filesystem::path root;
};

}  // namespace StandIn
