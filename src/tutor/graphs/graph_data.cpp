#include "tutor/graphs/graph_data.h"

#include <array>

#include "platform/files.h"
#include "tutor/problem/numbers.h"
#include "tutor/problem/problem.h"

namespace tutor {

GraphLabels& Labels() {
  static GraphLabels labels;
  return labels;
}

std::string MakeValueLabel(std::string_view line) {
  std::string label = line.empty() || line[0] != '-' ? "" : "-";
  for (const std::size_t position : {2, 3, 4, 14, 15, 16, 17}) {
    label.push_back(position <= line.size() ? line[position - 1] : ' ');
  }
  return label;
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
  std::array<std::string, 5> lines;
  pc::TextFile file;
  pc::OpenForWriting(file, kFileName);
  for (std::size_t i = 0; i < order.size(); ++i) {
    lines[i] = FormatExponential(Problem().value(order[i]));
    pc::WriteText(file, lines[i]);
    pc::WriteLineEnd(file);
  }
  pc::CloseFile(file);
  // The labels are cut from the lines written, not from the file read back: another tutor in
  // the same folder may have replaced the file in between.
  for (std::size_t i = 0; i < order.size(); ++i) *targets[i] = MakeValueLabel(lines[i]);
}

}  // namespace tutor
