#pragma once
// The install-attribution SDK stand-in: obtain the instance for an API key, then connect it.
//
//   if (Attribution* sdk = Attribution::GetInstance(key)) sdk->Connect();
//
// The key must be 32 upper-case letters and digits; another is refused with a warning that
// never shows the key (it is a credential). Connections are counted for tests. Main thread only.
#include <string>
#include <string_view>

namespace AttributionSDK {

class Attribution {
public:
    static bool IsValidApiKey(std::string_view key);
    // The instance for `apiKey`; null (warned) when the key has the wrong form.
    static Attribution* GetInstance(std::string_view apiKey);
    // Connects the SDK (once at start and at every resume).
    void Connect();

    // Connections since the engine started, and whether the last one used `apiKey`.
    static int ConnectCount();
    static bool LastConnectUsed(std::string_view apiKey);

    static void Reset();

private:
    std::string key;
};

}  // namespace AttributionSDK
