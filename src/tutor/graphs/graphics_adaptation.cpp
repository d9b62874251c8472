#include "tutor/graphs/graphics_adaptation.h"

#include "platform/graphics.h"
#include "tutor/ui/screen_config.h"

namespace tutor {
namespace {

constexpr std::int16_t kHercules = 1;
constexpr std::int16_t kCga = 2;
constexpr std::int16_t kEga = 3;
constexpr std::int16_t kVga = 4;
constexpr std::int16_t kExtra = 5;

// 16-bit product, wrapping as the machine's integers do.
std::int16_t Times(std::int16_t value, int factor) {
  return static_cast<std::int16_t>(value * factor);
}

// The size a font is selected at on the configured adapter.
int LabelSize(std::int16_t size) {
  return ScreenNumber == kVga ? size + 1 : size;
}

int TitleSize(std::int16_t size) {
  if (ScreenNumber == kVga) return size + 1;
  if (ScreenNumber == kExtra) return size + 2;
  return size;
}

}  // namespace

void StartGraphics() {
  int driver = pc::gfx::kDetect;
  int mode = 0;
  pc::gfx::Detect(driver, mode);
  // A layout of fewer rows than the adapter's highest mode gets the adapter's mode of its own
  // size, so that the page has the shape the layout was made for: 640 x 200 for the Hercules
  // and CGA layouts, 640 x 350 for EGA's on a VGA. The layout of ScreenNumber 5 (three times
  // CGA's rows) needs more than a VGA's 480 and gets its tall mode of 600.
  constexpr int kRows200 = 0;  // EGA and VGA mode 0: 640 x 200
  constexpr int kRows350 = 1;  // VGA mode 1: 640 x 350
  constexpr int kRows600 = 3;  // VGA mode 3: 640 x 600
  const bool egaOrVga = driver == pc::gfx::kEga || driver == pc::gfx::kVga;
  if (egaOrVga && (ScreenNumber == kHercules || ScreenNumber == kCga)) mode = kRows200;
  if (driver == pc::gfx::kVga && ScreenNumber == kEga) mode = kRows350;
  if (driver == pc::gfx::kVga && ScreenNumber == kExtra) mode = kRows600;
  pc::gfx::Init(driver, mode, "");
}

void OpenGraphicsPage(std::int16_t background) {
  StartGraphics();
  pc::gfx::SetBackgroundColour(ScreenNumber == kHercules ? 0 : background);
}

void SetDrawColour(std::int16_t colour) {
  pc::gfx::SetColour(ScreenNumber == kHercules ? 15 : colour);
}

void SetThickPen(std::int16_t colour) {
  SetDrawColour(colour);
  pc::gfx::SetLineStyle(pc::gfx::kSolidLine, 0, pc::gfx::kThickWidth);
}

void SetThinPen(std::int16_t colour) {
  SetDrawColour(colour);
  pc::gfx::SetLineStyle(pc::gfx::kSolidLine, 0, pc::gfx::kNormalWidth);
}

void ScaleY(std::int16_t& /*x*/, std::int16_t& y) {
  switch (ScreenNumber) {
    case kEga:
      y = Times(y, 2);
      break;
    case kVga:
      // The product wraps to 16 bits before it is halved: 199 gives 995 and then 497, but 6554
      // gives 32770, which wraps to -32766 and ends as -16383.
      y = static_cast<std::int16_t>(Times(y, 5) / 2);
      break;
    case kExtra:
      y = Times(y, 3);
      break;
    default:
      break;
  }
}

void SetLabelFont(std::int16_t size) {
  pc::gfx::SetTextStyle(pc::gfx::kSmallFont, pc::gfx::kHorizontal, LabelSize(size));
}

void SetVerticalLabelFont(std::int16_t size) {
  pc::gfx::SetTextStyle(pc::gfx::kSmallFont, pc::gfx::kVertical, LabelSize(size));
}

void SetTitleFont(std::int16_t size) {
  pc::gfx::SetTextStyle(pc::gfx::kTriplexFont, pc::gfx::kHorizontal, TitleSize(size));
}

}  // namespace tutor
