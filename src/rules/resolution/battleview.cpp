/*
 * Holds each thread's current view pointer, which the setter and the nesting guard swap and the
 * two shorthands read afresh on every call.
 */
#include "rules/resolution/battleview.h"

namespace BattleViews {

constinit thread_local SilentBattleView Silent;
constinit thread_local BattleView* Installed = nullptr;

} // namespace BattleViews

using BattleViews::Installed;

void SetBattleView(BattleView* view) {
    Installed = view;
}

ScopedBattleView::ScopedBattleView(BattleView& view) : previous_(Installed) {
    Installed = &view;
}

// Nested guards must end in reverse order, or an outdated view is reinstalled.
ScopedBattleView::~ScopedBattleView() {
    Installed = previous_;
}

void PlayEffect(EffectKind kind) {
    CurrentBattleView().Effect(kind);
}

void ShowWorking() {
    CurrentBattleView().ShowWorking();
}
