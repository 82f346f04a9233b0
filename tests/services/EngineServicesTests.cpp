/*
 * Runs the engine with the services subsystem alone, changes storage, application and web request
 * state, stops it and checks that the start values are back. The data folder has to be "env"
 * again, since the override to "flag" is dropped while the environment variable is still set.
 */
#include "engine/Platform/EngineServices.h"

#include "engine/Core/Runtime.h"
#include "engine/Platform/Application.h"
#include "engine/Storage/PlayerPrefs.h"
#include "engine/Storage/Storage.h"
#include "engine/Web/WebRequest.h"
#include "tests/services/ServicesTestSupport.h"

namespace Engine {
namespace {

using Testing::ScopedEnv;
using Testing::TempFolder;

TEST(EngineServicesTest, StoppingTheEnginePutsStorageApplicationAndWebRequestsBackToTheirStartState) {
    TempFolder temp;
    ScopedEnv env(Storage::DataFolderEnvVar, (temp.Path() / "env").string());
    static constexpr const Subsystem* services[] = {&ServicesSubsystem};
    Runtime::Start({}, {{}, services});

    Storage::SetDataFolder(temp.Path() / "flag");
    PlayerPrefs::SetInt("Coins", 3);
    ASSERT_TRUE(Storage::Exists(temp.Path() / "flag" / PlayerPrefs::FileName));
    // Refuses every replace, so the write after the stop can succeed only if the hook is gone. It
    // is set after SetInt, whose file has to reach the disk first.
    Storage::SetBeforeReplaceHook([](const std::filesystem::path&, const std::filesystem::path&) { return false; });
    Application::SetOrientation(ScreenOrientation::Portrait);
    Application::Quit();
    Application::OpenURL("https://example.com/");
    // Nothing pumps requests before the stop, so this one is still unfinished then and has to end
    // as aborted.
    auto request = WebRequest::Get("http://127.0.0.1:9/never-pumped");

    Runtime::Stop();

    EXPECT_EQ(Storage::DataFolder(), temp.Path() / "env");
    EXPECT_TRUE(Storage::WriteText("after-reset.txt", "hook is gone"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins")) << "prefs of the new folder are read afresh";
    EXPECT_EQ(Application::Orientation(), ScreenOrientation::Landscape);
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_TRUE(Application::OpenedUrls().empty());
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), "aborted");
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);

    EngineServices::Reset();
}

}  // namespace
}  // namespace Engine
