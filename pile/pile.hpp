#pragma once
// The single-pile analysis: the response of one pile to given pile-head displacements. Built so
// far: the discretisation of a pile into nodes and its node-to-layer map.

namespace pc {

// Discretisation of pile p (its property's NSEGP equal segments along the axis): ZNODE (vertical
// depth) and SNODE (axial position) of nodes 1 (the head) to NSEGP + 1 (the tip), and for every
// soil layer the first and last node NLAY1/NLAY2 with the marker KLAYND (1: the layer holds
// nodes, real or above a buried head). With IBATTR 1 the depths of a batter pile advance by the
// segment times cos PBATT. A pile with input p-y curves gets nodes only. A pile reaching below
// the deepest layer (or a pile without input curves when there are no layers) writes the fatal
// message to the results report and the log and sets the status: 3 (PILESEG, space model, node 1
// at PCORX) or 13 (PILESEG2D, plane model, node 1 at PTOPX). Neither reads nor clears the status;
// both run on worker threads, one pile per call, and write only pile p's node tables.
void PILESEG(int p, int& istat);
void PILESEG2D(int p, int& istat);

// The values every discretisation would write identically: the segment length HSEG of every
// pile property (the cap's row included) and LAYTOP(NLAYER + 1) := LAYBOT(NLAYER). Called once on
// the main thread when the pile properties and the soil layers are complete, so that the
// discretisations in the parallel loops find them stored and only read them.
void set_pile_segments();

} // namespace pc
