#pragma once
// The built-in pages of the Setup menu: the Help menu's eight pages of up to 57 characters per
// line, and the Reference menu's 17-line notice page of up to 68 characters per line. They
// follow the menu table in the game's built-in data.

#include <span>
#include <string>
#include <string_view>

namespace doralu {

inline constexpr int kHelpLineWidth = 57;
inline constexpr int kHelpBoxRows = 6;
inline constexpr int kNoticeLines = 17;
inline constexpr int kNoticeLineWidth = 68;

// Written under the help box while the first line of a paged page is at the top.
inline constexpr std::string_view kHelpHint =
    "Use Pgup-(\x18) Pgdn-(\x19) End-Home Up-(\x18) Down-(\x19) arrows.";

struct HelpPage {
  std::span<const std::string> lines;
  bool paged = false;
  // The Games page pages back from lines 7..12 to line 1 (PgUp).
  bool pagesBackToTop = false;
};

// The page shown for Help choice `choice`; empty lines for choices without a page (separators,
// the unavailable choices, 0).
HelpPage HelpPageOf(int choice);

std::span<const std::string> NoticePageLines();

}  // namespace doralu
