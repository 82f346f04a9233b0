// The mediation layer's cross-promotion start: it attaches HalvaneAds to its own object and
// starts the sync; a repeated start-up keeps a running or complete sync and retries a stopped one.
#include <gtest/gtest.h>

#include "Tollgate/Tollgate.h"
#include "tests/crosspromo/CrossPromoWorld.h"

namespace CrossPromoTesting {
namespace {

using HalvaneInteractive::Tollgate::Tollgate;

struct StartWorld : CrossPromoWorld {
    Tollgate* tollgate = Engine::GameObject::Create("Tollgate")->AddComponent<Tollgate>();

    // Copies the component the layer now holds into the world's ads pointer, because Settle()
    // waits on that pointer; without the refresh, a retry would be waited for through the first
    // start's component.
    HalvaneAds* StartCrosspromo() {
        tollgate->StartCrosspromo();
        ads = tollgate->_HalvaneAds.Get();
        return ads;
    }
    // Counts what is attached to the layer's own object, so a component left behind by an earlier
    // start would show up as 2.
    std::size_t Attached() const {
        std::vector<HalvaneAds*> all;
        tollgate->GetGameObject().GetComponents(all);
        return all.size();
    }
};

TEST(CrossPromoStart, TheMediationLayerAttachesTheComponentAndARepeatedStartKeepsIt) {
    StartWorld w;
    EXPECT_FALSE(w.tollgate->IsCrossPromoInitialized());
    HalvaneAds* first = w.StartCrosspromo();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->GetGameObject(), &w.tollgate->GetGameObject());
    EXPECT_EQ(w.StartCrosspromo(), first) << "a running sync is kept";
    w.Settle();
    EXPECT_TRUE(w.tollgate->IsCrossPromoInitialized());
    EXPECT_EQ(w.StartCrosspromo(), first) << "a complete catalogue is kept";
    // Three calls give three lines whether or not the sync was kept, while the single project
    // request below shows that only the first call reached the server.
    EXPECT_EQ(w.CountLine("Initializing Crosspromo!"), 3);
    EXPECT_EQ(w.server.FieldsOf(CrossPromoProjects).size(), 1u);
    EXPECT_EQ(w.Attached(), 1u);
}

TEST(CrossPromoStart, AStartAfterASyncThatStoppedShortTriesAgainWithAFreshComponent) {
    StartWorld w;
    w.Fail(CrossPromoProjects, "status=503");
    HalvaneAds* first = w.StartCrosspromo();
    w.Settle();
    EXPECT_FALSE(w.tollgate->IsCrossPromoInitialized());

    w.server->ClearFaults();
    HalvaneAds* second = w.StartCrosspromo();
    // Only the addresses are compared; the first component is not used again, and by the end just
    // one is still attached.
    EXPECT_NE(second, first);
    w.Settle();
    EXPECT_TRUE(w.tollgate->IsCrossPromoInitialized());
    EXPECT_EQ(w.Attached(), 1u);
    // One request failed with the 503 and one came from the retry.
    EXPECT_EQ(w.server.FieldsOf(CrossPromoProjects).size(), 2u);
}

}  // namespace
}  // namespace CrossPromoTesting
