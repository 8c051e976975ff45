/*
 * Checks that a game state and its saved file of 38738 bytes stand for each other exactly.
 * EncodeGame and DecodeGame are held against offsets worked out by hand, and whole files go
 * through LoadGame and SaveGame, which work on the shared Game. Refusal tests encode Game before
 * and after, so that a change shows as a differing byte. SavedFieldAt and FirstSavedDifference,
 * which put field names to offsets, are checked as well.
 */
#include "rules/files/savegame.h"

#include "rules/files/files.h"
#include "support/fixtures.h"

#include <fstream>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <utility>

namespace {

// The numbers fit together: 4 players of 9413 bytes from offset 1022 end at 38674, where the 4
// bytes of TurnNumber start; 10 holes of 6 bytes from 38678 then end at 38738, the size of the
// file. A change to any record size moves everything behind it.
constexpr std::size_t PlayersOffset = 1022;
// A player holds 100 ships of 86 bytes, then 64 ordnance records of 12 bytes from offset 8600,
// then fields such as Team and CorpName up to byte 9412.
constexpr std::size_t PlayerSize = 9413;
constexpr std::size_t ShipSize = 86;

// Both numbers count from 1: ShipOffset(2, 5) is 1022 + 9413 + 4 * 86 = 10779.
std::size_t ShipOffset(int player, int slot) {
    return PlayersOffset + static_cast<std::size_t>(player - 1) * PlayerSize +
           static_cast<std::size_t>(slot - 1) * ShipSize;
}

// Words are stored low byte first. The result is unsigned, so the caller must cast it to read a
// negative field.
std::uint16_t Word(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// A file as another copy of the game could have left it: every byte random,
// then the fields the loader checks set to sound values.
std::vector<std::uint8_t> NoisySavedGame(unsigned seed) {
    std::mt19937 noise(seed);
    std::vector<std::uint8_t> bytes(SavedGameSize);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(noise());
    }
    GameState sound;
    // Start from a state that passes, then overlay noise where nothing is checked.
    std::vector<std::uint8_t> base = EncodeGame(sound);
    // Puts back n bytes from the valid encoding. What is neither restored nor set below stays
    // random, yes/no settings such as byte 0 included.
    auto keep = [&](std::size_t at, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            bytes[at + i] = base[at + i];
        }
    };
    keep(5, 2);   // BasesPerPlayer
    keep(9, 2);   // NumPlayers
    keep(537, 1); // GameTypeName length
    keep(602, 1); // BasePods length
    // The 40 records are 4 players times 10 slots, 13 bytes each, with the pod length first and
    // the engine last. They end at 17 + 40 * 13 = 537, where GameTypeName begins.
    for (std::size_t i = 0; i < 40; ++i) {
        keep(17 + i * 13, 1);      // start ship pod lengths
        keep(17 + i * 13 + 12, 1); // start ship engine
    }
    keep(618, 4); // CurrentPlayer, PlayersInGame
    for (int p = 1; p <= MaxPlayers; ++p) {
        std::size_t player = PlayersOffset + static_cast<std::size_t>(p - 1) * PlayerSize;
        for (int s = 1; s <= MaxShips; ++s) {
            // Slots 3, 6 and so on up to 99 become live, so used and free ships both go through
            // the loader.
            bytes[ShipOffset(p, s) + 74] = static_cast<std::uint8_t>(s % 3 == 0); // some live
            keep(ShipOffset(p, s) + 28, 1);
            keep(ShipOffset(p, s) + 47, 1);
            keep(ShipOffset(p, s) + 85, 1);
        }
        for (std::size_t o = 0; o < 64; ++o) {
            // Kind is a word: its low byte cycles through 0, 1 and 2, and its high byte must be
            // cleared, or the noise there would push the value out of range.
            bytes[player + 8600 + o * 12 + 8] = static_cast<std::uint8_t>(o % 3);
            bytes[player + 8600 + o * 12 + 9] = 0;
        }
        bytes[player + 9382] = static_cast<std::uint8_t>(p);
        keep(player + 9387, 1);
    }
    return bytes;
}

} // namespace

using SaveGameTest = GameTest;

