// The input wait every screen gets its next command from, the star streaks
// that move behind the turn screen's ship picture, the colour cycle of
// colour 6, the wait for any key or click, and the error beep.
#pragma once

#include "screens/toolkit/screenstate.h" // StarStreaks, CycleValue, GameKeys

#include <cstdint>

// Key codes the wait returns besides characters.
constexpr std::uint8_t KeyClick = 0;        // a left click off every button
constexpr std::uint8_t KeyRightClick = 255; // a right click off every button
constexpr std::uint8_t KeyGameKey = 254;    // an extended key handed to HandleGameKey
constexpr std::uint8_t KeyBackspace = 8;
constexpr std::uint8_t KeyEnter = 13;
constexpr std::uint8_t KeyEscape = 27;

// The game keys of the running game, as scan codes (0 for Esc). The waits
// with game keys and the movement step's key poll hand them to the options
// menu, which installs itself as their handler when the program starts.
constexpr std::uint8_t GameKeyEscape = 0;
constexpr std::uint8_t GameKeyOptions = 59; // F1
constexpr std::uint8_t GameKeySound = 60;   // F2
constexpr std::uint8_t GameKeyFast = 61;    // F3

// nullptr: the game keys do nothing (a screen shown before the game runs).
void SetGameKeyHandler(GameKeyHandler handler);
// Hands the code to the installed handler.
void HandleGameKey(std::uint8_t code);

// Waits for a key or a click. Returns in x, y where the mouse button was
// released, in clicked whether a mouse button was used, and in key: the
// upper-cased key typed; for a click the command key of the last active
// button under the release point, else 0 (left) or 255 (right). With gameKeys,
// F1, F2, F3 go to HandleGameKey and give 254, and Esc asks the quit question first;
// without, an extended key is dropped and the wait goes on. A close of the
// window still waiting (CloseRequested) comes as Esc. With animate the star
// streaks move at every clock tick.
void WaitInput(std::int16_t& x, std::int16_t& y, bool& clicked, std::uint8_t& key, bool animate,
               int streakSpeed, bool gameKeys);
// The standard wait: game keys, no animation.
void GetInput(std::int16_t& x, std::int16_t& y, bool& clicked, std::uint8_t& key);
// The turn screen's wait: game keys and star streaks.
void GetInputAnimated(std::int16_t& x, std::int16_t& y, bool& clicked, std::uint8_t& key,
                      int streakSpeed);
// The setup screen's wait: no game keys (Esc comes back as 27).
void GetInputPlain(std::int16_t& x, std::int16_t& y, bool& clicked, std::uint8_t& key);

// Waits until a key is waiting or a mouse button is down; the key is dropped
// and the button's release is not awaited.
void WaitKeyOrClick();

// The error beep; with the sound off or no speaker to sound it, the visual
// bell (the port's flash of the window's border).
void Beep();

// True once for a close of the window that no wait has taken yet: a box
// ends as its own Esc would, and the wait around it then asks the quit question.
bool TakeCloseRequest();

// Scatters the 50 streak dots over the ship view box; faster ships get
// faster streaks.
void StartStarStreaks(int speed);
// One step of the streaks and of the colour cycle.
void AnimateStarStreaks(int speed);

// Reads one key for a menu or a field, upper-cased when asked. An extended
// key (0 and its scan code) is taken whole and comes back as 0, so its scan
// code is never read as a character.
std::uint8_t ReadMenuKey(bool upperCase = true);
