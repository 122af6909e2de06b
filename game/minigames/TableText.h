#pragma once
// The string table's texts filled with one value. A table text is data, translated by people: it
// never reaches printf unchecked. Its conversions are read first; "%%" is a percent sign, and one
// conversion may take the value: "%d" or "%i" (with flags and a width of up to two digits) for a
// number, "%s" for a number or a text. Any other conversion, a text conversion given to a number's
// place, or a second conversion is refused with a log line naming the id, and the text is shown as
// it stands.
#include <string>

// The table's text of the id (empty when it has none) filled with the value.
std::string formatTableText(const std::string& id, int value);
std::string formatTableText(const std::string& id, const std::string& value);

// The same on a text already looked up; the id only names it in the log.
std::string fillCheckedText(const std::string& format, int value, const std::string& id);
std::string fillCheckedText(const std::string& format, const std::string& value, const std::string& id);