TEST_F(SaveGameTest, FieldsLandAtTheirFileOffsets) {
    Game.Settings.BasesPerPlayer = 4;
    Game.Settings.StartingCash = 123456;
    Game.Settings.BasePods = "MLP";
    Game.CurrentPlayer = 3;
    Game.Stars[2].Supply = 70000;
    ShipRecord& ship = Game.Players[2].Ships[5];
    ship.LocX = -17;
    ship.Pods = "CCLL";
    ship.Name = "ISS Vega";
    ship.InUse = true;
    ship.EngineType = 2;
    Game.Players[4].Ordnance[64].Kind = OrdnanceTorpedo;
    Game.Players[3].Team = 1;
    Game.Players[3].CorpName = "Orbital";
    Game.TurnNumber = 0x01020304;
    Game.Holes[10].LinkKnown = true;

    std::vector<std::uint8_t> b = EncodeGame(Game);
    ASSERT_EQ(b.size(), SavedGameSize);
    EXPECT_EQ(Word(b, 5), 4);
    // 123456 is 0x1E240, so the word at 612 holds 0xE240 and the one at 614 holds 1.
    EXPECT_EQ(Word(b, 612) | (Word(b, 614) << 16), 123456);
    EXPECT_EQ(b[602], 3);
    EXPECT_EQ(b[603], 'M');
    EXPECT_EQ(b[537], 16); // "Capture the Flag"
    EXPECT_EQ(Word(b, 618), 3);
    // Stars take 8 bytes each from offset 622. Only the low half of Supply is compared: 70000 -
    // 65536 = 4464.
    EXPECT_EQ(Word(b, 622 + 8 + 4), 70000 & 0xFFFF);
    // -17 is stored as 0xFFEF, which reads as 65519 until it is cast.
    EXPECT_EQ(static_cast<std::int16_t>(Word(b, ShipOffset(2, 5) + 4)), -17);
    EXPECT_EQ(b[ShipOffset(2, 5) + 28], 4);
    EXPECT_EQ(b[ShipOffset(2, 5) + 47], 8);
    EXPECT_EQ(b[ShipOffset(2, 5) + 48], 'I');
    EXPECT_EQ(b[ShipOffset(2, 5) + 74], 1);
    EXPECT_EQ(b[ShipOffset(2, 5) + 85], 2);
    EXPECT_EQ(Word(b, PlayersOffset + 3 * PlayerSize + 8600 + 63 * 12 + 8), OrdnanceTorpedo);
    std::size_t player3 = PlayersOffset + 2 * PlayerSize;
    EXPECT_EQ(b[player3 + 9375], 0x80); // CargoShipRatio 0.7
    EXPECT_EQ(b[player3 + 9382], 1);
    EXPECT_EQ(b[player3 + 9387], 7);
    EXPECT_EQ(Word(b, 38674), 0x0304);
    // This is offset 38737, the last byte of the file.
    EXPECT_EQ(b[38678 + 9 * 6 + 5], 1);
}

TEST_F(SaveGameTest, ALoadedFileSavesBackByteForByte) {
    ScratchDir dir;
    for (unsigned seed : {1U, 2U, 3U}) {
        std::vector<std::uint8_t> original = NoisySavedGame(seed);
        WriteBytes(dir / "VARGOLEX.SV1", {original.begin(), original.end()});
        ASSERT_TRUE(LoadedFrom(dir / "VARGOLEX.SV1"));
        ASSERT_TRUE(SavedTo(dir / "VARGOLEX.SV2"));
        std::vector<unsigned char> again = ReadBytes(dir / "VARGOLEX.SV2");
        ASSERT_EQ(again.size(), SavedGameSize);
        for (std::size_t i = 0; i < SavedGameSize; ++i) {
            ASSERT_EQ(again[i], original[i])
                << "byte " << i << " (" << SavedFieldAt(i) << ") of seed " << seed;
        }
    }
}

