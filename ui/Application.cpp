/*
 * Keeps one process-wide Application, made on the first call to Current, which owns the
 * ResourceLoader that serves as its text library.
 */
#include "ui/Application.h"

#include "platform/ResourceLoader.h"

Application::Application() : textLibrary_(std::make_unique<ResourceLoader>()) {}

Application::~Application() = default;

Application& Application::Current() {
    static Application application;
    return application;
}

ResourceLoader& Application::TextLibrary() { return *textLibrary_; }

void Application::Reset() {
    applicationName.clear();
    helpPath.clear();
    ownerWindow = nullptr;
    mainWindow = nullptr;
    // Reset makes a fresh loader rather than leaving none, so TextLibrary never dereferences null.
    textLibrary_ = std::make_unique<ResourceLoader>();
}
