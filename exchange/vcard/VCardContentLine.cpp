/*
 * Splits one unfolded content line into group, upper-case name, parameters and raw value, and
 * answers the questions other readers ask of a parsed line. ParseContentLine finds the first colon
 * outside double quotes. ParseHead splits the head at semicolons outside quotes, and ParameterOf
 * turns each piece into a named list of values, naming a 2.1 bare word ENCODING or TYPE. The value
 * after the colon is kept undecoded.
 */
#include "exchange/vcard/VCardContentLine.h"

#include "exchange/vcard/VCardAscii.h"

#include <array>

namespace vcard {
namespace {

constexpr char kQuote = '"';

// 2.1 writes a parameter's value alone ("TEL;WORK;FAX", "NOTE;QUOTED-PRINTABLE"). These words
// are encodings; every other bare word is a type.
constexpr std::array<std::string_view, 4> kBareEncodings = {"QUOTED-PRINTABLE", "BASE64", "8BIT", "7BIT"};

// Splits at `separator` where it stands outside double quotes.
std::vector<std::string_view> SplitOutsideQuotes(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Quotes toggle and cannot be escaped: in a"b;c" the ';' is no split point.
        if (text[i] == kQuote)
            quoted = !quoted;
        else if (text[i] == separator && !quoted) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last part is pushed even when empty, so there is always at least one part, which
    // ParseHead's pieces.front() depends on.
    parts.push_back(text.substr(start));
    return parts;
}

VCardParameter ParameterOf(std::string_view text) {
    VCardParameter parameter;
    std::string_view values = text;
    const size_t equals = text.find('=');
    if (equals != std::string_view::npos) {
        parameter.name = AsciiUpperCopy(TrimBlanks(text.substr(0, equals)));
        values = text.substr(equals + 1);
    } else {
        const std::string_view word = TrimBlanks(text);
        bool encoding = false;
        // Compared without case, so a bare "base64" is an encoding while "WORK" or "PREF" becomes
        // a TYPE value.
        for (std::string_view e : kBareEncodings)
            encoding = encoding || EqualsIgnoringCase(word, e);
        parameter.name = encoding ? "ENCODING" : "TYPE";
    }
    // A quoted list ("work,fax", as 4.0 writes TYPE) is a list like an unquoted one; the
    // parameters read here hold no comma of their own.
    std::string unquoted(values);
    // Every quote goes before the split, so TYPE="work,fax" yields work and fax, and the quote
    // state below never turns on.
    std::erase(unquoted, kQuote);
    for (std::string_view v : SplitOutsideQuotes(unquoted, ',')) {
        v = TrimBlanks(v);
        // Empty values, as in TYPE=work,,fax, are dropped, so a parameter can end with no values
        // at all.
        if (!v.empty())
            parameter.values.emplace_back(v);
    }
    return parameter;
}

size_t FindColon(std::string_view line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == kQuote)
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return std::string_view::npos;
}

} // namespace

bool VCardContentLine::Has(std::string_view upperName, std::string_view wanted) const {
    for (const VCardParameter& p : parameters) {
        if (p.name != upperName)
            continue;
        for (const std::string& v : p.values) {
            if (EqualsIgnoringCase(v, wanted))
                return true;
        }
    }
    return false;
}

const std::string* VCardContentLine::First(std::string_view upperName) const {
    for (const VCardParameter& p : parameters) {
        // A parameter with no values is passed over, so a later one of the same name can answer.
        if (p.name == upperName && !p.values.empty())
            return &p.values.front();
    }
    return nullptr;
}

bool VCardContentLine::QuotedPrintable() const {
    return Has("ENCODING", "QUOTED-PRINTABLE");
}

bool VCardContentLine::IsMarker(std::string_view upperName) const {
    // The name is already upper case and matched exactly; the value is compared without case, so
    // BEGIN:vcard counts.
    return name == upperName && EqualsIgnoringCase(TrimBlanks(value), "VCARD");
}

void ParseHead(std::string_view head, VCardContentLine& out) {
    const std::vector<std::string_view> pieces = SplitOutsideQuotes(head, ';');
    const std::string_view fullName = TrimBlanks(pieces.front());
    // The last dot splits, so "a.b.TEL" gives group "a.b" and name "TEL".
    const size_t dot = fullName.rfind('.');
    out.group = dot == std::string_view::npos ? std::string() : std::string(fullName.substr(0, dot));
    out.name = AsciiUpperCopy(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
    out.parameters.clear();
    for (size_t i = 1; i < pieces.size(); ++i) {
        if (!TrimBlanks(pieces[i]).empty())
            out.parameters.push_back(ParameterOf(pieces[i]));
    }
}

bool ParseContentLine(std::string_view line, VCardContentLine& out) {
    const size_t colon = FindColon(line);
    if (colon == std::string_view::npos)
        return false;
    ParseHead(line.substr(0, colon), out);
    out.value.assign(line.substr(colon + 1));
    return true;
}

} // namespace vcard
