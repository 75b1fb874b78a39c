#pragma once

// Receives the notifications of an ObserverSubject (a list control). The subject passes its
// process-unique number, so that one observer can tell several subjects apart.
class Observer {
public:
    virtual ~Observer() = default;
    virtual void Update(int subjectId) = 0;
};
