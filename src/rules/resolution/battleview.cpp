/*
 * Routes fight events to the view installed on the current thread, or to a silent one when none
 * is.
 */
#include "rules/resolution/battleview.h"

namespace {

thread_local SilentBattleView Silent;
thread_local BattleView* Installed = nullptr;

} // namespace

void SetBattleView(BattleView* view) {
    Installed = view;
}

BattleView& CurrentBattleView() {
    return Installed != nullptr ? *Installed : Silent;
}

// The old view is saved before it is replaced, so nested scopes unwind in order.
ScopedBattleView::ScopedBattleView(BattleView& view) : previous_(Installed) {
    Installed = &view;
}

ScopedBattleView::~ScopedBattleView() {
    Installed = previous_;
}

void PlayEffect(EffectKind kind) {
    CurrentBattleView().Effect(kind);
}

void ShowWorking() {
    CurrentBattleView().ShowWorking();
}
