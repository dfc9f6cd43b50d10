// The regional setting as the System Diagnostics window names it: a Windows
// locale identifier ("00000409") looked up in a table of 126 locales.
#ifndef NERX_INFO_LOCALE_TABLE_H
#define NERX_INFO_LOCALE_TABLE_H

#include <cstddef>
#include <string>
#include <string_view>

namespace nerx {

struct LocaleRow {
  const char* key;   // four hexadecimal digits, lower case
  const char* name;  // "English_United_States (Western Europe / US)"
};

// The table in its order.
const LocaleRow* LocaleRows(size_t* count);

// The display name of a locale text: NUL characters removed, blanks trimmed,
// the last four characters in lower case looked up; empty when no row has them.
std::string LocaleDisplayName(std::string_view text);

}  // namespace nerx

#endif
