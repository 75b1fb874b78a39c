#include "ui/help/HelpTopic.h"

#include <windows.h>

#include "ui/Application.h"
#include "lang/TextIds.h"
#include "platform/ActivationScope.h"
#include "platform/NetworkInterfaces.h"
#include "platform/ShellApi.h"
#include "platform/TextResourceLoader.h"

namespace HelpTopic {
namespace {

constexpr wchar_t kTopicPlaceholder[] = L"%s";
// Only this form asks for the internet test: https: addresses and file paths are opened
// directly, and a local page never needs the network.
constexpr wchar_t kPlainWebScheme[] = L"http:";

void OpenWithShell(const std::wstring& target) {
    // The result is not examined: the shell reports a missing page or browser itself.
    const auto shellExecute = ShellApi::Get().ShellExecuteW;
    if (shellExecute != nullptr)
        shellExecute(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

Services& Current() {
    static Services services = DefaultServices();
    return services;
}

} // namespace

std::wstring Target(const std::wstring& helpPath, const std::wstring& topic) {
    std::wstring target = helpPath;
    const size_t at = target.find(kTopicPlaceholder);
    if (at != std::wstring::npos)
        target.replace(at, std::size(kTopicPlaceholder) - 1, topic);
    return target;
}

Services DefaultServices() { return Services{OpenWithShell, NetworkInterfaces::CanUserAccessInternet}; }

Services ReplaceServices(const Services& services) {
    const Services previous = Current();
    Current() = services;
    return previous;
}

} // namespace HelpTopic

void ShowHelpTopic(const std::wstring& topic) {
    const std::wstring& helpPath = Application::Current().helpPath;
    const HelpTopic::Services& services = HelpTopic::Current();
    if (helpPath.find(HelpTopic::kPlainWebScheme) == std::wstring::npos || services.canUserAccessInternet()) {
        services.openTarget(HelpTopic::Target(helpPath, topic));
        return;
    }
    // No owner and no right-to-left flag: the warning may come from any dialog, and it stands
    // on its own.
    const std::wstring message = TextResourceLoader::LoadStringW(TextId::NoInternetForHelpMessage);
    const std::wstring caption = TextResourceLoader::LoadStringW(TextId::Help);
    pb::ActivationScope scope;
    MessageBoxW(nullptr, message.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}
