#pragma once
// A cross-promotion component on the mediation layer with a catalogue laid out by the test:
// entries and texts set directly, creatives written into the test's data folder (solid-colour
// pictures, and clips made with FFmpeg's encoders), the shipped view templates loaded, and the
// catalogue completed the way the sync completes it. Impressions and clicks are read from the
// analytics events the mediation layer forwards them to, and from the trace.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Tollgate/HalvaneAds/HalvaneAds.h"
#include "Tollgate/HalvaneAds/HalvaneAdsBanner.h"
#include "Tollgate/HalvaneAds/HalvaneAdsIcon.h"
#include "Tollgate/HalvaneAds/HalvaneAdsInterstitial.h"
#include "Tollgate/HalvaneAds/HalvaneAdsNative.h"
#include "Tollgate/HalvaneAds/HalvaneAdsVideo.h"
#include "engine/Imaging/Image.h"
#include "engine/Platform/Application.h"
#include "engine/Scene/World.h"
#include "engine/Storage/Storage.h"
#include "engine/UI/Canvas.h"
#include "tests/mediation/MediationSupport.h"
#include "tests/video/ClipWriter.h"

namespace HouseAdsTesting {

using HalvaneInteractive::HalvaneAds::CrossPromoData;
using HalvaneInteractive::HalvaneAds::CrossPromoURL;
using HalvaneInteractive::HalvaneAds::HalvaneAds;
using HalvaneInteractive::HalvaneAds::HalvaneAdsBanner;
using HalvaneInteractive::HalvaneAds::HalvaneAdsIcon;
using HalvaneInteractive::HalvaneAds::HalvaneAdsInterstitial;
using HalvaneInteractive::HalvaneAds::HalvaneAdsNative;
using HalvaneInteractive::HalvaneAds::HalvaneAdsVideo;
using HalvaneInteractive::Shared::AdTypes;
using VideoTest::Rgb;
using namespace AdsTesting;

constexpr int Icon = 1, Interstitial = 2, Video = 4;
constexpr int ProjectA = 2001, ProjectB = 2002;

inline CrossPromoURL Entry(const char* name, int project, int kind, const std::string& file) {
    CrossPromoURL e;
    e.Name = name;
    e.Project = project;
    e.AdType = kind;
    e.FileLink = std::to_string(project) + "/" + file;
    e.DownloadLink = std::string("https://play.example.com/store/apps/details?id=com.quennick.") + name;
    return e;
}

// Entries (in order) icon A, interstitial A, icon B, interstitial B, video A, video B; A is
// "Ember", B "Tide".
inline std::vector<CrossPromoURL> TwoGames() {
    return {Entry("Ember", ProjectA, Icon, "icon.png"),     Entry("Ember", ProjectA, Interstitial, "ad.png"),
            Entry("Tide", ProjectB, Icon, "icon.png"),      Entry("Tide", ProjectB, Interstitial, "ad.png"),
            Entry("Ember", ProjectA, Video, "video.mp4"),   Entry("Tide", ProjectB, Video, "video.mp4")};
}

class HouseAdsWorld : public MediationTesting::MediationWorld {
public:
    HouseAdsWorld() {
        // The views' clips are checked by their pictures: those must not depend on machine load.
        Engine::VideoPlayer::SetLockstep(true);
        Start();
        ads = Layer()._HalvaneAds.Get();
        EXPECT_NE(ads, nullptr) << "mediation attaches the cross-promotion component";
    }
    ~HouseAdsWorld() { Engine::VideoPlayer::SetLockstep(false); }

    std::filesystem::path Local(const CrossPromoURL& e) const { return Engine::Storage::DataFolder() / e.FileLink; }

    void WritePicture(const CrossPromoURL& e, Rgb c, int w = 64, int h = 36) {
        std::filesystem::create_directories(Local(e).parent_path());
        Engine::Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto p = image.Pixel(x, y);
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
            }
        ASSERT_TRUE(image.WritePng(Local(e)));
    }
    // False when the clip cannot be made here (the caller skips).
    bool WriteClip(const CrossPromoURL& e, Rgb c, int frames = 15) {
        std::filesystem::create_directories(Local(e).parent_path());
        clipProblem = VideoTest::WriteClip(Local(e).string(), {.colours = {c}, .framesPerColour = frames});
        return clipProblem.empty();
    }

    // Lays out the catalogue with every creative on disk (colours by project) and completes it.
    bool Catalogue(std::vector<CrossPromoURL> entries, bool complete = true) {
        for (const CrossPromoURL& e : entries) {
            Rgb colour = e.Project == ProjectA ? Rgb{220, 80, 30} : Rgb{30, 120, 220};
            if (e.AdType == Video) {
                if (!WriteClip(e, colour)) return false;
            } else {
                WritePicture(e, colour);
            }
        }
        ads->crossPromoURLs = std::move(entries);
        ads->crossPromoData = {CrossPromoData(ProjectA), CrossPromoData(ProjectB)};
        ads->crossPromoData[0].PromoMessage = {"Run through the embers"};
        ads->crossPromoData[1].PromoMessage = {"Hold back the tide"};
        ads->CacheAdPrefabs();
        if (complete) Complete();
        return true;
    }
    // What the sync does at its end.
    void Complete() {
        ads->FetchCompleted = true;
        HalvaneAds::OnHalvaneAdsLoaded.Raise();
        HalvaneAds::OnHalvaneAdsVideoLoaded.Raise(nullptr);
    }

    // Every live view of the type, in creation order.
    template <class View> std::vector<View*> Views() const {
        std::vector<View*> out;
        for (Engine::Component* c : Engine::World::AllComponents())
            if (auto* v = dynamic_cast<View*>(c); v && v->IsAlive()) out.push_back(v);
        return out;
    }

    // The analytics ids queued for house ads with `action` ("Displayed", "Clicked").
    std::vector<std::string> Reports(const std::string& action) const {
        std::vector<std::string> out;
        for (const auto& e : trace.Events("analytics")) {
            std::string id = e.value("id", "");
            if (id.rfind("HalvaneAds:" + action + ":", 0) == 0) out.push_back(id);
        }
        return out;
    }
    static std::string Report(const char* action, const char* type, const char* name) {
        return std::string("HalvaneAds:") + action + ":Google:" + type + ":" + name;
    }
    int CrossPromoEvents(const std::string& action) const {
        int n = 0;
        for (const auto& e : trace.Events("crosspromo")) n += e.value("action", "") == action;
        return n;
    }

    // A press of the control as the pointer gives it (refused when it is not pressable).
    static void Press(Engine::UI::Button* button) {
        ASSERT_NE(button, nullptr);
        button->OnPointerClick({});
    }
    static std::string Label(const Engine::Handle<Engine::UI::Text>& text) { return text ? text->GetText() : "<none>"; }

    // Steps with a short real pause per frame so a clip's decoder keeps up.
    void StepPaced(int frames) {
        for (int i = 0; i < frames; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.StepFrames(1);
        }
    }

    HalvaneAds* ads = nullptr;
    std::string clipProblem;
};

}  // namespace HouseAdsTesting
