#pragma once
// The retrace guard's waits on a colour card in closed form. A wait for the start of the next
// blanking depends only on where in the frame it starts and on the last status reading, and once
// it ends in a shown line's blanking each next one ends at the same point of the next shown line,
// so a run of them is worked out at once, with no table to look up.

#include <cstdint>

namespace pc {

class Machine;

// The one switch: off, every wait is read from the port reading by reading, as on a card
// without the closed form (the golden trace runs both ways and must give the same). On by default.
void SetRetraceMemo(bool on);
bool RetraceMemoOn();

// The edge waits of a colour card's own status port (Machine::WaitForPortEdges' fast path): the
// same emulated time and status reading as count waits of polls would give.
bool ColourStatusEdge(Machine& m, uint16_t port, uint8_t bit, uint32_t limit, uint32_t count);
// And Machine::WaitForPortEdgesAround's: a run with its first wait's end kept too.
bool ColourStatusEdgeAround(Machine& m, uint16_t port, uint8_t bit, uint32_t limit, uint32_t count,
                            void (*between)(void* context), void* context);

}  // namespace pc
