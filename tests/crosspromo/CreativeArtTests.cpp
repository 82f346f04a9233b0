// The demo catalogue's creatives are made by tools/halvane-art.py, their source: running it
// again gives the committed pictures, and the clips it encodes with the ffmpeg command play.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/Imaging/Image.h"
#include "tests/crosspromo/CrossPromoWorld.h"

namespace CrossPromoTesting {
namespace {

std::optional<Engine::Image> Decode(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    return Engine::Image::Decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// The command's standard output, or nullopt when it could not run or failed.
std::optional<std::string> RunCommand(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    return pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

TEST(CreativeArt, TheScriptRedrawsTheCommittedCreativesAndItsClipsPlay) {
    if (!RunCommand("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null"))
        GTEST_SKIP() << "the ffmpeg command is not installed here, so the JPEGs and clips cannot be made "
                        "(tools/install-deps.sh installs it)";
    Engine::TempFolder out("art");
    const fs::path script = fs::path(HS_PRODUCT_SERVER_DATA_DIR) / "../../halvane-art.py";
    ASSERT_TRUE(RunCommand("python3 '" + script.string() + "' --out '" + out.Path().string() + "'"));

    for (const char* project : {"2001", "2002", "2003"}) {
        SCOPED_TRACE(project);
        const fs::path made = out.Path() / project, committed = DemoAds() / project;
        struct Picture {
            const char* file;
            int width, height;
            bool samePixels;  // PNG is lossless; the JPEG encoder may differ between ffmpeg builds
        };
        for (const Picture& p : {Picture{"icon.png", 256, 256, true}, Picture{"native.png", 800, 450, true},
                                 Picture{"interstitial.jpg", 800, 450, false}}) {
            SCOPED_TRACE(p.file);
            auto again = Decode(made / p.file), shipped = Decode(committed / p.file);
            ASSERT_TRUE(again && shipped);
            EXPECT_EQ(shipped->Width(), p.width);
            EXPECT_EQ(shipped->Height(), p.height);
            EXPECT_EQ(again->Width(), p.width);
            if (p.samePixels) {
                EXPECT_TRUE(std::equal(again->Pixels().begin(), again->Pixels().end(), shipped->Pixels().begin(),
                                       shipped->Pixels().end()))
                    << "the committed picture is not what the script draws: run it again";
            }
        }
        for (const fs::path& clip : {made / "video.mp4", committed / "video.mp4"}) {
            auto probe = RunCommand("ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height,duration "
                             "-of csv=p=0 '" + clip.string() + "'");
            ASSERT_TRUE(probe) << clip;
            EXPECT_EQ(probe->substr(0, 13), "h264,320,180,") << *probe;
            EXPECT_NEAR(std::atof(probe->substr(13).c_str()), 3.0, 0.1) << *probe;
        }
    }
    // Small enough to ship in the server's data and download on a phone.
    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(DemoAds()))
        if (entry.is_regular_file()) total += entry.file_size();
    EXPECT_LT(total, 400u * 1024u);
}

}  // namespace
}  // namespace CrossPromoTesting
