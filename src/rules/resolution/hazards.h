// Space holes: a moved ship that ends on a black hole is lost, one that ends on
// a worm hole comes out beside its partner.
#pragma once

void CheckHoles(int player, int slot);
