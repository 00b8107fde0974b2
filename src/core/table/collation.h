// Alphabetical order of words: the user's locale collation, without regard to case.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace quorvane {

class Collation {
  public:
    // The collation of the locale named by `locale_name` (a POSIX name such as "de_DE.UTF-8" or
    // an ICU one such as "sv"). "", "C" and "POSIX" name ICU's root collation, since the C
    // locale's tailoring sorts capitals apart from small letters. Case is ignored; accents count.
    explicit Collation(std::string_view locale_name);
    ~Collation();
    Collation(const Collation&) = delete;
    Collation& operator=(const Collation&) = delete;

    // The name of the user's locale for collation: the first of LC_ALL, LC_COLLATE and LANG that
    // is set, or "" when none is. Only the programs' entry points read it, once.
    static std::string EnvironmentLocaleName();

    // Negative, zero or positive as `a` sorts before, with or after `b`. "" sorts first.
    int Compare(std::string_view a, std::string_view b) const;

    // A byte string whose plain byte order is the order of Compare.
    std::string SortKey(std::string_view text) const;

  private:
    std::unique_ptr<icu::Collator> collator_;
};

}  // namespace quorvane
