/*
 * Finds out what pixel graphics a terminal can show and prepares page images for it. Query strings
 * go out in rounds, each closed by a device attributes request, and ParseProbeReplies turns the
 * bytes that come back into ProbeReplies, from which SupportFrom picks a protocol and a cell size.
 * FitPageImage then chooses a size for a page and has ScaleImage resample it by colour number, and
 * EncodeKitty looks the numbers up in a palette and wraps the pixels in escape sequences. The
 * functions share no state: what one round learns travels only in the returned structures.
 */
#include "frontend/terminal/terminal_graphics.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace frontend {
using pc::Rgb;

namespace {

// The id 31 is what ReadApc looks for in the reply, so the two must change together.
constexpr std::string_view kKittyQuery = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
constexpr std::string_view kCellSizeQuery = "\033[16t";
constexpr std::string_view kDeviceAttributesQuery = "\033[c";
constexpr std::string_view kSecondaryAttributesQuery = "\033[>c";
constexpr std::string_view kVersionQuery = "\033[>0q";        // XTVERSION
constexpr std::size_t kMaxColourSpec = 32;                    // "rgb:ffff/ffff/ffff" is 18
constexpr std::string_view kSixelAreaQuery = "\033[?2;1;0S";  // XTSMGRAPHICS: read the area

// The numeric parameters of a CSI sequence's parameter bytes ("62;4;22" -> 62, 4, 22).
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> values;
  int value = 0;
  bool any = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      // The cap keeps a long run of digits from overflowing: the largest value times ten still
      // fits an int.
      value = std::min(value * 10 + (c - '0'), 1 << 20);
      any = true;
    } else if (c == ';') {
      // An empty parameter counts as 0, but only before a semicolon: "1;;3" gives 1, 0, 3, while
      // "62;" gives just 62.
      values.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  if (any) values.push_back(value);
  return values;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const std::vector<std::uint8_t>& data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    const unsigned v = (unsigned{data[i]} << 16) | (unsigned{data[i + 1]} << 8) | data[i + 2];
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += kBase64[v & 63];
  }
  // One or two bytes are left over and are padded to a full group of four characters: the single
  // byte 0xFF becomes "/w==", and two bytes give three characters and one "=".
  if (i < data.size()) {
    const bool two = i + 1 < data.size();
    const unsigned v = (unsigned{data[i]} << 16) | (two ? unsigned{data[i + 1]} << 8 : 0U);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += two ? kBase64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

std::string ProbeQueries(ProbeAsks asks) {
  std::string out(kCellSizeQuery);
  if (asks.version) out += kVersionQuery;
  out += kSecondaryAttributesQuery;
  // With no palette asked for, the condition is false at once and no colour query is sent.
  for (int colour = 0; asks.palette && colour < 16; ++colour) {
    // Ended by BEL: rxvt-unicode ends its answer to a query ended by ST with a lone ESC.
    out += "\033]4;" + std::to_string(colour) + ";?\a";
  }
  // This has to stay last: ParseProbeReplies stops at its answer, so a reply arriving after it
  // would not be read.
  out += kDeviceAttributesQuery;
  return out;
}

// Compares only the beginning, ignoring case, so "WezTerm 20240203" matches "wezterm". The names
// in the list must be lower case, since only the terminal's text is folded.
bool NamesKittyTerminal(std::string_view version) {
  const auto begins = [version](std::string_view name) {
    if (version.size() < name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(version[i])) != name[i]) return false;
    }
    return true;
  };
  for (const std::string_view name : {"kitty", "wezterm", "ghostty", "konsole"}) {
    if (begins(name)) return true;
  }
  return false;
}

std::string PaletteRestore(const std::array<std::string, 16>& colours) {
  std::string out;
  for (std::size_t colour = 0; colour < colours.size(); ++colour) {
    // All or nothing: a single unknown colour gives "", so a palette is never restored in part.
    if (colours[colour].empty()) return {};
    out += "\033]4;" + std::to_string(colour) + ";" + colours[colour] + "\033\\";
  }
  return out;
}

std::string KittyQueries() {
  std::string out(kKittyQuery);
  out += kDeviceAttributesQuery;
  return out;
}

