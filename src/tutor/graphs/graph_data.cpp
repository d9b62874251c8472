#include "tutor/graphs/graph_data.h"

#include <array>
#include <string_view>

#include "platform/files.h"
#include "tutor/problem/numbers.h"

namespace tutor {

GraphLabels& Labels() {
  static GraphLabels labels;
  return labels;
}

namespace {

// The exponential form " d.ddddddddddE+xx" rounded to three significant digits, half away from
// zero, as "d.ddE+xx" with its sign when negative.
std::string ShortExponential(Real6 value) {
  const std::string full = FormatExponential(value);
  if (full.size() != 17 || full[13] != 'E') return "?";
  std::string digits = full.substr(1, 1) + full.substr(3, 10);  // 11 significant digits
  int exponent = (full[15] - '0') * 10 + (full[16] - '0');
  if (full[14] == '-') exponent = -exponent;
  int kept = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
  if (digits[3] >= '5') ++kept;
  if (kept == 1000) {
    kept = 100;
    ++exponent;
  }
  if (kept == 0) exponent = 0;  // zero is 0.00E+00
  std::string text = full[0] == '-' ? "-" : "";
  text += static_cast<char>('0' + kept / 100);
  text += '.';
  text += static_cast<char>('0' + kept / 10 % 10);
  text += static_cast<char>('0' + kept % 10);
  text += exponent < 0 ? "E-" : "E+";
  const int magnitude = exponent < 0 ? -exponent : exponent;
  text += static_cast<char>('0' + magnitude / 10 % 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

}  // namespace

std::string GraphLabel(Real6 value, const NumberFormat& format) {
  if (!value.IsValid()) return "?";
  if (!format.exponential) {
    for (int decimals = format.decimals; decimals >= 1; --decimals) {
      const std::string text = FormatNumber(value, {false, decimals});
      if (text.size() <= kGraphLabelWidth) return text;
    }
  }
  return ShortExponential(value);
}

void WriteGraphData() {
  constexpr std::string_view kFileName = "Temp.dat";
  const std::array<Quantity, 5> order = {Quantity::Acceleration, Quantity::InitialVelocity,
                                         Quantity::FinalVelocity, Quantity::Time,
                                         Quantity::Displacement};
  GraphLabels& labels = Labels();
  const std::array<std::string*, 5> targets = {
      &labels.accelerationLabel, &labels.initialVelocityLabel, &labels.finalVelocityLabel,
      &labels.timeLabel, &labels.displacementLabel};
  pc::TextFile file;
  pc::OpenForWriting(file, kFileName);
  for (const Quantity q : order) {
    pc::WriteText(file, FormatExponential(Problem().value(q)));
    pc::WriteLineEnd(file);
  }
  pc::CloseFile(file);
  // The labels come from the values, not from the file read back: another tutor in the same
  // folder may have replaced the file in between.
  for (std::size_t i = 0; i < order.size(); ++i) {
    *targets[i] = GraphLabel(Problem().value(order[i]), Problem().numberFormat);
  }
}

}  // namespace tutor
