// Eligibility of promoted projects, the formats' rotation over the catalogue, and the lookups
// that turn an entry into a picture or a text.
#include "Tollgate/HalvaneAds/HalvaneAds.h"
#include "engine/Core/Log.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Imaging/Image.h"
#include "engine/Platform/Random.h"
#include "engine/Storage/Storage.h"
#include "shared/SharedUtils.h"

namespace HalvaneInteractive::HalvaneAds {

namespace {

using Shared::AdTypes;
using Shared::SharedUtils;

// Values of CrossPromoURL::AdType, which say what a file is, not which format shows it: banners
// draw on icon entries and natives on interstitial entries.
constexpr std::int32_t IconKind = 1;
constexpr std::int32_t InterstitialKind = 2;
constexpr std::int32_t VideoKind = 4;

}  // namespace

// One pass that stops as soon as the project has both an icon and an interstitial entry; video
// entries play no part. An empty list is not eligible and logs both as lacking.
bool HalvaneAds::IsAdEligible(std::int32_t project, std::span<const CrossPromoURL> urls) {
    bool icon = false;
    bool interstitial = false;
    for (const CrossPromoURL& entry : urls) {
        if (entry.Project != project) continue;
        icon = icon || entry.AdType == IconKind;
        interstitial = interstitial || entry.AdType == InterstitialKind;
        if (icon && interstitial) return true;
    }
    std::string warning;
    if (!icon) warning += "Icon Ad";
    if (!interstitial) warning += "Interstitial Ad";
    SharedUtils::ShowWarning_TG(warning + " Hasn't Been Synced");
    return false;
}

// Moves the format's cursor to the next entry of its kind after currentIndex, wrapping to the
// first. With no entry of that kind, cursor and project keep their values, so a cursor at -1 stays
// there and NextEntry returns null.
void HalvaneAds::SelectNextAd(AdTypes adType, std::int32_t currentIndex) {
    std::int32_t kind = 0;
    std::int32_t* cursor = nullptr;
    std::int32_t* project = nullptr;
    switch (adType) {
        case AdTypes::ICON: kind = IconKind, cursor = &currentIcon; break;
        case AdTypes::BANNER: kind = IconKind, cursor = &currentBanner, project = &currentBannerProject; break;
        case AdTypes::INTERSTITIAL:
            kind = InterstitialKind, cursor = &currentInterstitial, project = &currentInterstitialProject;
            break;
        case AdTypes::NATIVE: kind = InterstitialKind, cursor = &currentNative, project = &currentNativeProject; break;
        case AdTypes::VIDEO: kind = VideoKind, cursor = &currentVideo; break;
        default: return;
    }
    // Cursor and project change together, so lookups by project agree with the selected entry.
    // Icon and video have no project member, hence the null test.
    auto select = [&](std::int32_t index) {
        *cursor = index;
        if (project) *project = crossPromoURLs[static_cast<std::size_t>(index)].Project;
    };
    std::int32_t first = -1;
    // With matching entries at 0, 3 and 5 and currentIndex 3, the passes at 0 and 3 provisionally
    // select 0, then 5 is greater and is taken. From 5 nothing is greater, so the provisional 0
    // stands. currentIndex is a copy, so these writes to the cursor do not disturb the comparison.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(crossPromoURLs.size()); ++i) {
        if (crossPromoURLs[static_cast<std::size_t>(i)].AdType != kind) continue;
        if (first == -1) first = i;
        if (i > currentIndex) {
            select(i);
            return;
        }
        // Past every entry up to the current one: wrap to the first, unless a later one follows.
        if (*cursor != -1) select(first);
    }
}

// Nullopt means the path was refused and the refusal is already logged and traced, so callers
// return without a warning of their own. They still have to check that the file is there.
std::optional<std::filesystem::path> HalvaneAds::LocalFile(const CrossPromoURL& entry,
                                                            CreativeFiles::Folders folders) const {
    std::string why;
    auto path = CreativeFiles::Resolve(Engine::Storage::DataFolder(), entry.FileLink, entry.Project, why, folders);
    if (!path) {
        // Always written, whatever the log switch: a server naming such paths is under attack or broken.
        Engine::Log::Warning("Coinrise: creative \"", entry.FileLink, "\" of project ", entry.Project,
                             " refused: ", why);
        Engine::Trace::Write("crosspromo", {{"action", "refused"},
                                            {"format", Shared::ToText(static_cast<AdTypes>(entry.AdType))},
                                            {"project", entry.Project},
                                            {"file", entry.FileLink},
                                            {"reason", why}});
    }
    return path;
}

// Null for a refused path, a failed read or a failed decode. Nothing is cached here: each call
// reads and decodes the file again.
std::shared_ptr<Engine::Texture> HalvaneAds::LoadCreative(const CrossPromoURL& entry) const {
    auto path = LocalFile(entry);
    if (!path) return nullptr;
    Engine::Storage::ReadResult file = Engine::Storage::ReadFile(*path, MaxCreativeBytes);
    std::string error;
    std::optional<Engine::Image> image;
    if (file.status == Engine::Storage::ReadStatus::Ok) {
        image = Engine::Image::Decode(
            {reinterpret_cast<const std::uint8_t*>(file.data.data()), file.data.size()}, &error);
    } else {
        // `error` is filled either by Decode or here from the read status, so the single warning
        // below serves both failures.
        error = file.status == Engine::Storage::ReadStatus::Missing ? "it is not on the device" : file.error;
    }
    if (!image) {
        SharedUtils::ShowWarning_TG("Creative " + entry.FileLink + " of " + entry.Name + " not shown: " + error);
        return nullptr;
    }
    auto texture = std::make_shared<Engine::Texture>(image->Width(), image->Height(), image->Pixels());
    texture->name = entry.FileLink;
    return texture;
}

// Takes the project's first icon entry in catalogue order; if that one fails to load, no later
// entry is tried.
std::shared_ptr<Engine::Texture> HalvaneAds::GetIcon(std::int32_t projectID) {
    for (const CrossPromoURL& entry : crossPromoURLs)
        if (entry.Project == projectID && entry.AdType == IconKind) return LoadCreative(entry);
    return nullptr;
}

std::string HalvaneAds::GetPromoText(std::int32_t ProjectID) {
    for (const CrossPromoData& data : crossPromoData) {
        if (data.Project != ProjectID) continue;
        if (data.PromoMessage.empty()) return "";
        // The draw is used directly as an index, so it relies on Range leaving out its upper
        // bound: three messages need 0, 1 or 2. The empty list has to be handled before this.
        int count = static_cast<int>(data.PromoMessage.size());
        return data.PromoMessage[static_cast<std::size_t>(Engine::Random::Shared().Range(0, count))];
    }
    return "";
}

// The project argument is ignored: the picture is that of the entry at currentInterstitial, so
// NextEntry has to select it first. The range check covers the cursor's -1 and a catalogue that
// has become shorter.
std::shared_ptr<Engine::Texture> HalvaneAds::GetInterstitial(std::int32_t) {
    if (currentInterstitial < 0 || currentInterstitial >= static_cast<std::int32_t>(crossPromoURLs.size()))
        return nullptr;
    return LoadCreative(crossPromoURLs[static_cast<std::size_t>(currentInterstitial)]);
}

}  // namespace HalvaneInteractive::HalvaneAds
