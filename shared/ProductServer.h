#pragma once
// Where the studio's product server and the consent flow's region endpoint are, and the common
// frame of every request to them: a form post of text fields in order (or a GET) on the base
// address followed by the request's path.
//
//   auto request = ProductServer::Post("/ptk/fetchproject.php", {{"ProjectId", "1001"}, ...});
//   co_await request;
//   ServerReply reply = ServerReply::Judge(*request, &HasKitError);
//
// Each address is, by precedence: the override the executable sets from --server or
// --region-server; the environment variable SHADOW_HEIST_SERVER or SHADOW_HEIST_REGION_SERVER;
// the settings asset "HalvaneInteractive/Shared/ServerSettings"; the loopback default when the
// asset is missing. Engine teardown drops the overrides.
// Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Content/JsonCodec.h"
#include "engine/Resources/Asset.h"
#include "engine/Web/WebRequest.h"

namespace HalvaneInteractive::Shared {

// The paths of the product server's requests, after its base address.
namespace ServerPaths {
inline constexpr const char* ProjectData = "/ptk/fetchproject.php";
inline constexpr const char* ProjectPlacements = "/ptk/fetchadplacements.php";
inline constexpr const char* MediationIds = "/tg/fetchServerAdIds.php";
inline constexpr const char* CrossPromoProjects = "/halvaneads/scripts/fetchcpproject.php";
inline constexpr const char* CrossPromoAdUrls = "/halvaneads/scripts/fetchcpadurl.php";
inline constexpr const char* Creatives = "/halvaneads/ads/";  // followed by the creative's file link
// The region endpoint's path, after its own base address.
inline constexpr const char* Region = "/getconfig/pubvendors";
}  // namespace ServerPaths

// The settings asset of the two addresses.
struct ServerSettings : Engine::Asset {
    static constexpr const char* ResourcePath = "HalvaneInteractive/Shared/ServerSettings";
    // Used for both when the asset is missing: the stand-in server on this machine.
    static constexpr const char* LoopbackAddress = "http://127.0.0.1:8640";
    // Environment variables that, when set to a valid address, win over the asset.
    static constexpr const char* ServerVariable = "SHADOW_HEIST_SERVER";
    static constexpr const char* RegionServerVariable = "SHADOW_HEIST_REGION_SERVER";

    std::string ProductServer = LoopbackAddress;  // scheme, host and port of the product server
    std::string RegionServer = LoopbackAddress;   // scheme, host and port of the region endpoint

    // Reads the asset at `resourcePath` strictly; null when missing or not a JSON object.
    static std::shared_ptr<ServerSettings> LoadAsset(const std::string& resourcePath);
    static void DescribeFields(Engine::FieldList<ServerSettings>& f) {
        f.Field("ProductServer", &ServerSettings::ProductServer).Field("RegionServer", &ServerSettings::RegionServer);
    }
};

class ProductServer {
public:
    // The product server's base address (see above).
    static const std::string& BaseAddress();
    // The region endpoint's base address (see above).
    static const std::string& RegionAddress();
    // Overrides an address for this engine run; "" goes back to the settings asset's. An address
    // that IsValidAddress refuses is not taken: false, and the address stays as it was.
    static bool SetBaseAddress(std::string_view address);
    static bool SetRegionAddress(std::string_view address);
    // True for "http://" or "https://", a host, an optional port and nothing after but one "/".
    static bool IsValidAddress(std::string_view address);

    // Posts `fields` in their order as a URL-encoded form to BaseAddress() + path.
    static std::shared_ptr<Engine::WebRequest> Post(std::string_view path, const Engine::WebRequest::Fields& fields);
    // Gets BaseAddress() + path (the creative downloads).
    static std::shared_ptr<Engine::WebRequest> Get(std::string_view path);
    // Gets RegionAddress() + path.
    static std::shared_ptr<Engine::WebRequest> GetRegion(std::string_view path);
    // BaseAddress() + path, one "/" between them.
    static std::string Url(std::string_view path);

    // Drops the overrides and the loaded settings (engine teardown calls it too).
    static void Reset();
};

}  // namespace HalvaneInteractive::Shared
