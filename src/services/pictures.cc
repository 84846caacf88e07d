// Number pictures: a number text laid out by a picture such as "$$###.##" or "########".
#include <algorithm>
#include <cstddef>

#include "services/screen_access.h"
#include "services/service_library.h"

namespace doralu {

namespace {

// A number text taken apart: its sign and its digits on either side of the point, with any
// exponent already applied.
struct ParsedNumber {
  bool negative = false;
  // The point is not stored; it lies between the two strings. " 12.5" gives "12" and "5", " .05"
  // gives an empty string and "05".
  std::string integerDigits;
  std::string fractionDigits;
};

// The first character is taken as the sign position whatever it holds, and digits are read from
// the second. A text must therefore start with a blank or a sign, or its first digit is lost.
ParsedNumber ParseNumberText(std::string_view text) {
  ParsedNumber n;
  if (text.empty()) return n;
  n.negative = text[0] == '-';
  size_t i = 1;
  std::string digits;
  int pointAt = -1;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c == '.' && pointAt < 0) {
      pointAt = static_cast<int>(digits.size());
    } else {
      break;
    }
  }
  if (pointAt < 0) pointAt = static_cast<int>(digits.size());
  int exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'D' || text[i] == 'e' || text[i] == 'd')) {
    ++i;
    int sign = 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1 : 1;
    int value = 0;
    // The bound stops the exponent at four digits, which limits the zeros added below.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1000; ++i)
      value = value * 10 + (text[i] - '0');
    exponent = sign * value;
  }
  // Moves the point and pads with zeros where it leaves the digits. " 1.5E+03" has digits "15" and
  // the point at 1 + 3 = 4, giving "1500"; " 1.5E-03" puts it at -2, giving the fraction "0015".
  pointAt += exponent;
  if (pointAt < 0) {
    digits.insert(0, static_cast<size_t>(-pointAt), '0');
    pointAt = 0;
  }
  if (pointAt > static_cast<int>(digits.size()))
    digits.append(static_cast<size_t>(pointAt) - digits.size(), '0');
  n.integerDigits = digits.substr(0, static_cast<size_t>(pointAt));
  n.fractionDigits = digits.substr(static_cast<size_t>(pointAt));
  return n;
}

// Fits text (built right to left, so reversed) into width positions: when it is too long the
// leftmost position shows "%" and the others the rightmost characters.
std::string FitRight(const std::string& reversed, size_t width, char fill) {
  std::string text(reversed.rbegin(), reversed.rend());
  if (text.size() > width) {
    if (width == 0) return "";
    // "12345" in four positions becomes "%345".
    text = "%" + text.substr(text.size() - (width - 1));
  }
  return std::string(width - text.size(), fill) + text;
}

}  // namespace

// The picture is both input and output and keeps its length. It is scanned completely before
// anything is built, so a bad character leaves it unchanged.
void ServiceLibrary::FormatPicture(std::string_view numberText, std::string& picture) {
  if (picture.empty()) return;
  size_t pos = 0;
  bool showPlus = false, dollar = false, stars = false, hasPoint = false;
  // integerPositions just decides whether a lone 0 goes before the point; the width comes from the
  // picture's length.
  int integerPositions = 0, fractionPositions = 0, commas = 0;
  if (picture[pos] == '+') showPlus = true, ++pos;
  if (picture.compare(pos, 2, "$$") == 0) {
    dollar = true, integerPositions += 1, pos += 2;
  } else if (picture.compare(pos, 2, "**") == 0) {
    stars = true, integerPositions += 2, pos += 2;
    if (pos < picture.size() && picture[pos] == '$') dollar = true, ++pos;
  }
  for (; pos < picture.size(); ++pos) {
    char c = picture[pos];
    if (c == '.') {
      hasPoint = true;
    } else if (c == '#' || c == ',') {
      if (c == ',') ++commas;
      (hasPoint ? fractionPositions : integerPositions) += 1;
    } else {
      return;  // not a picture: left as it is
    }
  }
  const bool grouping = commas == 1;

  ParsedNumber n = ParseNumberText(numberText);
  // Rounded by the first dropped digit alone; the carry runs leftwards.
  int carry = 0;
  if (static_cast<size_t>(fractionPositions) < n.fractionDigits.size() &&
      n.fractionDigits[static_cast<size_t>(fractionPositions)] >= '5')
    carry = 1;
  // Must be called from the rightmost digit to the left, as each call uses the carry of the one
  // before. " 9.97" in "##.#" drops the 7 with a carry, both nines become 0, and the 1 added at
  // the end makes "10.0".
  auto withCarry = [&](char digit) {
    int d = digit - '0' + carry;
    carry = d > 9 ? 1 : 0;
    return static_cast<char>('0' + d % 10);
  };
  std::string out;  // right to left
  for (int j = fractionPositions - 1; j >= 0; --j) {
    size_t k = static_cast<size_t>(j);
    out += withCarry(k < n.fractionDigits.size() ? n.fractionDigits[k] : '0');
  }
  if (hasPoint) out += '.';
  int placed = 0;
  for (auto it = n.integerDigits.rbegin(); it != n.integerDigits.rend(); ++it, ++placed) {
    if (grouping && placed > 0 && placed % 3 == 0) out += ',';
    out += withCarry(*it);
  }
  // A number below 1 has no whole digits: " .5" gives "0.5" in "#.#" and ".5" in ".#", while "
  // .996" in "#.##" carries up to "1.00".
  if (n.integerDigits.empty()) {
    if (carry) {
      out += '1';
    } else if (integerPositions > 0) {
      out += '0';
    }
  } else if (carry) {
    // A carry out of a full group needs its own comma: " 999.6" in "#,###" becomes "1,000".
    if (grouping && placed % 3 == 0) out += ',';
    out += '1';
  }
  // Added after the digits and before the sign, so the finished text reads "-$12".
  if (dollar) out += '$';
  if (n.negative) {
    out += '-';
  } else if (showPlus) {
    out += '+';
  }
  picture = FitRight(out, picture.size(), stars ? '*' : ' ');
}

