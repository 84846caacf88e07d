// Lines 1..9 of the file hold the nine setup texts, line 10 the bells, title and trim colour
// numbers, the player count, the play-against-the-computer answer and the reel delay, line 11
// the version.

#include "setup_file/setup_values.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "pc/text_lines.h"
#include "services/service_library.h"
#include "setup_file/setup_fields.h"

namespace doralu {

namespace {

constexpr std::string_view kVersionLine = "Version 1.3";

// The numeric value of a field, rounded (halves to even) and held to [low, high]; the default
// when the field is missing.
int16_t NumberField(const std::optional<std::string>& field, int low, int high, int fallback) {
  if (!field) return static_cast<int16_t>(fallback);
  const double value = RoundHalfEven(NumberValue(*field));
  if (std::isnan(value)) return static_cast<int16_t>(fallback);
  return static_cast<int16_t>(
      std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
}

}  // namespace

SetupFileValues DefaultSetupValues(int displayClass) {
  SetupFileValues d{};
  d.texts[kSoundSetup] = "On";
  d.texts[kReelsSetup] = "Num";
  d.texts[kDirectionSetup] = "Down";
  d.texts[kPlayersSetup] = "One";
  d.texts[kGameSetup] = "One";
  d.texts[kPointsSetup] = "50";
  d.playerCount = 1;
  d.reelDelay = 0;
  if (IsColorDisplay(displayClass)) {
    d.texts[kBellsSetup] = "Red";
    d.texts[kTitleSetup] = "Gold";
    d.texts[kTrimSetup] = "Gold";
    d.bellColor = 4, d.titleColor = 6, d.trimColor = 6;
  } else {  // the monochrome displays, a VGA with a monochrome monitor among them
    d.texts[kBellsSetup] = "Mono";
    d.texts[kTitleSetup] = std::string("Mono").append(HI_LITE_MARK);
    d.texts[kTrimSetup] = "Mono";
    d.bellColor = 7, d.titleColor = 15, d.trimColor = 7;
  }
  return d;
}

SetupFileValues ParseSetupLines(std::span<const std::string> lines, int displayClass) {
  const SetupFileValues defaults = DefaultSetupValues(displayClass);
  SetupFileValues v = defaults;
  SetupFieldReader reader(lines.first(std::min<size_t>(lines.size(), 10)));
  for (int i = 0; i <= 8; ++i) {
    std::optional<std::string> field = reader.Next();
    if (field) v.texts[i] = std::move(*field);
  }
  const std::optional<std::string> bells = reader.Next();
  const std::optional<std::string> title = reader.Next();
  const std::optional<std::string> trim = reader.Next();
  const std::optional<std::string> players = reader.Next();
  const std::optional<std::string> computer = reader.Next();
  const std::optional<std::string> delay = reader.Next();
  v.playerCount = NumberField(players, 1, 6, defaults.playerCount);
  v.reelDelay = NumberField(delay, 0, 10000, defaults.reelDelay);
  v.bellColor = NumberField(bells, 0, 15, defaults.bellColor);
  v.titleColor = NumberField(title, 0, 15, defaults.titleColor);
  v.trimColor = NumberField(trim, 0, 15, defaults.trimColor);
  v.playAgainstComputer = computer.value_or("");
  // A text is held to what its written line can carry: a line the runtime reads whole (up to
  // its longest) gains quotes when it is written, and a line longer than that would read back
  // as damage, with every value of the file lost.
  const size_t longestText = pc::kLongestTextLine - 2;
  for (int i = 0; i <= 8; ++i) {
    if (v.texts[i].size() > longestText) v.texts[i].resize(longestText);
  }
  SetupFileValues withoutAnswer = v;
  withoutAnswer.playAgainstComputer.clear();
  const size_t rest = SetupLinesOf(withoutAnswer)[9].size();
  if (v.playAgainstComputer.size() > pc::kLongestTextLine - rest) {
    v.playAgainstComputer.resize(pc::kLongestTextLine - rest);
  }
  return v;
}

std::vector<std::string> SetupLinesOf(const SetupFileValues& values) {
  std::vector<std::string> lines;
  for (int i = 0; i <= 8; ++i) lines.push_back(QuotedField(values.texts[i]));
  const std::string numbers[] = {NumberText(values.bellColor), NumberText(values.titleColor),
                                 NumberText(values.trimColor), NumberText(values.playerCount),
                                 values.playAgainstComputer,   NumberText(values.reelDelay)};
  std::string line10;
  for (const std::string& field : numbers) {
    if (!line10.empty()) line10 += ',';
    line10 += QuotedField(field);
  }
  lines.push_back(line10);
  lines.push_back(QuotedField(kVersionLine));
  return lines;
}

}  // namespace doralu
