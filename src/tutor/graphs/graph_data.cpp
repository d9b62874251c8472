#include "tutor/graphs/graph_data.h"

#include <array>
#include <string_view>

#include "platform/files.h"
#include "tutor/core/number_text.h"

namespace tutor {

GraphLabels& Labels() {
  static GraphLabels labels;
  return labels;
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
