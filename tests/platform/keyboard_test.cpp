#include "platform/keyboard.h"
#include "support/headless_fixture.h"

namespace {

using KeyboardTest = HeadlessTest;

TEST_F(KeyboardTest, FlushKeyboardDropsWaitingKeysIncludingExtendedOnes) {
    machine.ExtendedKey(ScanCode::F2).Key('q');
    // Let both keys arrive while the game waits.
    while (!KeyPressed()) {
    }
    EXPECT_EQ(ReadKey(), 0); // the scan code stays waiting
    FlushKeyboard();
    EXPECT_FALSE(KeyPressed());
    while (!KeyPressed()) {
    }
    FlushKeyboard();
    EXPECT_FALSE(KeyPressed());
    EXPECT_EQ(machine.ScriptLeft(), 0u);
}

} // namespace
