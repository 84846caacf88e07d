#pragma once
// The retrace guard's waits on a colour card, kept for the process. A wait for the start of the
// next blanking depends only on where in the frame it starts and on the last status reading, so
// each is worked out once by the readings themselves and then looked up; a run of such waits one
// after the other is kept the same way. The same on every machine, so one table serves them all.

#include <cstdint>

namespace pc {

class Machine;

// The one switch: off, every wait is read from the port reading by reading, as on a card
// without the memo (the golden trace runs both ways and must give the same). On by default.
void SetRetraceMemo(bool on);
bool RetraceMemoOn();

// The edge waits of a colour card's own status port (Machine::WaitForPortEdges' fast path): the
// same emulated time and status reading as count waits of polls would give.
bool ColourStatusEdge(Machine& m, uint16_t port, uint8_t bit, uint32_t limit, uint32_t count);
// And Machine::WaitForPortEdgesAround's: a run with its first wait's end kept too.
bool ColourStatusEdgeAround(Machine& m, uint16_t port, uint8_t bit, uint32_t limit, uint32_t count,
                            void (*between)(void* context), void* context);

}  // namespace pc
