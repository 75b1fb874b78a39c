#include "model/ObserverSubject.h"

#include <atomic>

namespace {

int NextSubjectId() {
    static std::atomic<int> counter{0};
    return ++counter;
}

} // namespace

ObserverSubject::ObserverSubject() : subjectId(NextSubjectId()) {}

void ObserverSubject::AddObserver(Observer* observer) { observers.push_back(observer); }

void ObserverSubject::NotifyObservers() {
    // Copy: an observer may add another while being told.
    const std::vector<Observer*> current = observers;
    for (Observer* observer : current)
        observer->Update(subjectId);
}
