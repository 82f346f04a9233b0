/*
 * Maps the reward settings to their authored names; both enums are stored as fields of the record,
 * and the payout is computed elsewhere.
 */
#include "Portico/RewardData.h"

#include "engine/Content/JsonCodec.h"

namespace HalvaneInteractive::Portico::GamePlay {

void RewardData::DescribeFields(Engine::FieldList<RewardData>& f) {
    f.Field("RewardType", &RewardData::RewardType)
        .Field("BaseAmount", &RewardData::BaseAmount)
        .Field("EnableRewardMultiplier", &RewardData::EnableRewardMultiplier)
        .Field("MultiplierCondition", &RewardData::MultiplierCondition);
}

}  // namespace HalvaneInteractive::Portico::GamePlay
