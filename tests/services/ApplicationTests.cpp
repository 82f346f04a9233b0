/*
 * Checks how Application screens, records and launches URLs, finds its resources folder and
 * returns to its start state. One table of URLs feeds two tests: with launching off every row has
 * to be recorded and none opened, and with launching on the allowed rows alone have to reach an
 * injected launcher. Application is used through static calls, so its state is shared by the whole
 * process and the fixture resets it around each test. The observers and launchers are lambdas that
 * capture locals of the test body by reference.
 */
#include "engine/Platform/Application.h"

#include "tests/services/ServicesTestSupport.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {

using Testing::LogCapture;
using Testing::ScopedEnv;
using Testing::TempFolder;

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Application::Reset(); }
    // By now the locals of the test body are gone, so observers and launchers that still refer to
    // them have to be dropped before the next test opens a URL.
    void TearDown() override { Application::Reset(); }
};

struct UrlCase {
    const char* url;
    bool allowed;
};

// Near misses show where the lines run: "market" passes but "marketing" does not, so the scheme is
// matched whole, and "%20" passes while "%zz" and "%2" do not, so a percent sign needs two hex
// digits. An allowed row must not contain "fails", because the launcher used further down reports
// failure for such a URL.
const UrlCase urlCases[] = {
    {"https://example.com/app?id=7&ref=menu#top", true},
    {"http://127.0.0.1:8080/privacy", true},
    {"HTTPS://EXAMPLE.COM/", true},
    {"https://example.com/a%20b", true},
    {"market://details?id=com.example.game", true},
    {"itms-apps://apps.example.com/app/id123456", true},
    {"amzn://apps/android?p=com.example.game", true},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"mailto:someone@example.com", false},
    {"ftp://example.com/file", false},
    {"intent://details?id=com.example.game#Intent;scheme=market;end", false},
    {"data:text/html,hello", false},
    {"content://com.example.provider/file", false},
    {"tel:+15550100", false},
    {"sms:+15550100", false},
    {"vbscript:msgbox", false},
    {"marketing://details?id=com.example.game", false},
    {"https://example.com/$(touch /tmp/pwned)", false},
    {"https://example.com/`reboot`", false},
    {"https://example.com/;rm -rf ~", false},
    {"https://example.com/|sh", false},
    {"https://example.com/'quoted'", false},
    {"https://example.com/\"quoted\"", false},
    {"https://example.com/a\nb", false},
    {"https://example.com/%zz", false},
    {"https://example.com/%2", false},
    {"https:///no-host", false},
    {"https://", false},
    {"https:example.com", false},
    {"market:", false},
    {"-https://example.com", false},
    {"//example.com", false},
    {"", false},
};

TEST_F(ApplicationTest, EveryUrlIsRecordedAndOnlyPlainWebAndStoreUrlsAreAllowed) {
    std::vector<std::string> observed;
    Application::AddUrlObserver([&](const OpenedUrl& record) { observed.push_back(record.url); });
    LogCapture log;
    EXPECT_FALSE(Application::UrlLaunchingEnabled());
    int refused = 0;
    for (const UrlCase& c : urlCases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Application::IsUrlAllowed(c.url), c.allowed);
        // This is false for allowed rows too, so the verdict has to be checked through
        // IsUrlAllowed and the record instead.
        EXPECT_FALSE(Application::OpenURL(c.url)) << "launching is off";
        refused += c.allowed ? 0 : 1;
    }
    const auto& opened = Application::OpenedUrls();
    // An assert rather than an expectation: the loop below indexes the table by position in the
    // record, so the two must have the same length.
    ASSERT_EQ(opened.size(), std::size(urlCases));
    for (size_t i = 0; i < opened.size(); ++i) {
        EXPECT_EQ(opened[i].url, urlCases[i].url);
        EXPECT_EQ(opened[i].allowed, urlCases[i].allowed) << urlCases[i].url;
        EXPECT_FALSE(opened[i].launched);
        EXPECT_EQ(observed[i], urlCases[i].url);
    }
    // One warning for each refused row. An allowed URL that stays unopened because launching is
    // off must not add to this count.
    EXPECT_EQ(log.Count(LogLevel::Warning, "refused"), refused);
}

