/*
 * Fields are set in the shared Game, and the JSON text made from it is searched for the fragments
 * they must give. The JSON writer and the pretty printer are also tried alone, on small inputs
 * with exact answers. The last test joins the parts: it saves Game to a scratch folder, prints
 * that file in both layouts through RunInspect and strips the added spacing to show that both
 * carry the same content.
 */
#include "tools/inspect.h"

#include "rules/files/savegame.h"
#include "support/fixtures.h"
#include "tools/json.h"

using InspectTest = GameTest;

namespace {
// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}
} // namespace

TEST_F(InspectTest, ListsLiveShipsAndOrdnanceByTheirSlots) {
    ShipRecord& ship = Game.Players[2].Ships[7];
    ship.InUse = true;
    ship.Pods = "LC";
    ship.Name = "ISS \"Quote\"";
    // Index 2 comes out as the second number of the list, [0,5,0,...], so the printed list starts
    // at index 1.
    ship.PodReload[2] = 5;
    Game.Players[2].Ships[8].Name = "stale"; // free slot: not listed
    Game.Players[3].Ordnance[60].Kind = OrdnanceMine;
    Game.Players[1].CorpName = "Caf\xe9";

    std::string json = GameToJson();
    // With 0 as its start, rfind can match at position 0 only, so this asks whether the text
    // begins with the fragment.
    EXPECT_EQ(json.rfind("{\"Settings\":{\"BasesCanBeBombed\":true,\"BasesCanBeShot\":true,", 0),
              0U);
    EXPECT_NE(json.find("\"StartShips\":[[{\"Pods\":\"CC\",\"Booster\":false,\"RobotCrew\":false,"
                        "\"EngineType\":1},"),
              std::string::npos);
    EXPECT_NE(json.find("\"Ships\":[{\"Slot\":7,\"DestX\":0,"), std::string::npos);
    EXPECT_NE(json.find("\"PodReload\":[0,5,0,0,0,0,0,0,0],\"Name\":\"ISS \\\"Quote\\\"\""),
              std::string::npos);
    EXPECT_NE(json.find("\"EngineType\":1,\"Derived\":{\"ShipClassName\":"), std::string::npos);
    EXPECT_NE(json.find("\"ShipSpeed\":{\"Current\":"), std::string::npos);
    EXPECT_NE(json.find("\"Derived\":{\"PlayerScore\":"), std::string::npos);
    EXPECT_NE(json.find("\"ShipCount\":1,"), std::string::npos);
    EXPECT_EQ(json.find("stale"), std::string::npos);
    EXPECT_NE(json.find("\"Ordnance\":[{\"Slot\":60,\"LocX\":0,\"LocY\":0,\"TargetX\":0,"
                        "\"TargetY\":0,\"Kind\":1,\"Age\":0}]"),
              std::string::npos);
    EXPECT_NE(json.find("\"CorpName\":\"Caf\\u00e9\""), std::string::npos);
    EXPECT_NE(json.find("\"CargoShipRatio\":0.69999999999"), std::string::npos);
    EXPECT_EQ(Count(json, "\"StarX\""), 50U);
    EXPECT_EQ(Count(json, "\"Discovered\""), 10U);
    EXPECT_EQ(Count(json, "\"AiCargoQuota\""), 4U);
    // Brackets inside strings are counted as well, so the balance holds only while the names set
    // above contain no lone bracket.
    EXPECT_EQ(Count(json, "{"), Count(json, "}"));
    EXPECT_EQ(Count(json, "["), Count(json, "]"));
}

TEST(JsonWriter, SeparatesMembersAndNests) {
    JsonWriter j;
    j.BeginObject()
        .Member("a", 1)
        .Key("b")
        .BeginArray()
        .Value(std::int64_t{2})
        .Bool(false)
        .EndArray();
    // The chain is broken off and taken up again: the writer itself remembers that it is inside an
    // object with members, so "c" still gets its comma.
    j.Member("c", 0.5).Key("d").BeginObject().EndObject().EndObject();
    EXPECT_EQ(j.Text(), "{\"a\":1,\"b\":[2,false],\"c\":0.5,\"d\":{}}");
}

// The game's texts are bytes of the DOS code page: every byte comes out as an
// escape a JSON reader accepts, and no byte is lost.
TEST(JsonWriter, EscapesEveryByteOutsidePrintableAscii) {
    struct Case {
        std::string Text;
        const char* Json;
    };
    const Case cases[] = {
        {"ISS Vega", "\"ISS Vega\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {"\x82\xe9\xff", "\"\\u0082\\u00e9\\u00ff\""},
        {std::string("a\0b", 3), "\"a\\u0000b\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonString(c.Text), c.Json);
        JsonWriter j;
        j.BeginArray().String(c.Text).EndArray();
        EXPECT_EQ(j.Text(), "[" + std::string(c.Json) + "]");
    }
}

TEST(PrettyJson, LaysOutWithoutChangingTheContent) {
    struct Case {
        const char* Json;
        const char* Pretty;
    };
    // An array of plain values stays on one line, but a nested object among its items spreads it
    // over several. Empty brackets stay together.
    const Case cases[] = {
        {"{}", "{}"},
        {"[]", "[]"},
        {"{\"a\":1,\"b\":{}}", "{\n  \"a\": 1,\n  \"b\": {}\n}"},
        {"{\"a\":[1,2,3],\"b\":[]}", "{\n  \"a\": [1, 2, 3],\n  \"b\": []\n}"},
        {"[{\"x\":true},[null]]", "[\n  {\n    \"x\": true\n  },\n  [null]\n]"},
        // Brackets, commas, colons and escaped quotes inside strings stay as they are.
        {"{\"a,b\":\"[x]: {\\\"y\\\"}\"}", "{\n  \"a,b\": \"[x]: {\\\"y\\\"}\"\n}"},
        {"[\"a,b\",\"\\\\\"]", "[\"a,b\", \"\\\\\"]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrettyJson(c.Json), c.Pretty) << c.Json;
    }
    // A long array of plain values goes one value a line.
    EXPECT_EQ(PrettyJson("[" + std::string(80, '1') + "]"), "[\n  " + std::string(80, '1') + "\n]");
}

TEST_F(InspectTest, PrettyAndCompactPrintTheSameGame) {
    Game.Players[1].CorpName = "Quad, [Inc]: \"The\" {Corp}";
    ScratchDir dir;
    ASSERT_TRUE(SavedTo(dir / "game.sv1"));

    ::testing::internal::CaptureStdout();
    ASSERT_EQ(RunInspect(dir / "game.sv1", false), 0);
    const std::string compact = ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(RunInspect(dir / "game.sv1", true), 0);
    const std::string pretty = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(Count(compact, "\n"), 1U);
    EXPECT_GT(Count(pretty, "\n"), 100U);
    EXPECT_NE(pretty.find("\n  \"Settings\": {\n    \"BasesCanBeBombed\": true,\n"),
              std::string::npos);
    // Taking out what PrettyJson adds outside the strings gives the compact text back.
    std::string squeezed;
    bool inString = false;
    for (std::size_t i = 0; i < pretty.size(); ++i) {
        const char c = pretty[i];
        if (inString) {
            squeezed += c;
            // An escape is copied as a pair, so the quote in \" is not taken for the end of the
            // string.
            if (c == '\\') {
                squeezed += pretty[++i];
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
            squeezed += c;
        } else if (c != ' ' && c != '\n') {
            squeezed += c;
        }
    }
    // Newlines outside strings were all dropped, so the one that ends the compact text is added
    // back.
    EXPECT_EQ(squeezed + "\n", compact);
}
