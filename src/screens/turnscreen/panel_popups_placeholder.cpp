// TEMPORARY, for the merge to delete: the two popups of the command panel,
// which the panel's own file provides, so that the map clicks link and
// their tests run before the panel is here. They draw nothing.
#include "screens/turnscreen/panel.h"

void StarInfoPopup(int star) {
    (void)star;
}

void ShipInfoPopup(int player, int slot) {
    (void)player;
    (void)slot;
}
