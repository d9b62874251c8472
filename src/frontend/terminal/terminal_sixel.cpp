// The sixel encoder of the terminal front end (EncodeSixel, declared in terminal_graphics.h).
//
// How an image becomes sixels:
// - Each band of 6 rows starts with the whole band painted in the background colour (the colour
//   most of the image has), one run; the other colours then paint over it, only their own pixels.
// - A band's other colours are cut into pieces: a colour's columns are cut at a gap only where
//   some other colour's sixels fit wholly inside it. The pieces are then laid out in passes over
//   the band (each pass after a graphics carriage return, its pieces left to right) at the least
//   cost in bytes: a pass costs its '$', the gap before its first piece and a colour selection;
//   a piece that follows another in a pass costs the gap between them and a colour selection
//   when the colour changes. That is a cover of the pieces by chains of least cost, found as an
//   assignment of each piece to the one that follows it (the Hungarian method). A band of more
//   pieces than kMostPieces (never on the graph pages) takes each colour whole instead, the
//   colours packed into passes in order of their first column.
// - Only the colours used are defined. Registers are the DOS colour numbers, except that colours
//   from 10 up take free registers below 10 while there are any: each colour change is then a
//   byte shorter.
// - Every pixel of the raster is painted, so the parameters that say how the terminal treats
//   pixels not painted are left at their defaults.
//
// The image is read once, band by band; most of a page is background, which is skipped 64
// pixels at a time.
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "frontend/terminal/terminal_graphics.h"
#include "frontend/terminal/terminal_sixel_detail.h"

namespace frontend {
using pc::Rgb;

namespace {

using sixel::Band;
using sixel::Chains;
using sixel::kEveryByte;
using sixel::kMostPieces;
using sixel::Load8;
using sixel::Segment;

constexpr std::uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0FULL;

int Percent(std::uint8_t v) {
  return (v * 100 + 127) / 255;
}

// A colour that covers most of an image, from a sample of its pixels. Any colour would do: the
// choice only changes the size of the result.
int LikelyBackground(const std::uint8_t* pixels, std::size_t size) {
  std::array<std::size_t, 16> counts{};
  for (std::size_t i = 0; i < size; i += 61) ++counts[pixels[i] & 0x0F];
  return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// Text written through a pointer into a string: Room(n) comes before writing up to n bytes.
class Writer {
 public:
  explicit Writer(std::size_t capacity) : text_(capacity, '\0') {}
  void Room(std::size_t n) {
    if (text_.size() - size_ < n) text_.resize(std::max(text_.size() * 2, size_ + n));
  }
  void Put(char c) { text_[size_++] = c; }
  void Append(const char* text, std::size_t n) {
    std::memcpy(text_.data() + size_, text, n);
    size_ += n;
  }
  // Up to 10 bytes.
  void Number(int value) {
    char digits[10];
    int n = 0;
    auto v = static_cast<unsigned>(value);
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0 && n < 10);
    while (n > 0) Put(digits[--n]);
  }
  // `count` sixels, at most max(count, 12) bytes and never more than `count` from 4 on.
  void Run(char sixel, int count) {
    if (count > 3) {
      Put('!');
      Number(count);
      Put(sixel);
    } else {
      for (int i = 0; i < count; ++i) Put(sixel);
    }
  }
  std::size_t Size() const { return size_; }
  const char* Data() const { return text_.data(); }
  std::string Take() {
    text_.resize(size_);
    return std::move(text_);
  }

 private:
  std::string text_;
  std::size_t size_ = 0;
};

#if defined(__SSE2__)
// Bit i set where pixel i of the 64 at `p` is not `background` (low 4 bits compared).
std::uint64_t NotBackground64(const std::uint8_t* p, int background) {
  const __m128i low = _mm_set1_epi8(0x0F);
  const __m128i colour = _mm_set1_epi8(static_cast<char>(background));
  std::uint64_t same = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i v =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), low);
    same |= static_cast<std::uint64_t>(
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, colour))))
            << (16 * i);
  }
  return ~same;
}
#endif

