#pragma once
// The cross-promotion component: house ads for the studio's other games. The mediation layer
// adds it to the "Tollgate" object when mediation starts and calls HalvaneAdsInit(), which syncs
// the catalogue in three routines, each waiting for its replies and starting the next:
//   1. the projects to promote and their promotional texts (InitializeHalvaneAds);
//   2. their creatives, keeping the projects that have both an icon and an interstitial
//      (ConfigureBaseAds), then pruning the local folders of projects no longer promoted;
//   3. every creative not yet on disk, one download after another (DownloadAds);
// then FetchCompleted turns true and OnHalvaneAdsLoaded, then OnHalvaneAdsVideoLoaded (with a
// null player), release the show requests that came early. A sync that stops on the way leaves
// FetchCompleted false for this component's life.
//
// Creatives live under the persistent data folder at their FileLink ("2001/icon.png"), one
// folder per promoted project, and are downloaded once: a later start finds them and fetches
// nothing. A FileLink is outside input: one that would leave its project's folder is refused
// (CreativeFiles.h) and its entry kept without a file, so its show is skipped.
//
//   HalvaneAds* ads = tollgate->_HalvaneAds.Get();
//   if (ads && ads->FetchCompleted) { ads->SelectNextAd(AdTypes::ICON, ads->currentIcon); ... }
//
// Each format (icon, banner, interstitial, native, video) walks the entries of its kind with its
// own cursor (SelectNextAd). The sync traces "crosspromo" events: "synced", "downloaded",
// "refused". Main thread only; no frame waits on the network or the disk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Tollgate/HalvaneAds/CreativeFiles.h"
#include "Tollgate/HalvaneAds/CrossPromoRecords.h"
#include "engine/Content/Template.h"
#include "engine/Events/Event.h"
#include "engine/Render/Texture.h"
#include "engine/Routines/Routine.h"
#include "engine/Scene/Component.h"
#include "shared/SharedEnums.h"

namespace Engine {
class VideoPlayer;
}

namespace HalvaneInteractive::Shared {
struct ServerReply;
}

namespace HalvaneInteractive::HalvaneAds {

class HalvaneAdsIcon;
class HalvaneAdsNative;
class HalvaneAdsVideo;

class HalvaneAds : public Engine::Component {
public:
    // Raised once per completed sync, before OnHalvaneAdsVideoLoaded.
    static inline Engine::Event<> OnHalvaneAdsLoaded;
    // Raised once per completed sync with a null player (the argument lets a video view's
    // end-of-clip event share the handler).
    static inline Engine::Event<Engine::VideoPlayer*> OnHalvaneAdsVideoLoaded;

    // Largest creative download accepted (a setting; engine teardown restores the default): a
    // bigger reply is refused as a failed download and nothing is written.
    static constexpr std::size_t DefaultMaxCreativeBytes = 20u << 20;
    static inline std::size_t MaxCreativeBytes = DefaultMaxCreativeBytes;

    // Promoted projects with their texts, in the server's order.
    std::vector<CrossPromoData> crossPromoData;
    // The entries of the eligible projects, in reply order (videos included).
    std::vector<CrossPromoURL> crossPromoURLs;

    // Rotation cursors: the index in crossPromoURLs last shown by each format, -1 before the first.
    std::int32_t currentIcon = -1;
    std::int32_t currentBanner = -1;
    std::int32_t currentInterstitial = -1;
    std::int32_t currentNative = -1;
    std::int32_t currentVideo = -1;
    // The project of the entry under the banner, interstitial and native cursors, -1 before.
    std::int32_t currentBannerProject = -1;
    std::int32_t currentInterstitialProject = -1;
    std::int32_t currentNativeProject = -1;

    // The view templates of the five formats, for the screen's orientation.
    std::shared_ptr<Engine::Template> IconPrefab;
    std::shared_ptr<Engine::Template> BannerPrefab;
    std::shared_ptr<Engine::Template> InterstitialPrefab;
    std::shared_ptr<Engine::Template> NativeAdPrefab;
    std::shared_ptr<Engine::Template> VideoAdPrefab;

    // True once the catalogue is complete and every download has been tried.
    bool FetchCompleted = false;

    // The live video and icon views, refilled in place by later shows; empty when there is none.
    Engine::Handle<HalvaneAdsVideo> videoPrefab;
    Engine::Handle<HalvaneAdsIcon> iconAdPrefab;

