#include "AnimationTestSupport.h"

#include "engine/Content/TypeRegistry.h"

namespace AnimationTest {

void EventLog::DescribeFields(FieldList<EventLog>& f) {
    f.Method("OnTick", &EventLog::OnTick)
        .Method("OnPassStart", &EventLog::OnPassStart)
        .Method("OnFinished", &EventLog::OnFinished)
        .Method("OnStart", &EventLog::OnStart)
        .Method("OnMid", &EventLog::OnMid);
}

void TestFadeEvents::DescribeFields(FieldList<TestFadeEvents>& f) {
    f.Method("OnFadeCompleted", &TestFadeEvents::OnFadeCompleted);
}

HS_REGISTER_COMPONENT(EventLog);
HS_REGISTER_COMPONENT(TestImage);
HS_REGISTER_COMPONENT(TestFadeEvents);

}  // namespace AnimationTest
