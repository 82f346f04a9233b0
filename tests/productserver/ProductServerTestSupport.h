#pragma once
// A stand-in product server on a loopback port for the server's own tests, with a scratch data
// folder to write records into and a plain HTTP client of its own (not the game's).
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tools/product-server/Server.h"

namespace StandIn::Testing {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Form encoding written here, independent of the code under test: space as '+', the rest of
// the reserved bytes as %XX.
inline std::string EncodeForm(const Fields& fields) {
    auto escape = [](std::string_view text) {
        static constexpr char hex[] = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                out += static_cast<char>(c);
            } else if (c == ' ') {
                out += '+';
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    };
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += escape(name);
        body += '=';
        body += escape(value);
    }
    return body;
}

// A fault written as the --fault flag's SWITCHES: FaultOf("status=503,reply=busy").
inline Fault FaultOf(const std::string& switches) {
    FaultTable table;
    std::string error;
    EXPECT_TRUE(table.AddFlag("/:" + switches, error)) << error;
    const Fault* fault = table.Find("/");
    return fault ? *fault : Fault{};
}

// A scratch folder, removed with its content.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "product-server-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return path; }

    // Writes `text` to `relative`, making its folders.
    void Write(const std::string& relative, std::string_view text) const {
        const auto file = path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    std::filesystem::path path;
};

// The shipped demo project's identity.
inline constexpr const char* DemoSignature = "QNK-DEMO-1001-7f3a9c2e5b1d4086a2c4e6f8091b3d5e";

class ProductServerTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (server) server->Stop();
    }

    // Starts a server on a free loopback port; `dataDir` empty: the shipped data folder.
    void Start(ServerOptions options = {}) {
        if (options.dataDir.empty()) options.dataDir = HS_PRODUCT_SERVER_DATA_DIR;
        server = std::make_unique<Server>(std::move(options));
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        ASSERT_GT(server->Port(), 0);
        client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
        client->set_read_timeout(10, 0);
    }

    httplib::Result Post(const std::string& path, const Fields& fields) {
        return client->Post(path.c_str(), EncodeForm(fields), "application/x-www-form-urlencoded");
    }
    // The reply text of a form that must get an HTTP reply.
    std::string PostText(const std::string& path, const Fields& fields) {
        auto result = Post(path, fields);
        EXPECT_TRUE(result) << path << ": " << httplib::to_string(result.error());
        return result ? result->body : std::string();
    }

    std::unique_ptr<Server> server;
    std::unique_ptr<httplib::Client> client;
};

}  // namespace StandIn::Testing
