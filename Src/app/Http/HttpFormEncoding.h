#pragma once
// Form bodies of HTTP POST requests ("application/x-www-form-urlencoded"), as the statistics web
// service reads them. Pure functions, no state.
#include <string>
#include <string_view>

namespace app {

// One name or value of a form: the text as UTF-8, where the bytes "0"-"9", "A"-"Z", "a"-"z",
// "~", "!", "*", "(", ")" and "'" stay and every other byte (also "-", "_", "." and the space)
// becomes "%" and two lower-case hexadecimal digits. The result is plain ASCII.
std::string EncodeFormComponent(std::u16string_view text);

}  // namespace app