namespace {

constexpr std::size_t kIncomplete = std::string_view::npos;

// The reply to the kitty query, APC "Gi=31;OK..." ST, from the ESC at `i`: the index after it,
// or kIncomplete.
std::size_t ReadApc(std::string_view bytes, std::size_t i, ProbeReplies& r) {
  // The caller has checked that the byte after ESC exists, so i + 2 is at most the length and the
  // search starts within bounds.
  const std::size_t end = bytes.find("\033\\", i + 2);
  if (end == std::string_view::npos) return kIncomplete;
  const std::string_view body = bytes.substr(i + 2, end - (i + 2));
  if (body.rfind("Gi=31", 0) == 0) {
    const std::size_t semi = body.find(';');
    if (semi != std::string_view::npos && body.substr(semi + 1).rfind("OK", 0) == 0) {
      r.kittyOk = true;
    }
  }
  return end + 2;
}

// An OSC 4 reply's body, "4;index;colour".
void ReadColourReply(std::string_view body, ProbeReplies& r) {
  // The search starts behind the leading "4;". In "4;1;rgb:cdcd/0000/0000" it finds position 3, so
  // the index is 1 and the colour starts at 4. Without a second semicolon substr clamps the huge
  // length, and the test below rejects the body.
  const std::size_t semi = body.find(';', 2);
  const std::vector<int> index = Parameters(body.substr(2, semi - 2));
  // Keeps the index inside the array of 16 and the text to a bounded length, as it is later sent
  // back to the terminal by PaletteRestore. A lone "?" is the query's own form, not a colour.
  if (semi != std::string_view::npos && index.size() == 1 && index[0] < 16 &&
      body.size() > semi + 1 && body.size() - semi - 1 <= kMaxColourSpec &&
      body.substr(semi + 1) != "?") {
    r.colours[static_cast<std::size_t>(index[0])] = std::string(body.substr(semi + 1));
  }
}

// A DCS (XTVERSION's ">|text") or OSC (a colour) reply ... ST, an OSC also ended by BEL, from
// the ESC at `i`: the index after it, or kIncomplete.
std::size_t ReadStringReply(std::string_view bytes, std::size_t i, ProbeReplies& r) {
  const bool osc = bytes[i + 1] == ']';
  std::size_t end = bytes.find("\033\\", i + 2);
  std::size_t next = end == std::string_view::npos ? end : end + 2;
  if (osc) {
    const std::size_t bell = bytes.find('\a', i + 2);
    // The earlier terminator wins. npos is the largest value, so a BEL also wins where no ST was
    // found, and two missing ones leave end at npos.
    if (bell < end) {
      end = bell;
      next = bell + 1;
    }
  }
  if (end == std::string_view::npos) return kIncomplete;
  const std::string_view body = bytes.substr(i + 2, end - (i + 2));
  if (!osc && body.rfind(">|", 0) == 0) r.version = std::string(body.substr(2));
  if (osc && body.rfind("4;", 0) == 0) ReadColourReply(body, r);
  return next;
}

// The CSI replies by their final byte and the byte their parameters start with (0 for none),
// each given the numbers of its parameters.
struct CsiReply {
  char final;
  char prefix;
  void (*read)(const std::vector<int>& values, ProbeReplies& r);
};
constexpr CsiReply kCsiReplies[] = {
    // DA2: GNU screen (83) or tmux (84).
    {'c', '>',
     [](const std::vector<int>& values, ProbeReplies& r) {
       r.multiplexer = !values.empty() && (values[0] == 83 || values[0] == 84);
     }},
    // DA1: the last reply of a round; 4 among its attributes is sixel graphics.
    {'c', '?',
     [](const std::vector<int>& values, ProbeReplies& r) {
       r.da1 = true;
       // The first parameter is the terminal's class, not an attribute, so it is skipped:
       // "62;4;22" reports sixel, a lone "4" does not. The empty case keeps the iterator from
       // passing the end.
       r.sixel =
           std::find(values.begin() + (values.empty() ? 0 : 1), values.end(), 4) != values.end();
     }},
    // The cell size: 6; height; width.
    {'t', 0,
     [](const std::vector<int>& values, ProbeReplies& r) {
       if (values.size() == 3 && values[0] == 6) {
         r.cellHeight = values[1];
         r.cellWidth = values[2];
       }
     }},
    // XTSMGRAPHICS: item 2 (sixel geometry), status 0 (success), width, height.
    {'S', '?',
     [](const std::vector<int>& values, ProbeReplies& r) {
       if (values.size() == 4 && values[0] == 2 && values[1] == 0) {
         r.sixelAreaWidth = values[2];
         r.sixelAreaHeight = values[3];
       }
     }},
};

// A CSI reply, parameters then its final byte, from the ESC at `i`: the index after it, or
// kIncomplete.
std::size_t ReadCsi(std::string_view bytes, std::size_t i, ProbeReplies& r) {
  // Collects the bytes from 0x20 to 0x3F, and the next one is the final byte: "?62;4c" gives
  // "?62;4" and 'c'.
  std::size_t j = i + 2;
  while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) >= 0x20 &&
         static_cast<unsigned char>(bytes[j]) <= 0x3F) {
    ++j;
  }
  if (j >= bytes.size()) return kIncomplete;
  const std::string_view params = bytes.substr(i + 2, j - (i + 2));
  // Two entries share the final byte 'c' and are told apart by their prefix. A sequence that
  // matches no entry is stepped over without effect.
  for (const CsiReply& reply : kCsiReplies) {
    if (bytes[j] != reply.final) continue;
    if (reply.prefix == 0) {
      reply.read(Parameters(params), r);
      break;
    }
    if (!params.empty() && params[0] == reply.prefix) {
      reply.read(Parameters(params.substr(1)), r);
      break;
    }
  }
  return j + 1;
}

}  // namespace

