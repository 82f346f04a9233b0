// Putting house ads on screen: the templates for the screen's orientation, the show operations
// (next entry of the format, its creatives from the device, a new or the reused view) with their
// deferral until the catalogue is complete, and the hide operations.
//
// A show that has nothing to show (no entry of its kind, a template missing, a creative missing
// or damaged on disk) shows nothing and leaves the other formats alone; the lookups log the
// damaged or missing creative, and a missing template or kind is logged once per component.
// Pictures are decoded only here, when shown, through the creative lookups (LoadCreative).
#include <algorithm>
#include <system_error>
#include <vector>

#include "Tollgate/HalvaneAds/HalvaneAds.h"
#include "Tollgate/HalvaneAds/HalvaneAdsBanner.h"
#include "Tollgate/HalvaneAds/HalvaneAdsIcon.h"
#include "Tollgate/HalvaneAds/HalvaneAdsInterstitial.h"
#include "Tollgate/HalvaneAds/HalvaneAdsNative.h"
#include "Tollgate/HalvaneAds/HalvaneAdsVideo.h"
#include "engine/Content/EnumTraits.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/World.h"
#include "shared/SharedUtils.h"

namespace HalvaneInteractive::HalvaneAds {

namespace {

using Shared::AdTypes;
using Shared::SharedUtils;

constexpr const char* PrefabFolder = "HalvaneInteractive/Tollgate/HalvaneAds/Prefabs/";
// AdType code of an icon entry. ShowIcon bounds its attempts by counting these, so the value has
// to match the IconKind by which SelectNextAd rotates.
constexpr std::int32_t IconKind = 1;
constexpr std::int32_t InterstitialKind = 2;
constexpr std::int32_t VideoKind = 4;

// The orientation is part of the asset name: "BannerAd" with portrait true loads "BannerAd
// (Portrait)" from the folder above. Null for a missing template passes through NewView as a null
// view, so the show ends there.
std::shared_ptr<Engine::Template> LoadTemplate(const char* name, bool portrait) {
    std::string path = std::string(PrefabFolder) + name + (portrait ? " (Portrait)" : " (Landscape)");
    auto found = Engine::Resources::Load<Engine::Template>(path);
    if (!found) SharedUtils::ShowWarning_TG("House-ad template " + path + " is missing: its ads are not shown");
    return found;
}

// A new view of the template's format; null (and the object removed) when the template is
// empty or its root lacks the view component.
template <class View> View* NewView(const std::shared_ptr<Engine::Template>& prefab) {
    if (!prefab) return nullptr;
    Engine::GameObject* object = Engine::Instantiate(*prefab);
    View* view = object ? object->GetComponent<View>() : nullptr;
    // The instantiated object is already in the world, so without this it would stay there, never
    // filled.
    if (object && !view) {
        SharedUtils::ShowWarning_TG("House-ad template " + object->Name() + " has no view component");
        Engine::Destroy(object);
    }
    return view;
}

// Finds the views by type across the whole world, since banners, interstitials, natives and
// positioned videos are created without a handle being kept.
template <class View> void DestroyViews() {
    // Collected first: destroying changes the list of components.
    std::vector<Engine::GameObject*> objects;
    for (Engine::Component* c : Engine::World::AllComponents())
        if (auto* view = dynamic_cast<View*>(c); view && view->IsAlive()) objects.push_back(&view->GetGameObject());
    for (Engine::GameObject* object : objects) Engine::Destroy(object);
}

void TraceShown(AdTypes format, const CrossPromoURL& entry) {
    Engine::Trace::Write("crosspromo", {{"action", "shown"},
                                        {"format", std::string(Engine::EnumName(format))},
                                        {"project", entry.Project},
                                        {"file", entry.FileLink}});
}

}  // namespace

// Has to run before the shows, which take their templates from these members. The orientation is
// read once per call, so after a turn of the screen the earlier templates stay in use until this
// runs again.
void HalvaneAds::CacheAdPrefabs() {
    const bool portrait = SharedUtils::GameOrientation() == Shared::Orientation::Portrait;
    IconPrefab = LoadTemplate("IconAd", portrait);
    BannerPrefab = LoadTemplate("BannerAd", portrait);
    InterstitialPrefab = LoadTemplate("InterstitialAd", portrait);
    NativeAdPrefab = LoadTemplate("NativeAd", portrait);
    VideoAdPrefab = LoadTemplate("VideoAd", portrait);
}

// SelectNextAd takes the index by value and writes the new one to the format's own member, so
// `cursor` must refer to that same member for the range test to see the advance. The result points
// into crossPromoURLs and is valid only until that vector is refilled.
const CrossPromoURL* HalvaneAds::NextEntry(AdTypes format, std::int32_t& cursor) {
    SelectNextAd(format, cursor);
    if (cursor >= 0 && cursor < static_cast<std::int32_t>(crossPromoURLs.size()))
        return &crossPromoURLs[static_cast<std::size_t>(cursor)];
    // One bit per format limits the warning to the first empty show: a format with enum value 3
    // uses bit 8, and the others can still log theirs.
    const unsigned bit = 1u << static_cast<unsigned>(format);
    if (!(nothingToShowLogged & bit)) {
        nothingToShowLogged |= bit;
        SharedUtils::ShowWarning_TG(std::string("No ") + std::string(Engine::EnumName(format)) +
                                    " house ad in the catalogue: nothing is shown");
    }
    return nullptr;
}

// Before the catalogue is complete the call only registers itself with OnHalvaneAdsLoaded;
// DestroyAd(ICON) takes that registration back.
void HalvaneAds::ShowIcon() {
    if (!FetchCompleted) {
        OnHalvaneAdsLoaded.Add(this, &HalvaneAds::ShowIcon);
        return;
    }
    // An icon whose file is missing or damaged is passed over, so the rotation goes on.
    const std::size_t icons = static_cast<std::size_t>(
        std::count_if(crossPromoURLs.begin(), crossPromoURLs.end(), [](const CrossPromoURL& e) { return e.AdType == IconKind; }));
    const CrossPromoURL* entry = nullptr;
    std::shared_ptr<Engine::Texture> icon;
    // Each NextEntry moves currentIcon on, so counting the icon entries stops the loop after one
    // round even if no file can be shown. With icons at 0, 2 and 5, the cursor at 0 and the file
    // of 2 damaged, the first try takes 2 and the second shows 5. The minimum of 1 lets a
    // catalogue without icons reach NextEntry, which logs the warning.
    for (std::size_t tried = 0; tried < std::max<std::size_t>(icons, 1) && !icon; ++tried) {
        if (!(entry = NextEntry(AdTypes::ICON, currentIcon))) return;
        icon = LoadCreative(*entry);
    }
    if (!icon) return;
    // iconAdPrefab holds the view, not the template (that is IconPrefab). The view is refilled in
    // place, and a new one is made only when the handle yields none.
    HalvaneAdsIcon* view = iconAdPrefab.Get();
    if (!view) iconAdPrefab = view = NewView<HalvaneAdsIcon>(IconPrefab);
    if (!view) return;
    TraceShown(AdTypes::ICON, *entry);
    view->CreateAd(icon, entry->Name, entry->DownloadLink);
}

void HalvaneAds::ShowBanner() {
    if (!FetchCompleted) {
        OnHalvaneAdsLoaded.Add(this, &HalvaneAds::ShowBanner);
        return;
    }
    // Banners rotate over the icon entries with a cursor of their own. NextEntry also sets
    // currentBannerProject, which GetIcon and GetPromoText need below, so it comes first.
    const CrossPromoURL* entry = NextEntry(AdTypes::BANNER, currentBanner);
    if (!entry) return;
    auto icon = GetIcon(currentBannerProject);
    if (!icon) return;
    HalvaneAdsBanner* view = NewView<HalvaneAdsBanner>(BannerPrefab);
    if (!view) return;
    TraceShown(AdTypes::BANNER, *entry);
    view->CreateAd(icon, entry->Name, GetPromoText(currentBannerProject), entry->DownloadLink);
}

// Not deferred: it works at once on the entries the catalogue holds. GetInterstitial reads the
// cursor that NextEntry has just moved, so their order matters.
void HalvaneAds::ShowInterstitial() {
    const CrossPromoURL* entry = NextEntry(AdTypes::INTERSTITIAL, currentInterstitial);
    if (!entry) return;
    auto picture = GetInterstitial(currentInterstitialProject);
    // The icon is loaded only after the picture succeeded, so the one test of `icon` covers both.
    auto icon = picture ? GetIcon(currentInterstitialProject) : nullptr;
    if (!icon) return;
    HalvaneAdsInterstitial* view = NewView<HalvaneAdsInterstitial>(InterstitialPrefab);
    if (!view) return;
    TraceShown(AdTypes::INTERSTITIAL, *entry);
    view->CreateAd(picture, icon, entry->Name, GetPromoText(currentInterstitialProject), entry->DownloadLink);
}

// Shared by both native shows: advances the rotation, loads picture and icon, and makes the view.
// The out parameters are complete only when the result is not null; the same NextEntry has then
// set currentNativeProject for the caller's GetPromoText.
HalvaneAdsNative* HalvaneAds::FillNative(std::shared_ptr<Engine::Texture>& picture, std::shared_ptr<Engine::Texture>& icon,
                                         const CrossPromoURL*& entry) {
    if (!(entry = NextEntry(AdTypes::NATIVE, currentNative))) return nullptr;
    picture = LoadCreative(*entry);
    icon = picture ? GetIcon(currentNativeProject) : nullptr;
    if (!icon) return nullptr;
    HalvaneAdsNative* view = NewView<HalvaneAdsNative>(NativeAdPrefab);
    if (view) TraceShown(AdTypes::NATIVE, *entry);
    return view;
}

void HalvaneAds::ShowNativeAd() {
    if (!FetchCompleted) {
        OnHalvaneAdsLoaded.Add(this, &HalvaneAds::ShowNativeAd);
        return;
    }
    std::shared_ptr<Engine::Texture> picture, icon;
    const CrossPromoURL* entry = nullptr;
    if (HalvaneAdsNative* view = FillNative(picture, icon, entry))
        view->BuildAd(picture, icon, entry->Name, GetPromoText(currentNativeProject), entry->DownloadLink);
}

void HalvaneAds::ShowNativeAdWithPosition(float PosX, float PosY) {
    std::shared_ptr<Engine::Texture> picture, icon;
    const CrossPromoURL* entry = nullptr;
    if (HalvaneAdsNative* view = FillNative(picture, icon, entry))
        view->CreateAdWithPosition(PosX, PosY, picture, icon, entry->Name, GetPromoText(currentNativeProject),
                                   entry->DownloadLink);
}

// The cursor has already moved when a clip is refused or absent, so the next call tries the
// following video entry.
std::optional<std::string> HalvaneAds::NextClip(const CrossPromoURL*& entry) {
    if (!(entry = NextEntry(AdTypes::VIDEO, currentVideo))) return std::nullopt;
    auto path = LocalFile(*entry);
    if (!path) return std::nullopt;
    // With the error_code overload a file-system failure does not throw; it counts as a missing
    // file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec)) {
        SharedUtils::ShowWarning_TG("Creative " + entry->FileLink + " of " + entry->Name +
                                    " not shown: it is not on the device");
        return std::nullopt;
    }
    return path->string();
}

