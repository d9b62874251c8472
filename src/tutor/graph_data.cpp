/*
 * Writes five values of the problem to a file, then reads the lines back and shortens them into
 * the labels the graphs use. The values and the label pointers are listed separately and matched
 * by position, so both lists must keep the same order.
 */
#include "tutor/graph_data.h"

#include <array>

#include "platform/files.h"
#include "tutor/numbers.h"
#include "tutor/problem.h"

namespace tutor {

GraphLabels& Labels() {
  static GraphLabels labels;
  return labels;
}

std::string MakeValueLabel(std::string_view line) {
  std::string label;
  // Positions count from 1: " 1.2345678900E+02" gives "1.2" and "E+02", joined as "1.2E+02".
  for (const std::size_t position : {2, 3, 4, 14, 15, 16, 17}) {
    label.push_back(position <= line.size() ? line[position - 1] : ' ');
  }
  return label;
}

void WriteGraphData() {
  constexpr std::string_view kFileName = "Temp.dat";
  constexpr std::size_t kLineLength = 17;
  const std::array<Quantity, 5> order = {Quantity::Acceleration, Quantity::InitialVelocity,
                                         Quantity::FinalVelocity, Quantity::Time,
                                         Quantity::Displacement};
  pc::TextFile file;
  pc::OpenForWriting(file, kFileName);
  for (const Quantity q : order) {
    pc::WriteText(file, FormatExponential(Problem().value(q)));
    pc::WriteLineEnd(file);
  }
  // Closed before reopening, so that the read finds complete lines.
  pc::CloseFile(file);

  pc::OpenForReading(file, kFileName);
  GraphLabels& labels = Labels();
  for (std::string* label :
       {&labels.accelerationLabel, &labels.initialVelocityLabel, &labels.finalVelocityLabel,
        &labels.timeLabel, &labels.displacementLabel}) {
    *label = MakeValueLabel(pc::ReadLine(file, kLineLength));
  }
  pc::CloseFile(file);
}

}  // namespace tutor