    // The creatives' download address: the product server's base address + "/halvaneads/ads/".
    static std::string AdDownloadBaseLink();

    // Starts the sync routine (InitializeHalvaneAds). Called once, on a freshly added component.
    void HalvaneAdsInit();
    // The sync's steps; each ends by starting the next, or stops with the catalogue incomplete.
    Engine::Routine InitializeHalvaneAds();
    Engine::Routine ConfigureBaseAds();
    Engine::Routine DownloadAds();
    // The readers of the two catalogue replies, judged with the monetizer's error words. They
    // answer nullopt, logging what the sync logs, when the sync stops there (a failed request, a
    // refusal, "No Promo Message Synced", a reply that does not read).
    // The promoted projects, each with the texts of its project, in the reply's order.
    static std::optional<std::vector<CrossPromoData>> ReadProjects(const Shared::ServerReply& reply);
    // Every received entry, eligible or not.
    static std::optional<std::vector<CrossPromoURL>> ReadEntries(const Shared::ServerReply& reply);
    // Deletes the folders of the data folder named by a whole number that no entry of
    // crossPromoURLs has as its project; other folders and files stay.
    void CleanExtraAds();

    // True when `urls` holds an icon and an interstitial entry of `project`; otherwise logs the
    // warning naming what is missing and answers false.
    bool IsAdEligible(std::int32_t project, std::span<const CrossPromoURL> urls);
    // Moves the cursor of `adType` (ICON, BANNER, INTERSTITIAL, NATIVE, VIDEO) to the next entry
    // of its kind after `currentIndex`, wrapping to the first; other types change nothing.
    void SelectNextAd(Shared::AdTypes adType, std::int32_t currentIndex);
    // Where the entry's creative lives on the device (with Folders::Create, its missing folders
    // made); nullopt when its FileLink is refused, with a warning and a "refused" trace event.
    std::optional<std::filesystem::path> LocalFile(const CrossPromoURL& entry,
                                                   CreativeFiles::Folders folders = CreativeFiles::Folders::Leave) const;
    // The picture of the entry's local file, decoded through the engine's checked image path
    // (only when shown); null, with a warning, when it is refused, missing or damaged.
    std::shared_ptr<Engine::Texture> LoadCreative(const CrossPromoURL& entry) const;
    // The first icon entry's picture of the project; null (warning) when it is missing or damaged.
    std::shared_ptr<Engine::Texture> GetIcon(std::int32_t projectID);
    // One of the project's texts, picked with the engine's shared random generator; "" for none.
    std::string GetPromoText(std::int32_t ProjectID);
    // The picture of the interstitial entry under currentInterstitial (the argument is not read);
    // null (warning) when there is none or it is missing or damaged.
    std::shared_ptr<Engine::Texture> GetInterstitial(std::int32_t ProjectID);

    // The presentation: the show and hide operations and the template loading. Their definitions
    // live in HalvaneAdsPresentation.cpp.
    void CacheAdPrefabs();
    void ShowIcon();
    void ShowBanner();
    void ShowInterstitial();
    void ShowNativeAd();
    void ShowNativeAdWithPosition(float PosX, float PosY);
    void ShowVideo(Engine::VideoPlayer* vPlayer);
    void ShowVideoWithPosition(float PosX, float PosY);
    void DestroyAd(Shared::AdTypes adType);

    // True while the sync is waiting for a reply or downloading.
    bool IsSyncing() const { return syncing; }

    bool WantsUpdate() const override { return false; }

    // Forgets the event subscribers and the download cap setting (engine teardown).
    static void ResetStatics();

private:
    bool syncing = false;

    // The entry under the format's cursor once advanced; null (logged once per format) when the
    // catalogue holds no entry of its kind.
    const CrossPromoURL* NextEntry(Shared::AdTypes format, std::int32_t& cursor);
    // The next native entry's pictures and a new native view for them; null when there is
    // nothing to show.
    HalvaneAdsNative* FillNative(std::shared_ptr<Engine::Texture>& picture, std::shared_ptr<Engine::Texture>& icon,
                                 const CrossPromoURL*& entry);
    // The local file of the next video entry; nullopt (logged) when there is none on the device.
    std::optional<std::string> NextClip(const CrossPromoURL*& entry);
    // Formats (bits by AdTypes value) whose empty kind has been logged.
    unsigned nothingToShowLogged = 0;
};

}  // namespace HalvaneInteractive::HalvaneAds
