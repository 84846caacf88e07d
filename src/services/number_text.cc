// The decimal text of a number, its numeric value, and rounding to a whole number.
//
// A text has a sign position (blank or "-"), then the significant digits: up to 7 for single
// precision, 16 for double. When the plain form would need more digits than that (a large
// whole number, or a small fraction with many leading zeros), the text is a mantissa, "E" or
// "D", a sign and at least two exponent digits.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/service_library.h"

namespace doralu {

std::string NumberText(double value, bool doublePrecision) {
  const int precision = doublePrecision ? 16 : 7;
  if (!doublePrecision) value = static_cast<float>(value);
  if (std::isnan(value)) return " NaN";
  if (std::isinf(value)) return value < 0 ? "-INF" : " INF";
  std::string text = std::signbit(value) && value != 0 ? "-" : " ";
  if (value == 0) return " 0";

  // Significant digits and the decimal exponent of the first one: value = d.ddd x 10^exponent.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, std::fabs(value));
  std::string digits;
  const char* p = buffer;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());

  // Digits the plain form shows: the whole part, or the leading zeros after the point.
  int plainDigits = exponent >= 0 ? std::max(exponent + 1, count) : -exponent - 1 + count;
  if (plainDigits <= precision) {
    if (exponent >= 0) {
      if (count <= exponent + 1) {
        text += digits + std::string(static_cast<size_t>(exponent + 1 - count), '0');
      } else {
        const size_t whole = static_cast<size_t>(exponent) + 1;  // digits before the point
        text += digits.substr(0, whole) + "." + digits.substr(whole);
      }
    } else {
      text += "." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return text;
  }
  text += digits.substr(0, 1);
  if (count > 1) text += "." + digits.substr(1);
  text += doublePrecision ? 'D' : 'E';
  text += exponent < 0 ? '-' : '+';
  int magnitude = std::abs(exponent);
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

double NumberValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  auto take = [&](auto accept) {
    while (i < text.size() && accept(text[i])) number += text[i++];
  };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  take(isDigit);
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    take(isDigit);
  }
  bool hasDigits = false;
  for (char c : number) hasDigits = hasDigits || isDigit(c);
  if (!hasDigits) return 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::string exponent = "e";
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent += text[j++];
    size_t firstDigit = j;
    while (j < text.size() && isDigit(text[j])) exponent += text[j++];
    if (j > firstDigit) number += exponent;
  }
  return std::strtod(number.c_str(), nullptr);
}

double RoundHalfEven(double value) {
  // The default rounding mode takes halves to the even number.
  return std::nearbyint(value);
}

}  // namespace doralu
