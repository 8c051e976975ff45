// The turn screen's tests: the headless screen with the game images the
// asset maker drew for this build, a generated two-player game whose player
// 1 is human and moves now, and the error beep heard in the tone log.
#pragma once

#include "rules/files/files.h"
#include "rules/galaxy/generation.h"
#include "screens/assets/assets.h"
#include "support/screen_fixture.h"

#include <algorithm>
#include <string>

class TurnScreenTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        SetDataDirectoryOption(VARGOLEX_BUILD_DATA);
        bool missing = false;
        bool outOfMemory = false;
        std::string error;
        ASSERT_TRUE(LoadImages(missing, outOfMemory, error)) << error;
        GenerateUniverse();
        Game.Players[1].IsComputer = false;
        Game.Players[2].IsComputer = true;
        Game.CurrentPlayer = 1;
    }
    void TearDown() override {
        SetDataDirectoryOption({});
        ScreenTest::TearDown();
    }

    // Every ship, starbase and ordnance slot of every player emptied.
    static void ClearFleets() {
        for (PlayerRecord& player : Game.Players) {
            for (ShipRecord& ship : player.Ships) {
                ship = ShipRecord{};
            }
            for (OrdnanceRecord& item : player.Ordnance) {
                item = OrdnanceRecord{};
            }
        }
    }

    // The error beep: 1000 Hz, then 500 Hz.
    bool Beeped() const {
        const auto& log = machine.ToneLog();
        for (std::size_t i = 0; i + 1 < log.size(); ++i) {
            if (log[i].Hz == 1000 && log[i + 1].Hz == 500) {
                return true;
            }
        }
        return false;
    }
};
