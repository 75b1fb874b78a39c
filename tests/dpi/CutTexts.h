#pragma once
// Where a window's shown labels, buttons and check boxes cut their own text: the text, measured in
// the control's font as the control draws it, needs more room than the control gives it.
#include <windows.h>

#include <string>
#include <vector>

namespace dpi_test {

// One fault per shown control whose text does not fit it, as
// `id "text": needs W x H, has W x H` (pixels). Statics that end their text with an ellipsis by
// design, pictures, frames and owner-drawn buttons (their text is for screen readers) are passed
// over; so are empty texts.
std::vector<std::string> CutTexts(HWND window);

} // namespace dpi_test
