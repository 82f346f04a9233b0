/*
 * Gives the event receivers' methods the string names they are looked up by, and registers the
 * test components under their type names. A new EventLog event needs an entry here as well as its
 * counter and a branch in Count.
 */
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

void RegisterTestTypes() {
    TypeRegistry::RegisterComponent<EventLog>("EventLog");
    TypeRegistry::RegisterComponent<TestImage>("TestImage");
    TypeRegistry::RegisterComponent<TestFadeEvents>("TestFadeEvents");
}

}  // namespace AnimationTest