TEST_F(ApplicationTest, WithLaunchingOnOnlyAllowedUrlsReachTheLauncherAsTheyWere) {
    std::vector<std::string> launched;
    Application::SetUrlLauncher([&](const std::string& url) {
        launched.push_back(url);
        // The launcher's answer becomes the result of OpenURL, so a URL with "fails" in it plays
        // the part of a system that could not open it.
        return url.find("fails") == std::string::npos;
    });
    Application::SetUrlLaunchingEnabled(true);
    LogCapture log;
    std::vector<std::string> expected;
    for (const UrlCase& c : urlCases) {
        EXPECT_EQ(Application::OpenURL(c.url), c.allowed) << c.url;
        if (c.allowed) expected.push_back(c.url);
    }
    // Comparing the whole lists proves three things at once: no refused URL got through, none was
    // launched twice, and the text arrived unchanged and in order.
    EXPECT_EQ(launched, expected);

    EXPECT_FALSE(Application::OpenURL("https://example.com/fails"));
    // Passing the screening and being opened are recorded separately: this URL was allowed, yet
    // its launch failed.
    EXPECT_TRUE(Application::OpenedUrls().back().allowed);
    EXPECT_FALSE(Application::OpenedUrls().back().launched);
}

TEST_F(ApplicationTest, ARemovedUrlObserverHearsNothingMoreWhileTheOthersStillDo) {
    std::vector<std::string> kept, removed;
    int id = Application::AddUrlObserver([&](const OpenedUrl& r) { removed.push_back(r.url); });
    Application::AddUrlObserver([&](const OpenedUrl& r) { kept.push_back(r.url); });
    Application::OpenURL("https://example.com/a");
    Application::RemoveUrlObserver(id);
    Application::RemoveUrlObserver(id);  // twice, or an unknown id: nothing happens
    Application::OpenURL("https://example.com/b");
    EXPECT_EQ(removed, std::vector<std::string>{"https://example.com/a"});
    // The extra parentheses are needed because the preprocessor would otherwise split the macro
    // argument at the comma inside the braces.
    EXPECT_EQ(kept, (std::vector<std::string>{"https://example.com/a", "https://example.com/b"}));
}

TEST_F(ApplicationTest, UrlsLongerThanTheLimitAreRefused) {
    std::string url = "https://example.com/";
    // The prefix has 20 characters, so 8172 letters are added to reach exactly 8192, the longest
    // accepted length. One more letter makes 8193, which is refused.
    url += std::string(8192 - url.size(), 'a');
    EXPECT_TRUE(Application::IsUrlAllowed(url));
    EXPECT_FALSE(Application::IsUrlAllowed(url + "a"));
}

TEST_F(ApplicationTest, TheResourcesFolderComesFromTheEnvironmentWhenThatIsAFolder) {
    TempFolder temp;
    fs::create_directories(temp.Path() / "Resources");
    {
        ScopedEnv env(Application::ResourcesEnvVar, (temp.Path() / "Resources").string());
        EXPECT_EQ(Application::ResourcesFolder(), temp.Path() / "Resources");
    }
    // Goes back to the start state so that the folder found above cannot answer for the second
    // half.
    Application::Reset();
    {
        ScopedEnv env(Application::ResourcesEnvVar, (temp.Path() / "Missing").string());
        LogCapture log;
        // A variable naming a folder that does not exist is passed over for some other, non-empty
        // folder. The folder is asked for twice here, yet the warning may appear once.
        EXPECT_NE(Application::ResourcesFolder(), temp.Path() / "Missing");
        EXPECT_FALSE(Application::ResourcesFolder().empty());
        EXPECT_EQ(log.Count(LogLevel::Warning, "Missing"), 1);
    }
}

TEST_F(ApplicationTest, ResetRestoresTheStartState) {
    Application::SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Application::Orientation(), ScreenOrientation::Portrait);
    Application::Quit();
    EXPECT_TRUE(Application::QuitRequested());
    Application::SetUrlLaunchingEnabled(true);
    int calls = 0;
    // Counts the call and returns true, as the incremented count is above zero.
    Application::SetUrlLauncher([&](const std::string&) { return ++calls > 0; });
    Application::AddUrlObserver([&](const OpenedUrl&) { ++calls; });
    Application::OpenURL("https://example.com/");
    // One call from the launcher and one from the observer. If either were missing, the unchanged
    // count after the reset would prove nothing.
    ASSERT_EQ(calls, 2);

    Application::Reset();
    EXPECT_EQ(Application::Orientation(), ScreenOrientation::Landscape);
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_FALSE(Application::UrlLaunchingEnabled());
    EXPECT_TRUE(Application::OpenedUrls().empty());
    Application::OpenURL("https://example.com/");
    EXPECT_EQ(calls, 2) << "observers and the launcher are gone";
}

}  // namespace
}  // namespace Engine