// The unused parameter fits the player's end-of-clip event: HalvaneAdsVideo adds this method to
// loopPointReached, so a finished clip leads back here for the next one.
void HalvaneAds::ShowVideo(Engine::VideoPlayer*) {
    if (!FetchCompleted) {
        OnHalvaneAdsVideoLoaded.Add(this, &HalvaneAds::ShowVideo);
        return;
    }
    const CrossPromoURL* entry = nullptr;
    std::optional<std::string> clip = NextClip(entry);
    if (!clip) return;
    HalvaneAdsVideo* view = videoPrefab.Get();
    if (!view) videoPrefab = view = NewView<HalvaneAdsVideo>(VideoAdPrefab);
    if (!view) return;
    TraceShown(AdTypes::VIDEO, *entry);
    view->BuildAd(*clip, entry->Name, entry->DownloadLink);
}

void HalvaneAds::ShowVideoWithPosition(float PosX, float PosY) {
    const CrossPromoURL* entry = nullptr;
    std::optional<std::string> clip = NextClip(entry);
    if (!clip) return;
    // Not stored in videoPrefab, so a later ShowVideo does not refill this view.
    HalvaneAdsVideo* view = NewView<HalvaneAdsVideo>(VideoAdPrefab);
    if (!view) return;
    TraceShown(AdTypes::VIDEO, *entry);
    view->CreateAdWithPosition(PosX, PosY, *clip, entry->Name, entry->DownloadLink);
}

// Also withdraws a show still waiting for the catalogue, which would otherwise bring the ad up
// after it was hidden. Interstitials never wait, so their case only destroys views.
void HalvaneAds::DestroyAd(AdTypes adType) {
    switch (adType) {
        case AdTypes::ICON:
            DestroyViews<HalvaneAdsIcon>();
            OnHalvaneAdsLoaded.Remove(this, &HalvaneAds::ShowIcon);
            break;
        case AdTypes::INTERSTITIAL: DestroyViews<HalvaneAdsInterstitial>(); break;
        case AdTypes::NATIVE:
            DestroyViews<HalvaneAdsNative>();
            OnHalvaneAdsLoaded.Remove(this, &HalvaneAds::ShowNativeAd);
            break;
        case AdTypes::VIDEO:
            DestroyViews<HalvaneAdsVideo>();
            OnHalvaneAdsVideoLoaded.Remove(this, &HalvaneAds::ShowVideo);
            break;
        case AdTypes::BANNER:
            DestroyViews<HalvaneAdsBanner>();
            OnHalvaneAdsLoaded.Remove(this, &HalvaneAds::ShowBanner);
            break;
        default: break;
    }
}

}  // namespace HalvaneInteractive::HalvaneAds