// Marks the pixels of `rows` rows from `top` (each `width` pixels) that are not `background`.
// Returns the colours seen.
unsigned ScanBand(const std::uint8_t* top, int width, int rows, int background, Band& band) {
  const std::size_t stride = static_cast<std::size_t>(width);
  const std::uint64_t backgroundWord = static_cast<std::uint64_t>(background) * kEveryByte;
  unsigned used = 0;
  band.first.fill(width);
  band.last.fill(-1);
  for (int k = 0; k < rows; ++k) {
    const std::uint8_t* row = top + static_cast<std::size_t>(k) * stride;
    const auto mask = static_cast<unsigned char>(1U << k);
    unsigned char* const sixels = band.sixels.data();
    const auto mark = [&](int x) {
      const unsigned c = row[x] & 0x0FU;
      sixels[c * stride + static_cast<std::size_t>(x)] |= mask;
      return 1U << c;
    };
    int x = 0;
#if defined(__SSE2__)
    for (; x + 64 <= width; x += 64) {
      std::uint64_t pixels = NotBackground64(row + x, background);
      if (pixels == 0) continue;
      unsigned seen = 0;
      do {
        seen |= mark(x + std::countr_zero(pixels));
        pixels &= pixels - 1;
      } while (pixels != 0);
      used |= seen;
      band.Cover(seen, x, x + 64);
    }
#endif
    for (; x < width; x += 8) {
      const int end = std::min(x + 8, width);
      if (end - x == 8 && ((Load8(row + x) ^ backgroundWord) & kLowNibbles) == 0) continue;
      unsigned seen = 0;
      for (int p = x; p < end; ++p) {
        if ((row[p] & 0x0F) != background) seen |= mark(p);
      }
      used |= seen;
      band.Cover(seen, x, end);
    }
  }
  return used;
}

// The columns of `sixels` (one colour's row) over [from, to) from the first non-empty one to
// the last; empty when there is none.
Segment Trimmed(const unsigned char* sixels, int from, int to, int colour) {
  while (from + 8 <= to && Load8(sixels + from) == 0) from += 8;
  while (from < to && sixels[from] == 0) ++from;
  while (to > from && sixels[to - 1] == 0) --to;
  return {from, to, colour};
}

// Writes the sixels over [from, to) as runs.
void WriteSixels(Writer& out, const unsigned char* sixels, int from, int to) {
  for (int p = from; p < to;) {
    const unsigned char v = sixels[p];
    const std::uint64_t same = v * kEveryByte;
    int run = 1;
    while (p + run + 8 <= to && Load8(sixels + p + run) == same) run += 8;
    while (p + run < to && sixels[p + run] == v) ++run;
    out.Run(static_cast<char>(63 + v), run);
    p += run;
  }
}

// The colour register of each colour (see the top of the file).
std::array<int, 16> Registers(unsigned used) {
  std::array<int, 16> registers{};
  int freeRegister = 0;
  for (int c = 0; c < 16; ++c) {
    registers[static_cast<std::size_t>(c)] = c;
    if (c < 10 || (used & (1U << c)) == 0) continue;
    while (freeRegister < 10 && (used & (1U << freeRegister)) != 0) ++freeRegister;
    if (freeRegister < 10) {
      registers[static_cast<std::size_t>(c)] = freeRegister;
      used |= 1U << freeRegister;
    }
  }
  return registers;
}

// The colour segments of one band, each colour whole, sorted by their first column.
void CollectSegments(Band& band, std::vector<Segment>& segments) {
  segments.clear();
  for (int c = 0; c < 16; ++c) {
    const auto i = static_cast<std::size_t>(c);
    if (band.last[i] < 0) continue;
    const Segment segment = Trimmed(band.Row(c), band.first[i], band.last[i], c);
    if (segment.start < segment.end) segments.push_back(segment);
  }
  std::sort(segments.begin(), segments.end(),
            [](const Segment& a, const Segment& b) { return a.start < b.start; });
}

// Whether each of `segments` (sorted by their first column) ends before the next starts. The
// colours then take one pass, each whole, in that order, and no layout costs less: nothing lies
// inside a colour to cut it around, and in any other layout each colour comes after a gap from
// an earlier one or from column 0 (no shorter than its gap here) with a selection, or with a '$'
// as well.
bool Apart(const std::vector<Segment>& segments) {
  for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
    if (segments[i].end > segments[i + 1].start) return false;
  }
  return true;
}

// Writes one piece after column `x` of its pass; returns the column after it.
template <typename Select>
int WritePiece(Writer& body, Band& band, const Segment& s, int x, const Select& select) {
  body.Room(static_cast<std::size_t>(s.end - s.start) + 16);
  select(s.colour);
  body.Run('?', s.start - x);
  WriteSixels(body, band.Row(s.colour), s.start, s.end);
  return s.end;
}

// The band's chains, each a pass; a chain that begins in the colour selected goes next.
template <typename Select>
void WriteChains(Writer& body, Band& band, const std::vector<Segment>& pieces, Chains& chains,
                 const int& selected, const Select& select) {
  const std::size_t n = pieces.size();
  std::array<bool, kMostPieces> written{};
  for (std::size_t left = n; left > 0;) {
    std::size_t head = n;
    for (std::size_t i = 0; i < n; ++i) {
      if (written[i] || chains.follows[i]) continue;
      if (head == n) head = i;
      if (pieces[i].colour == selected) {
        head = i;
        break;
      }
    }
    body.Room(1);
    body.Put('$');
    int x = 0;
    for (int i = static_cast<int>(head); i >= 0; i = chains.next[static_cast<std::size_t>(i)]) {
      x = WritePiece(body, band, pieces[static_cast<std::size_t>(i)], x, select);
      written[static_cast<std::size_t>(i)] = true;
      --left;
    }
  }
}

