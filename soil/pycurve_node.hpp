#pragma once
// Node 1 of a pile placed at the depth of one printed or exported p-y curve (internal to soil/).
//
// PYSOIL evaluates the layers whose KLAYND marker is set, over their nodes NLAY1..NLAY2. To have
// it build the curve of one depth x, node 1 goes to x with node 2 moved by the same amount (the
// first segment keeps its height, which the criteria's integration rule reads), and only the
// layer that holds x, the first whose bottom lies strictly below x, is marked, with node 1 as
// its only node. The axial position of node 1 goes to x as well (node 2 with it), so that the
// criteria take the pile width at the curve's depth, the depth read as a position along the pile
// as the tip test of the printed curves and the export's stations read it.
//
// The pile's node tables are saved when the object is made and put back when it goes, so the
// analysis finds them as the discretisation left them. Main thread only.

#include "common/blocks.hpp"

namespace pc {

class CurveNode {
  public:
    explicit CurveNode(int p);
    ~CurveNode();
    CurveNode(const CurveNode&) = delete;
    CurveNode& operator=(const CurveNode&) = delete;

    // Moves node 1 to depth x; returns the layer that holds x, 0 when no layer's bottom lies
    // below x (no layer is then marked).
    int move_to(double x);

  private:
    int p_;
    double z1_, z2_, s1_, s2_;
    FArray1<int, kMaxLayers> nlay1_{}, nlay2_{}, klaynd_{};
};

} // namespace pc
