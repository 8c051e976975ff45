/*
 * Writes each call of the battle view into Events as one line of text, so that tests can compare
 * the whole sequence or count lines by their beginning. Small helpers spell ships and map points
 * the same way everywhere. HazardMessage and PollGameKeys also run a callback of the test, which
 * may change the game in the middle of a resolution.
 */
#include "support/recording_battleview.h"

#include "rules/ships/classes.h"

namespace {

// "2/5"
std::string Named(ShipSlot ship) {
    return std::to_string(ship.Player) + "/" + std::to_string(ship.Slot);
}

// "at 3 -4"
std::string At(MapPoint at) {
    return "at " + std::to_string(at.X) + " " + std::to_string(at.Y);
}

// The switch has no default, so a compiler can warn about an explosion without a name; a value
// outside the four gives "?".
std::string_view ExplosionName(Explosion what) {
    switch (what) {
    case Explosion::Bombs:
        return "bombs";
    case Explosion::Mine:
        return "mine";
    case Explosion::Torpedo:
        return "torpedo";
    case Explosion::TorpedoShotDown:
        return "torpedo shot down";
    }
    return "?";
}

} // namespace

void RecordingBattleView::HideMouse() {
    Events.emplace_back("HideMouse");
}

void RecordingBattleView::ShowFightAt(MapPoint centre) {
    Events.push_back("ShowFightAt " + std::to_string(centre.X) + " " + std::to_string(centre.Y));
}

void RecordingBattleView::ShowWorking() {
    Events.emplace_back("ShowWorking");
}

void RecordingBattleView::OpenFire(ShipSlot shooter, MapPoint at) {
    Events.push_back("OpenFire " + Named(shooter) + " " + At(at));
}

void RecordingBattleView::Shot(ShipSlot shooter, MapPoint from, ShotTarget target, MapPoint to,
                               int colour) {
    Events.push_back("Shot " + Named(shooter) + " " + At(from) + " -> " +
                     (target.Torpedo ? "torpedo " : "ship ") + Named(target.Slot) + " " + At(to) +
                     ", colour " + std::to_string(colour));
}

void RecordingBattleView::ShotOver() {
    Events.emplace_back("ShotOver");
}

void RecordingBattleView::Hit(ShipSlot ship, MapPoint at) {
    Events.push_back("Hit " + Named(ship) + " " + At(at));
}

void RecordingBattleView::CaughtInBlast(ShipSlot ship, MapPoint at) {
    Events.push_back("CaughtInBlast " + Named(ship) + " " + At(at));
}

void RecordingBattleView::HitOver() {
    Events.emplace_back("HitOver");
}

// Name and class are copied into the line at once, so the event stays right when the record is
// changed later.
void RecordingBattleView::Destroyed(ShipSlot ship, const ShipRecord& record) {
    Events.push_back("Destroyed " + std::string(record.IsStarBase ? "starbase " : "ship ") +
                     Named(ship) + " " + std::string(record.Name.View()) + " (" +
                     std::string(ShipClassName(record)) + ")");
}

void RecordingBattleView::Blast(Explosion what, ShipSlot source, MapPoint at) {
    Events.push_back("Blast " + std::string(ExplosionName(what)) + " " + Named(source) + " " +
                     At(at));
}

void RecordingBattleView::BlastOver() {
    Events.emplace_back("BlastOver");
}

// Written as the enumerator's number, so reordering EffectKind changes the expected lines.
void RecordingBattleView::Effect(EffectKind kind) {
    Events.push_back("Effect " + std::to_string(static_cast<int>(kind)));
}

void RecordingBattleView::Pause() {
    Events.emplace_back("Pause");
}

void RecordingBattleView::HazardMessage(Hazard hazard, ShipSlot ship, std::string_view text) {
    Events.push_back("Hazard " +
                     std::string(hazard == Hazard::BlackHole ? "black hole " : "worm hole ") +
                     Named(ship) + ": " + std::string(text));
    // The event is stored first, so whatever the callback causes is listed after it. An empty
    // std::function would throw when called, hence the check.
    if (OnPopup) {
        OnPopup();
    }
}

void RecordingBattleView::PollGameKeys() {
    Events.emplace_back("PollGameKeys");
    if (OnPoll) {
        OnPoll();
    }
}

// A plain comparison of beginnings: "Hit" also counts "HitOver", while "Hit " with the space
// counts hits alone. An empty prefix counts every event.
int RecordingBattleView::Count(std::string_view prefix) const {
    int n = 0;
    for (const std::string& event : Events) {
        if (event.starts_with(prefix)) {
            ++n;
        }
    }
    return n;
}