// Unlike FormatPicture this cuts surplus fraction digits without rounding: " 2.79" in "#.#" prints
// 2.7. A result of 1 rejects the number text, 2 the picture, and nothing is printed then.
void ServiceLibrary::PrintNumberAt(int page, int row, int column, int attr, int fillChar,
                                   std::string_view numberText, std::string_view picture,
                                   int& result) {
  if (numberText.empty() || numberText.size() > 20) {
    result = 1;
    return;
  }
  if (picture.empty() || picture.size() > 20) {
    result = 2;
    return;
  }
  if (numberText.back() == '\0' || numberText.back() == '.') numberText.remove_suffix(1);
  ParsedNumber n = ParseNumberText(numberText);

  const size_t width = picture.size();
  std::string output(width, '\0');
  size_t digitEnd = width;  // the digits, point and leading signs stand before this position
  bool signTaken = false;
  const char last = picture.back();
  // A sign at the end of the picture reserves the last position. "-" shows a blank for a number
  // that is not negative, "+" shows a plus; signTaken then prevents a second minus in front.
  if (width > 1 && (last == '-' || last == '+')) {
    output[width - 1] = n.negative ? '-' : (last == '+' ? '+' : ' ');
    digitEnd = width - 1;
    signTaken = true;
  }
  size_t integerEnd = digitEnd;
  size_t point = picture.substr(0, digitEnd).rfind('.');
  if (point != std::string_view::npos) {
    output[point] = '.';
    size_t k = 0;
    for (size_t p = point + 1; p < digitEnd; ++p, ++k)
      output[p] = k < n.fractionDigits.size() ? n.fractionDigits[k] : '0';
    integerEnd = point;
  }
  const bool grouping = picture.find(',') != std::string_view::npos;
  const bool floatingDollar = picture.find("$$") != std::string_view::npos;
  // A single "$" stands in the leftmost position, while "$$" puts it next to the digits. " 25" in
  // "$####" with blank fill gives "$  25".
  const bool leftDollar = !floatingDollar && picture.find('$') != std::string_view::npos;
  const bool leadingPlus = picture[0] == '+';

  std::string text;  // right to left
  std::string_view digits = n.integerDigits;
  if (digits.empty()) digits = "0";
  for (size_t i = 0; i < digits.size(); ++i) {
    text += digits[digits.size() - 1 - i];
    if (grouping && (i + 1) % 3 == 0 && i + 1 < digits.size()) text += ',';
  }
  if (floatingDollar) text += '$';
  if (n.negative && !signTaken) {
    text += '-';
  } else if (leadingPlus && !n.negative) {
    text += '+';
  }
  std::string area = FitRight(text, integerEnd, static_cast<char>(fillChar));
  // Needs a free position on the left, or the "$" would replace a digit or the "%" of an overflow.
  if (leftDollar && !area.empty() && text.size() < integerEnd) area[0] = '$';
  std::copy(area.begin(), area.end(), output.begin());

  size_t shown = output.find('\0');
  if (shown == std::string::npos) shown = output.size();
  PrintAt(std::string_view(output).substr(0, shown), page, row, column, attr);
  result = 0;
}

}  // namespace doralu