// Keeps nothing between calls, so the whole round's bytes can be parsed again as more arrive.
// Typed keys among the replies are skipped.
ProbeReplies ParseProbeReplies(std::string_view bytes) {
  ProbeReplies r;
  std::size_t i = 0;
  while (i < bytes.size() && !r.da1) {
    if (bytes[i] != '\033' || i + 1 >= bytes.size()) {
      ++i;
      continue;
    }
    std::size_t next = i + 1;
    switch (bytes[i + 1]) {
      case '_':
        next = ReadApc(bytes, i, r);
        break;
      case 'P':
      case ']':
        next = ReadStringReply(bytes, i, r);
        break;
      case '[':
        next = ReadCsi(bytes, i, r);
        break;
      default:
        break;
    }
    // A sequence cut off at the end of the bytes stops the parse. What was read before it stays in
    // the result, and da1 stays false, so the round does not look finished.
    if (next == kIncomplete) break;
    i = next;
  }
  return r;
}

PixelSupport SupportFrom(const ProbeReplies& replies, int columns, int rows) {
  PixelSupport s;
  // Kitty is preferred where a terminal offers both protocols.
  if (replies.kittyOk) {
    s.protocol = PixelProtocol::kKitty;
  } else if (replies.sixel) {
    s.protocol = PixelProtocol::kSixel;
  }
  const auto plausible = [](int width, int height) {
    return width > 0 && height > 0 && width < 1000 && height < 1000;
  };
  if (plausible(replies.cellWidth, replies.cellHeight)) {
    s.cellWidth = replies.cellWidth;
    // The fallback divides the sixel area by the window: 800 x 480 pixels over 80 x 24 cells gives
    // cells of 10 x 20. Checking columns and rows first prevents a division by zero. When neither
    // source is plausible the size stays 0, meaning unknown.
    s.cellHeight = replies.cellHeight;
  } else if (columns > 0 && rows > 0 &&
             plausible(replies.sixelAreaWidth / columns, replies.sixelAreaHeight / rows)) {
    s.cellWidth = replies.sixelAreaWidth / columns;
    s.cellHeight = replies.sixelAreaHeight / rows;
  }
  return s;
}

std::string SixelAreaQuery() {
  std::string out(kSixelAreaQuery);
  out += kDeviceAttributesQuery;
  return out;
}

// The source must hold width * height pixels. An empty source gives an image of the wanted size
// filled with colour 0.
IndexedImage ScaleImage(const IndexedImage& source, int width, int height,
                        const std::array<std::uint64_t, 16>* priority) {
  IndexedImage out;
  out.width = std::max(width, 0);
  out.height = std::max(height, 0);
  out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  if (source.width <= 0 || source.height <= 0 || out.pixels.empty()) return out;
  for (int y = 0; y < out.height; ++y) {
    // Target row y covers source rows y0 up to but not including y1. Shrinking 200 rows to 100,
    // row 3 covers 6 and 7. Enlarging 200 to 400, row 2 computes 1 for both ends, and the max
    // makes it cover row 1 instead of nothing. The 64-bit product avoids overflow.
    const int y0 = static_cast<int>(std::int64_t{y} * source.height / out.height);
    const int y1 =
        std::max(y0 + 1, static_cast<int>(std::int64_t{y + 1} * source.height / out.height));
    for (int x = 0; x < out.width; ++x) {
      const int x0 = static_cast<int>(std::int64_t{x} * source.width / out.width);
      const int x1 =
          std::max(x0 + 1, static_cast<int>(std::int64_t{x + 1} * source.width / out.width));
      std::array<int, 16> counts{};
      for (int sy = y0; sy < y1; ++sy) {
        const std::uint8_t* row = source.pixels.data() + static_cast<std::size_t>(sy) *
                                                             static_cast<std::size_t>(source.width);
        for (int sx = x0; sx < x1; ++sx) ++counts[row[sx] & 0x0F];
      }
      int best = 0;
      for (int c = 1; c < 16; ++c) {
        const auto k = static_cast<std::size_t>(c);
        if (counts[k] == 0) continue;
        const auto b = static_cast<std::size_t>(best);
        // Any colour present replaces 0 whatever the counts: five pixels of 0 and one of 7 give 7.
        // Between other colours the comparison is strict, so on a tie the lower number stays.
        const bool better = best == 0 || (priority != nullptr ? (*priority)[k] > (*priority)[b]
                                                              : counts[k] > counts[b]);
        if (better) best = c;
      }
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                 static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(best);
    }
  }
  return out;
}

