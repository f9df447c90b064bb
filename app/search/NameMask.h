// A file-name mask such as "*.img", matched without regard to letter case
// (ASCII), as the file systems of the other platform do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TNameMask {
  public:
    // "*" matches any run of characters, "?" any one; everything else is
    // literal. ";" separates masks, a name matching any of them matches, as
    // in a file dialog's pattern ("*.img;*.img.gz"). An empty mask matches
    // every name.
    explicit TNameMask(std::string mask = "*");

    bool Matches(std::string_view name) const;

  private:
    struct Single {
        std::string mask;   // lower-cased
        std::string suffix; // for masks of the form "*literal": the literal
        bool suffixOnly = false;
    };
    std::vector<Single> m_masks;
};
