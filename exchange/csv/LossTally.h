#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace csv {

// Values or characters that did not arrive as they were (cut at a field's width, written as
// "?"), counted, with the names of the first few entries that lost them: a summary names them
// so that the user can look at those entries.
class LossTally {
public:
    static constexpr size_t kNamesShown = 3;

    // `count` losses in the entry named `name` (nothing when `count` is 0).
    void Add(size_t count, const std::u16string& name);

    size_t Count() const { return count_; }
    // The first names, each in double quotes, separated by commas; " …" follows when more
    // entries lost something.
    std::u16string Names() const;

private:
    size_t count_ = 0;
    size_t entries_ = 0;
    std::vector<std::u16string> names_;
};

} // namespace csv
