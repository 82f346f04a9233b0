// Scenes and templates: the content JSON of Resources/ (objects with ids and references,
// components and their fields, template instances with overrides), loaded against the shipped
// resources so instances of real templates are built too. Authored, but a malformed file must
// be refused with its problems named, never crash.
//
// The bytes are read once as a scene document and once as a template, each followed by a few
// frames so the built objects run their first lifecycle.
#include <cstdint>
#include <string>

#include "engine/Content/ContentLoader.h"
#include "engine/Content/Template.h"
#include "engine/Core/Log.h"
#include "fuzz/FuzzSupport.h"

using namespace Engine;

namespace {

bool LoggedAnError(const Fuzz::Session& session) {
    for (const auto& line : session.Logs())
        if (line.level == LogLevel::Error) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = Fuzz::Text(data, size);
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return 0;
    {
        Fuzz::Session session;
        if (!ContentLoader::LoadScene(doc, "fuzz-scene.json"))
            FUZZ_CHECK(LoggedAnError(session), "a refused scene names its problems");
        session.StepFrames(3);
    }
    {
        Fuzz::Session session;
        // Parsed again rather than copied: a copy recurses through the document's nesting, and the
        // template loader moves its document in too.
        Template asTemplate(Json::parse(text), "fuzz-template.json");
        if (!Instantiate(asTemplate))
            FUZZ_CHECK(LoggedAnError(session), "a refused template names its problems");
        session.StepFrames(3);
    }
    return 0;
}
