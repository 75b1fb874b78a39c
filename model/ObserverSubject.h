#pragma once
// Something that others can watch: a list control reports its user's actions to its observers.
#include <vector>

#include "model/Observer.h"

class ObserverSubject {
public:
    ObserverSubject();
    virtual ~ObserverSubject() = default;
    ObserverSubject(const ObserverSubject&) = delete;
    ObserverSubject& operator=(const ObserverSubject&) = delete;

    // Observers are not owned and are called in the order they were added; adding one twice
    // calls it twice.
    void AddObserver(Observer* observer);
    void NotifyObservers();

    // Process-unique: the first subject gets 1, every later one the next number.
    const int subjectId;

protected:
    std::vector<Observer*> observers;
};