TEST_F(SaveGameTest, EveryByteOfTheFileHasItsFieldName) {
    struct Case {
        std::size_t Offset;
        const char* Field;
    };
    const std::size_t player2 = PlayersOffset + PlayerSize;
    // A name covers all bytes of its field: 6 is the second byte of the word at 5, and 615 the
    // last of the four from 612. An offset equal to the file size is already past the end.
    const Case cases[] = {
        {0, "Settings.BasesCanBeBombed"},
        {6, "Settings.BasesPerPlayer"},
        {17 + 39 * 13 + 12, "Settings.StartShips[4][10].EngineType"},
        {537, "Settings.GameTypeName"},
        {615, "Settings.StartingCash"},
        {ShipOffset(2, 5) + 50, "Players[2].Ships[5].Name"},
        {ShipOffset(1, 100) + 46, "Players[1].Ships[100].PodReload[9]"},
        {player2 + 8600 + 6 * 12 + 9, "Players[2].Ordnance[7].Kind"},
        {player2 + 9381, "Players[2].Reserved"},
        {player2 + 9412, "Players[2].CorpName"},
        {38674, "TurnNumber"},
        {SavedGameSize - 1, "Holes[10].LinkKnown"},
        {SavedGameSize, "past the end of the file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SavedFieldAt(c.Offset), c.Field) << "byte " << c.Offset;
    }
}

TEST_F(SaveGameTest, TheFirstDifferenceNamesTheFieldAndBothValues) {
    GameState a;
    GameState b;
    EXPECT_EQ(FirstSavedDifference(a, b), "");
    b.Players[3].Money = 250;
    b.Holes[2].LocX = 9; // later in the file: not the first
    EXPECT_EQ(FirstSavedDifference(a, b), "Players[3].Money: 0 against 250");

    // a still holds its defaults here, so this undoes both changes to b.
    b = a;
    a.Players[2].Ships[5].Name = "ISS Vega";
    b.Players[2].Ships[5].Name = "ISS Vega";
    // Index 7 counts from 0 and is the final letter of "Vega"; the new byte lies outside ASCII, so
    // the message spells it as \x82.
    b.Players[2].Ships[5].Name[7] = '\x82'; // a letter of the DOS code page
    EXPECT_EQ(FirstSavedDifference(a, b),
              "Players[2].Ships[5].Name: \"ISS Vega\" against \"ISS Veg\\x82\"");

    // Bytes past a text's length are saved too, though nothing shows them.
    b = a;
    // Chars counts from 0, but the field starts with its length byte, so Chars[20] is byte 21 of
    // the field; 'x' is 120.
    b.Players[1].CorpName.Chars[20] = 'x';
    EXPECT_EQ(FirstSavedDifference(a, b),
              "Players[1].CorpName: \"\" against \"\" (byte 21 of the field: 0 against 120)");
}

TEST_F(SaveGameTest, LoadingSetsJustLoadedOnlyForAGameInPlay) {
    ScratchDir dir;
    // With CurrentPlayer at 0 no turn is under way, yet the file is still a valid one to load.
    Game.CurrentPlayer = 0;
    ASSERT_TRUE(SavedTo(dir / "setup.sv"));
    Game.CurrentPlayer = 3;
    Game.TurnNumber = 12;
    ASSERT_TRUE(SavedTo(dir / "turn12.sv"));

    Game = GameState{};
    EXPECT_TRUE(LoadedFrom(dir / "setup.sv"));
    EXPECT_FALSE(Game.JustLoaded);
    EXPECT_TRUE(LoadedFrom(dir / "TURN12.SV")); // names match without regard to case
    EXPECT_TRUE(Game.JustLoaded);
    EXPECT_EQ(Game.CurrentPlayer, 3);
    EXPECT_EQ(Game.TurnNumber, 12);
}

TEST_F(SaveGameTest, AMissingFileChangesNothing) {
    ScratchDir dir;
    Game.TurnNumber = 77;
    std::vector<std::uint8_t> before = EncodeGame(Game);
    std::string message;
    // Missing is a result apart from Refused, so a caller can tell an empty slot from a damaged
    // one.
    EXPECT_EQ(LoadGame(dir / "VARGOLEX.SV9", message), LoadResult::Missing);
    EXPECT_EQ(EncodeGame(Game), before);
}

TEST_F(SaveGameTest, WhatIsNoSavedGameFileIsRefusedAtOnce) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo((dir / "VARGOLEX.SV1").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "VARGOLEX.SV2");
    {
        // Far larger than a saved game, without taking the room.
        std::ofstream big(dir / "VARGOLEX.SV3", std::ios::binary);
        big.seekp(std::streamoff{1} << 32);
        big.put('\0');
    }
    Game.TurnNumber = 77;
    const std::vector<std::uint8_t> before = EncodeGame(Game);
    const std::pair<const char*, const char*> cases[] = {
        {"VARGOLEX.SV1", "it is not a regular file"},
        {"VARGOLEX.SV2", "it is not a regular file"},
        {"VARGOLEX.SV3", "the file holds 4294967297 bytes, more than 38738"},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        std::string message;
        EXPECT_EQ(LoadGame(dir / name, message), LoadResult::Refused);
        EXPECT_EQ(message, "Cannot read " + (dir / name).string() + ": " + why);
        EXPECT_EQ(EncodeGame(Game), before);
    }
}

