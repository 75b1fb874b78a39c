// The 8-bit page of the Windows build: the system's ANSI code page, as the user's other programs
// write their 8-bit files. Converted without best-fit mapping, so that a character the page lacks
// is counted and written as "?", never replaced by a look-alike.
#include "text/CodePage.h"

#include <windows.h>

#include <climits>

namespace text {
namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

class WindowsCodePage final : public CodePage {
public:
    explicit WindowsCodePage(UINT number) : number_(number) {}

    unsigned Number() const override { return number_; }

    std::u16string Widen(std::string_view bytes, ConversionReport* report) const override {
        if (number_ == CP_UTF8)
            return FromUtf8(bytes, report);
        if (bytes.empty() || bytes.size() > INT_MAX)
            return {};
        const int length = static_cast<int>(bytes.size());
        // Strict first, so that bytes the page does not define are known; then the system's
        // own answer for them.
        int n = MultiByteToWideChar(number_, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
        const bool clean = n > 0;
        if (!clean)
            n = MultiByteToWideChar(number_, 0, bytes.data(), length, nullptr, 0);
        if (n <= 0)
            return {};
        std::u16string out(static_cast<size_t>(n), u'\0');
        MultiByteToWideChar(number_, clean ? MB_ERR_INVALID_CHARS : 0, bytes.data(), length,
                            reinterpret_cast<wchar_t*>(out.data()), n);
        if (!clean && report)
            ++report->invalid;
        return out;
    }

    std::string Narrow(std::u16string_view text, ConversionReport* report) const override {
        if (number_ == CP_UTF8)
            return ToUtf8(text, report);
        std::string out;
        out.reserve(text.size());
        // One character at a time, so that each one the page lacks is counted on its own and a
        // surrogate pair gives one "?".
        size_t i = 0;
        while (i < text.size()) {
            size_t start = i;
            // Runs of characters go through the system at once; only a failing run is split.
            while (i < text.size() && !IsHigh(text[i]) && !IsLow(text[i]))
                ++i;
            if (i > start)
                AppendRun(text.substr(start, i - start), out, report);
            if (i < text.size()) {
                const bool pair = IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]);
                i += pair ? 2 : 1;
                out += '?';
                if (report)
                    ++(pair ? report->unmappable : report->invalid);
            }
        }
        return out;
    }

    size_t CompleteLength(std::string_view bytes) const override {
        if (number_ == CP_UTF8)
            return bytes.size() - IncompleteUtf8Tail(bytes);
        // Walked from the start, which is a character's: a lead byte takes the next byte with
        // it, so the last byte is a lone lead byte only when the walk steps past the end.
        size_t i = 0;
        while (i < bytes.size())
            i += IsDBCSLeadByteEx(number_, static_cast<BYTE>(bytes[i])) ? 2 : 1;
        return i > bytes.size() ? bytes.size() - 1 : bytes.size();
    }

private:
    // Converts a run without surrogates; on a character the page lacks, character by character.
    void AppendRun(std::u16string_view run, std::string& out, ConversionReport* report) const {
        if (Convert(run, out))
            return;
        for (char16_t c : run) {
            if (!Convert(std::u16string_view(&c, 1), out)) {
                out += '?';
                if (report)
                    ++report->unmappable;
            }
        }
    }

    // Appends the page's bytes of `run`; false (and nothing appended) when a character lacks.
    bool Convert(std::u16string_view run, std::string& out) const {
        if (run.size() > INT_MAX / 4)
            return false;
        const auto* wide = reinterpret_cast<const wchar_t*>(run.data());
        const int length = static_cast<int>(run.size());
        BOOL usedDefault = FALSE;
        const int n = WideCharToMultiByte(number_, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, "?",
                                          &usedDefault);
        if (n <= 0 || usedDefault)
            return false;
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(n));
        WideCharToMultiByte(number_, WC_NO_BEST_FIT_CHARS, wide, length, out.data() + at, n, "?", nullptr);
        return true;
    }

    UINT number_;
};

} // namespace

const CodePage& SystemCodePage() {
    static const WindowsCodePage page(GetACP());
    return page;
}

std::unique_ptr<CodePage> MakeWindowsCodePage(unsigned number) {
    CPINFO info;
    if (!GetCPInfo(number, &info))
        return nullptr;
    return std::make_unique<WindowsCodePage>(number);
}

} // namespace text