// A 320 x 200 page gets the shape 320 x 400, and a 640 x 480 page keeps its own.
std::pair<int, int> PageShape(int width, int height) {
  constexpr int kDoubledRows = 200;
  return {width, height <= kDoubledRows ? 2 * height : height};
}

std::pair<int, int> FitShape(int availWidth, int availHeight, int shapeWidth, int shapeHeight) {
  if (shapeWidth <= 0 || shapeHeight <= 0) return {1, 1};
  // The width is limited by both dimensions, then the height follows from it, rounded down, so it
  // cannot exceed the space. The shape 640 x 400 in 1000 x 500 gives a width of 800 and a height
  // of 500.
  int width = static_cast<int>(
      std::min<std::int64_t>(availWidth, std::int64_t{availHeight} * shapeWidth / shapeHeight));
  int height = static_cast<int>(std::int64_t{width} * shapeHeight / shapeWidth);
  width = std::max(width, 1);
  height = std::max(height, 1);
  return {width, height};
}

IndexedImage FitPageImage(const IndexedImage& page, int availWidth, int availHeight) {
  if (page.width <= 0 || page.height <= 0) return ScaleImage(page, 1, 1);
  const auto [shapeWidth, shapeHeight] = PageShape(page.width, page.height);
  // For a 320 x 200 page in 1000 x 900, the shape 320 x 400 fits min(3, 2) = 2 times, giving 640 x
  // 800. In 600 x 300 the factor is 0, and FitShape gives 240 x 300.
  const std::int64_t factor =
      std::min(std::int64_t{availWidth} / shapeWidth, std::int64_t{availHeight} / shapeHeight);
  if (factor >= 1) {
    return ScaleImage(page, static_cast<int>(factor * shapeWidth),
                      static_cast<int>(factor * shapeHeight));
  }
  const auto [width, height] = FitShape(availWidth, availHeight, shapeWidth, shapeHeight);
  return ScaleImage(page, width, height);
}

std::string EncodeKitty(const IndexedImage& image, const std::array<Rgb, 16>& palette, int id,
                        int columns, int rows) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (const std::uint8_t p : image.pixels) {
    const Rgb& c = palette[p & 0x0F];
    rgb.push_back(c.r);
    rgb.push_back(c.g);
    rgb.push_back(c.b);
  }
  const std::string data = Base64(rgb);
  // A multiple of four, so a cut never splits a base64 group. A 100 x 20 image is 6000 bytes, or
  // 8000 characters, sent as 4096 with m=1 and 3904 with m=0.
  constexpr std::size_t kChunk = 4096;
  std::string out;
  std::size_t offset = 0;
  bool first = true;
  // Runs at least once, so even an image without pixels yields a complete command. Only the first
  // chunk describes the image; later ones carry just the m flag and data.
  do {
    const std::size_t n = std::min(kChunk, data.size() - offset);
    const bool more = offset + n < data.size();
    out += "\033_G";
    if (first) {
      out += "a=T,f=24,s=" + std::to_string(image.width) + ",v=" + std::to_string(image.height) +
             ",i=" + std::to_string(id);
      if (columns > 0 && rows > 0) {
        out += ",c=" + std::to_string(columns) + ",r=" + std::to_string(rows);
      }
      // C=1 leaves the cursor where it is, and q=2 silences the terminal's replies, which would
      // otherwise arrive among the keys.
      out += ",C=1,q=2,";
    }
    out += more ? "m=1;" : "m=0;";
    out.append(data, offset, n);
    out += "\033\\";
    offset += n;
    first = false;
  } while (offset < data.size());
  return out;
}

std::string KittyDeleteAll() {
  // The capital A also frees the stored image data, where a small one would remove only the
  // placements.
  return "\033_Ga=d,d=A,q=2\033\\";
}

}  // namespace frontend