TEST_F(SaveGameTest, DamagedFilesAreRefusedAndTheGameStaysAsItWas) {
    struct Corruption {
        const char* Expect; // part of the message: the field named
        std::function<void(std::vector<std::uint8_t>&)> Damage;
    };
    auto setWord = [](std::size_t at, int value) {
        return [at, value](std::vector<std::uint8_t>& b) {
            b[at] = static_cast<std::uint8_t>(value & 0xFF);
            b[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
        };
    };
    auto setByte = [](std::size_t at, int value) {
        return
            [at, value](std::vector<std::uint8_t>& b) { b[at] = static_cast<std::uint8_t>(value); };
    };
    auto liveShip = [](int player, int slot, std::size_t field, int value) {
        return [=](std::vector<std::uint8_t>& b) {
            // The ship is marked as in use first: the lengths and engine of a free slot are not
            // checked, so the damage would load without complaint.
            b[ShipOffset(player, slot) + 74] = 1;
            b[ShipOffset(player, slot) + field] = static_cast<std::uint8_t>(value);
        };
    };
    const std::size_t player2 = PlayersOffset + PlayerSize;
    // Several values sit just outside their range: CurrentPlayer 5 with four players, Team 0 and
    // 5, a Pods length of 10 where nine characters fit. A word set to -1 becomes 0xFF 0xFF and
    // must be read as signed.
    const Corruption cases[] = {
        {"holds 38737 bytes", [](auto& b) { b.pop_back(); }},
        {"holds 38739 bytes", [](auto& b) { b.push_back(0); }},
        {"holds 0 bytes", [](auto& b) { b.clear(); }},
        {"CurrentPlayer is 5", setWord(618, 5)},
        {"CurrentPlayer is -1", setWord(618, -1)},
        {"PlayersInGame is 1", setWord(620, 1)},
        {"PlayersInGame is 5", setWord(620, 5)},
        {"Settings.NumPlayers is 9", setWord(9, 9)},
        {"Settings.BasesPerPlayer is 0", setWord(5, 0)},
        {"Settings.BasesPerPlayer is 6", setWord(5, 6)},
        {"Settings.GameTypeName has length 65", setByte(537, 65)},
        {"Settings.BasePods has length 10", setByte(602, 10)},
        {"Settings.StartShips[1][1].Pods has length 200", setByte(17, 200)},
        {"Settings.StartShips[4][10].EngineType is 3", setByte(17 + 39 * 13 + 12, 3)},
        {"Players[2].Team is 0", setByte(player2 + 9382, 0)},
        {"Players[2].Team is 5", setByte(player2 + 9382, 5)},
        {"Players[2].CorpName has length 26", setByte(player2 + 9387, 26)},
        {"Players[1].Ships[3].Pods has length 10", liveShip(1, 3, 28, 10)},
        {"Players[1].Ships[100].Name has length 255", liveShip(1, 100, 47, 255)},
        {"Players[4].Ships[1].EngineType is 0", liveShip(4, 1, 85, 0)},
        {"Players[2].Ordnance[7].Kind is 3", setWord(player2 + 8600 + 6 * 12 + 8, 3)},
        {"Players[2].Ordnance[1].Kind is -2", setWord(player2 + 8600 + 8, -2)},
    };
    ScratchDir dir;
    Game.TurnNumber = 5;
    Game.Players[1].Money = 4242;
    const std::vector<std::uint8_t> good = EncodeGame(Game);
    for (const Corruption& c : cases) {
        SCOPED_TRACE(c.Expect);
        // Damage from one case must not carry into the next, or the message could name the earlier
        // fault.
        std::vector<std::uint8_t> bytes = good;
        c.Damage(bytes);
        WriteBytes(dir / "bad.sv", {bytes.begin(), bytes.end()});
        std::string message;
        EXPECT_EQ(LoadGame(dir / "bad.sv", message), LoadResult::Refused);
        EXPECT_NE(message.find(c.Expect), std::string::npos) << message;
        // good was encoded before the loop, so this also catches a refused load that changed only
        // part of Game.
        EXPECT_EQ(EncodeGame(Game), good);
        EXPECT_FALSE(Game.JustLoaded);
    }
}

TEST_F(SaveGameTest, StaleBytesOfFreeSlotsLoadAsTheyAre) {
    std::vector<std::uint8_t> bytes = EncodeGame(Game);
    bytes[ShipOffset(1, 9) + 28] = 200; // free slot: a length nobody reads
    bytes[ShipOffset(1, 9) + 85] = 9;
    std::string error;
    GameState loaded;
    EXPECT_TRUE(DecodeGame(bytes, loaded, error)) << error;
    // The length 200 passes because this slot is not in use; encoding must give back the 200 and
    // the 9 unchanged.
    EXPECT_EQ(EncodeGame(loaded), bytes);
}

TEST_F(SaveGameTest, AFailedSaveKeepsTheOldSlot) {
    ScratchDir dir;
    std::filesystem::path slot = dir / "VARGOLEX.SV4";
    Game.TurnNumber = 1;
    ASSERT_TRUE(SavedTo(slot));
    std::vector<unsigned char> before = ReadBytes(slot);

    // A slot that cannot be replaced: its folder is gone.
    std::string error;
    EXPECT_FALSE(SaveGame(dir / "missing" / "VARGOLEX.SV4", error));
    EXPECT_FALSE(error.empty());

    // Saving over an existing slot rewrites all of it, and leaves no temporary file.
    Game.TurnNumber = 2;
    ASSERT_TRUE(SavedTo(slot));
    EXPECT_NE(ReadBytes(slot), before);
    // The count of 1 also shows that the failed save above did not create the folder "missing".
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}
