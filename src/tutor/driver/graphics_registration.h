// The registration of the drivers and stroked fonts that are linked into the tutor.
#pragma once

namespace tutor {

// Registers the linked drivers (AT&T, CGA, EGA/VGA, HERC, PC-3270) and fonts (Gothic, SansSerif,
// Small, Triplex) in that order. A failure writes an end of line, "<name> : <message>" and an
// end of line on standard output and ends the program with exit code 1.
void RegisterLinkedGraphics();

}  // namespace tutor
