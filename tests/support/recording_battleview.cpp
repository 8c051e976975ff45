#include "support/recording_battleview.h"

#include <initializer_list>

namespace {

std::string Numbers(std::string_view name, std::initializer_list<int> values) {
    std::string line(name);
    for (int v : values) {
        line += ' ';
        line += std::to_string(v);
    }
    return line;
}

} // namespace

void RecordingBattleView::HideMouse() {
    Events.emplace_back("HideMouse");
}

void RecordingBattleView::ShowFightAt(int cx, int cy) {
    Events.push_back(Numbers("ShowFightAt", {cx, cy}));
}

void RecordingBattleView::ShowWorking() {
    Events.emplace_back("ShowWorking");
}

void RecordingBattleView::MarkShooter(std::string_view label, int colour) {
    Events.push_back(Numbers("MarkShooter", {colour}) + " " + std::string(label));
}

void RecordingBattleView::ShotLine(int x1, int y1, int x2, int y2, int colour) {
    Events.push_back(Numbers("ShotLine", {x1, y1, x2, y2, colour}));
}

void RecordingBattleView::HitFlash(int x, int y) {
    Events.push_back(Numbers("HitFlash", {x, y}));
}

void RecordingBattleView::Blast(int x, int y) {
    Events.push_back(Numbers("Blast", {x, y}));
}

void RecordingBattleView::Effect(int kind) {
    Events.push_back(Numbers("Effect", {kind}));
}

void RecordingBattleView::Pause() {
    Events.emplace_back("Pause");
}

void RecordingBattleView::MessagePopup(std::string_view text, int player) {
    Events.push_back(Numbers("MessagePopup", {player}) + " " + std::string(text));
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

int RecordingBattleView::Count(std::string_view prefix) const {
    int n = 0;
    for (const std::string& event : Events) {
        if (event.starts_with(prefix)) {
            ++n;
        }
    }
    return n;
}