// Each colour whole, in as few passes as their columns allow: a pass takes them in order of
// their first column, each starting after the one before ends.
template <typename Select>
void WritePasses(Writer& body, Band& band, std::vector<Segment>& segments,
                 std::vector<Segment>& later, const Select& select) {
  while (!segments.empty()) {
    body.Room(1);
    body.Put('$');
    int x = 0;
    later.clear();
    for (const Segment& s : segments) {
      if (s.start < x) {
        later.push_back(s);
        continue;
      }
      x = WritePiece(body, band, s, x, select);
    }
    segments.swap(later);
  }
}

// The body of the image, band by band, each colour selection written as '#' and the colour as
// one byte (the registers depend on all the colours used, known only at the end). Returns the
// colours used.
unsigned WriteBands(const std::uint8_t* pixels, int width, int height, int background,
                    Writer& body) {
  unsigned used = height > 0 ? 1U << background : 0U;
  int selected = -1;
  const auto select = [&](int colour) {
    if (colour == selected) return;
    selected = colour;
    body.Put('#');
    body.Put(static_cast<char>(colour));
  };
  Band band(width);
  std::vector<Segment> segments;
  std::vector<Segment> pieces;
  std::vector<Segment> atoms;
  Chains chains;
  for (int y0 = 0; y0 < height; y0 += 6) {
    const int rows = std::min(6, height - y0);
    used |= ScanBand(pixels + static_cast<std::size_t>(y0) * static_cast<std::size_t>(width), width,
                     rows, background, band);
    body.Room(16);
    if (y0 > 0) body.Put('-');
    select(background);
    body.Run(static_cast<char>(63 + (1 << rows) - 1), width);
    CollectSegments(band, segments);
    if (!Apart(segments) && sixel::CollectPieces(band, pieces, atoms)) {
      chains.Plan(pieces);
      WriteChains(body, band, pieces, chains, selected, select);
    } else {
      WritePasses(body, band, segments, atoms, select);
    }
    for (int c = 0; c < 16; ++c) {
      const auto i = static_cast<std::size_t>(c);
      if (band.last[i] >= 0) std::fill(band.Row(c) + band.first[i], band.Row(c) + band.last[i], 0);
    }
  }
  return used;
}

// The start of the image (DCS, raster attributes) and the definitions of the colours used.
void WriteHeaderAndPalette(Writer& out, const IndexedImage& image, unsigned used,
                           const std::array<int, 16>& registers,
                           const std::array<Rgb, 16>& palette) {
  out.Room(64);
  constexpr std::string_view kStart = "\033Pq\"1;1;";
  out.Append(kStart.data(), kStart.size());
  out.Number(image.width);
  out.Put(';');
  out.Number(image.height);
  for (int c = 0; c < 16; ++c) {
    if ((used & (1U << c)) == 0) continue;
    const Rgb& rgb = palette[static_cast<std::size_t>(c)];
    out.Room(32);
    out.Put('#');
    out.Number(registers[static_cast<std::size_t>(c)]);
    out.Put(';');
    out.Put('2');
    out.Put(';');
    out.Number(Percent(rgb.r));
    out.Put(';');
    out.Number(Percent(rgb.g));
    out.Put(';');
    out.Number(Percent(rgb.b));
  }
}

// Copies `body` to `out`, each colour selection numbered with its register.
void WriteNumberedBody(Writer& out, const Writer& body, const std::array<int, 16>& registers) {
  const char* text = body.Data();
  const std::size_t size = body.Size();
  for (std::size_t i = 0; i < size;) {
    const void* found = std::memchr(text + i, '#', size - i);
    const std::size_t hash =
        found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - text) : size;
    out.Room(hash - i + 16);
    out.Append(text + i, hash - i);
    if (hash + 1 >= size) break;
    out.Put('#');
    out.Number(registers[static_cast<unsigned char>(text[hash + 1]) & 0x0FU]);
    i = hash + 2;
  }
}

}  // namespace

std::string EncodeSixel(const IndexedImage& image, const std::array<Rgb, 16>& palette) {
  const int width = std::max(image.width, 0);
  // Rows the pixels do not hold are left out.
  const int height = width == 0 ? 0
                                : static_cast<int>(std::min<std::size_t>(
                                      static_cast<std::size_t>(std::max(image.height, 0)),
                                      image.pixels.size() / static_cast<std::size_t>(width)));
  const std::uint8_t* pixels = image.pixels.data();
  const int background =
      LikelyBackground(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));

  Writer body(16384);
  const unsigned used = WriteBands(pixels, width, height, background, body);
  const std::array<int, 16> registers = Registers(used);
  Writer out(body.Size() + 512);
  WriteHeaderAndPalette(out, image, used, registers, palette);
  WriteNumberedBody(out, body, registers);
  out.Room(2);
  out.Put('\033');
  out.Put('\\');
  return out.Take();
}

}  // namespace frontend
